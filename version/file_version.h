// The file version in an executable's version block, as text.
#pragma once

#include <string>

namespace zelvan {

// Each "%d" of format takes the next of the four file-version numbers (major,
// minor, release, build). An empty fileName means this library's own file;
// a fileName is UTF-16, as the system names files.
// Empty text when the file has no readable version block.
std::string GetFileVersionText(const std::wstring& fileName, const std::string& format);

}  // namespace zelvan
