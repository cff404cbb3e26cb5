// Bytes the program holds through operator new, for leak checks.
#pragma once

#include <cstddef>

namespace zelvan::test {

// Replaces the global operator new and delete of the program it is linked into.
std::ptrdiff_t LiveBytes();

}  // namespace zelvan::test
