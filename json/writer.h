// A JSON value to compact text.
#pragma once

#include <string>

#include "json/value.h"

namespace zelvan::json {

// Compact text, no blanks. In strings (member names too) a quotation mark,
// backslash and slash get a backslash, \b \t \n \f \r stand for themselves,
// ASCII letters and digits stay, and every other UTF-16 unit becomes \u and
// four lowercase hex digits; so the text is pure ASCII, and is written as
// such. Integers in decimal;
// floating numbers in their shortest exact form (negative zero as -0.0),
// non-finite ones as null.
std::string WriteCompact(const Value& v);

// The same layout, but strings escape only a quotation mark and a backslash
// and write a zero character as \u0000; everything else stands as it is.
std::u16string WriteCompactPlain(const Value& v);

}  // namespace zelvan::json
