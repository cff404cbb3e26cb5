// The file version in an executable's version block.
#pragma once

#include <optional>
#include <string>

#include "version/version_number.h"

namespace zelvan {

// The four file-version numbers of the block's fixed part; none when the
// file has no readable version block. An empty fileName means this library's
// own file; a fileName is UTF-16, as the system names files.
std::optional<VersionRecord> GetFileVersion(const std::wstring& fileName);

// The same as text: each "%d" of format takes the next of the four numbers
// (major, minor, release, build). Empty text when the file has no readable
// version block.
std::string GetFileVersionText(const std::wstring& fileName, const std::string& format);

}  // namespace zelvan
