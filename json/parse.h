// Text to a JSON value, by the lenient rules of json/reader.h.
#pragma once

#include <string_view>

#include "json/value.h"

namespace zelvan::json {

// Throws JsonError when the reader rejects the text.
Value Parse(std::u16string_view text);
// The same for text of ASCII characters only, such as WriteCompact writes.
Value Parse(std::string_view asciiText);

}  // namespace zelvan::json
