// The contract's names are ASCII, and ASCII widens to UTF-16 unit by unit.
#pragma once

#include <string>
#include <string_view>

namespace zelvan {

inline std::wstring WidenAscii(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace zelvan
