// The module (DLL or program) that holds the library's code.
#pragma once

#include <windows.h>

#include <string>

namespace zelvan {

HINSTANCE ThisModule();

// Full file name of ThisModule() as the system holds it, in UTF-16 and of any
// length; empty when the system cannot give it whole.
std::wstring ThisModuleFileName();

// The path up to and including its last '\' or ':'; empty when it has neither.
std::wstring ExtractFileDir(const std::wstring& path);

}  // namespace zelvan
