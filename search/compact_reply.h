// The reply in the one form the application writes it,
// {"count":N,"results":[{"FileName":"..."},...]} with nothing between the
// tokens, read by a loop made for that form alone: on a large reply the full
// reader, whose rules are weighed at every token, takes 40 % longer.
#pragma once

#include <optional>
#include <string_view>

#include "search/search_reply.h"

namespace zelvan {

// The reply when asciiText has exactly that form, with a count of 1 to 18
// digits that is positive in its low 32 bits, and escapes the full reader
// decodes the same way; anything else (nullopt) is for the full reader, which
// reads the form itself just as this does.
std::optional<SearchReply> ReadCompactReply(std::string_view asciiText);

}  // namespace zelvan
