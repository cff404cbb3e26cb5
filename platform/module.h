// The module (DLL or program) that holds the library's code.
#pragma once

#include <windows.h>

#include <string>

namespace zelvan {

HINSTANCE ThisModule();

// Full file name of ThisModule(), read through a 261-character buffer.
std::string ThisModuleFileName();

// The path up to and including its last '\' or ':', never splitting a
// double-byte character of the system code page; empty when it has neither.
std::string ExtractFileDir(const std::string& path);

}  // namespace zelvan
