// Which DLL the tool has loaded, for --version: a host may find another copy
// than the one its author expects.
#pragma once

#include <string>

namespace zelvan::cli {

// "<full path of the DLL>, file version a.b.c.d"; the version is left out
// when the file has no readable version block.
std::wstring LoadedLibraryText();

}  // namespace zelvan::cli
