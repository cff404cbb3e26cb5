// One search, from opening an endpoint to calling the host back.
#pragma once

#include <cstdint>

#include "search/search_arguments.h"

namespace zelvan {

// Runs the search on the calling thread and returns a FIND_ code. Raises
// nothing.
int32_t SearchCall(const SearchArguments& arguments) noexcept;

}  // namespace zelvan
