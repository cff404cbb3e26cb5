// The two messages of a search: the request this library writes, pure ASCII
// and so its own payload, and the reply it reads back.
#pragma once

#include <string>
#include <string_view>

#include "search/search_reply.h"
#include "search/search_request.h"

namespace zelvan {

// The request object, compact, its twelve members always present and always
// in the same order; every code unit outside ASCII letters and digits is
// escaped by itself, so the text is pure ASCII: the payload's bytes.
std::string WriteSearchRequest(const SearchRequest& r);

// Reads "count" (see json::Value::AsInt64, low 32 bits kept, signed) and the
// "FileName" of each element of "results", the last of duplicate members
// counting. A FileName that is not a string gives its compact text (only
// quotation marks and backslashes escaped); an element that is not an object
// or has no FileName gives an empty name. No files when the total is not
// positive or "results" is not an array. Throws json::JsonError when the text
// is rejected.
SearchReply ReadSearchReply(std::u16string_view text);
// The same for text of ASCII characters only, read in place as the code units
// they stand for (any byte above 0x7F is outside this form's contract).
SearchReply ReadSearchReply(std::string_view asciiText);

}  // namespace zelvan
