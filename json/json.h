// The JSON unit: values, the lenient reader and the compact writers.
#pragma once

#include <string>
#include <string_view>

#include "jsonValue.h"

namespace zelvan::json {

// Reads text by the rules in jsonReader.h; throws EJsonError when it rejects it.
Value Parse(std::u16string_view text);

// Compact text, no blanks. In strings (member names too) a quotation mark,
// backslash and slash get a backslash, \b \t \n \f \r stand for themselves,
// ASCII letters and digits stay, and every other UTF-16 unit becomes \u and
// four lowercase hex digits; so the text is pure ASCII. Integers in decimal;
// floating numbers in their shortest exact form (negative zero as -0.0),
// non-finite ones as null.
std::u16string WriteCompact(const Value& v);

// The same layout, but strings escape only a quotation mark and a backslash
// and write a zero character as \u0000; everything else stands as it is.
std::u16string WriteCompactPlain(const Value& v);

}  // namespace zelvan::json
