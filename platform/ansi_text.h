// 8-bit text in the system ANSI code page <-> UTF-16, every character
// converted, zero characters included, with the platform's default mapping:
// a character the code page lacks becomes its best fit where the platform
// has one, else the code page's default character.
#pragma once

#include <string>
#include <string_view>

namespace zelvan {

// Both throw std::runtime_error when the platform refuses the conversion.
std::u16string AnsiToUtf16(std::string_view ansi);
// Every ANSI code page maps the bytes 0 to 0x7F to the code units of the same
// value, so ASCII text means the same in all of them.
bool IsAscii(std::string_view text);
std::string Utf16ToAnsi(std::u16string_view text);

}  // namespace zelvan
