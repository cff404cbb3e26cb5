// The application's side of the search exchange: a request text in, the
// reply text out.
#pragma once

#include <string>
#include <string_view>

#include "tools/zelvan_app/file_search.h"

namespace zelvan::app {

// Reading a request:
// - it must be a JSON object whose "cmd" is the search command;
// - members that are missing or of another type count as empty, 0 or false;
// - an empty "QueryDir" means defaultFolder, a relative one is taken from it;
// - "ExcludeDir" is a ";"-separated list, relative entries taken from the
//   folder searched;
// - with neither "IncludeFiles" nor "IncludeDir" set, files are searched, so
//   that a request naming no kind still finds something.
// Throws (json::JsonError or std::invalid_argument) for a request it cannot read.
SearchOptions ReadSearchRequest(std::u16string_view request, const std::wstring& defaultFolder);

// {"count":total,"results":[{"FileName":path},...]}, compact and pure ASCII.
std::string WriteSearchReply(const SearchOutcome& outcome);

// The reply to one request. Never silent: a request that cannot be read, or
// a search that fails, is answered with count 0 and no results.
std::string AnswerRequest(std::u16string_view request, const std::wstring& defaultFolder);

}  // namespace zelvan::app
