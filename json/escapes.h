// The escapes of a string that stand for one character, by the character
// after the backslash, for every reader of string bodies to decode alike.
#pragma once

#include <array>

namespace zelvan::json {

// What each two-character escape stands for, by its second character (an
// ASCII one); 0 for the others (\u and the faults).
inline constexpr auto kShortEscapes = [] {
  std::array<char16_t, 0x80> table{};
  table['b'] = u'\b';
  table['f'] = u'\f';
  table['n'] = u'\n';
  table['r'] = u'\r';
  table['t'] = u'\t';
  for (const char c : {'"', '\'', '\\', '/'}) table[c] = c;
  return table;
}();

}  // namespace zelvan::json
