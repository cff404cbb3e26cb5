// Starting a program through the shell.
#pragma once

#include <cstdint>
#include <string>

namespace zelvan {

// Starts file through the shell in the file's own directory. waitMs 0 returns
// at once, true when the shell started it; otherwise waits that long and
// reads the exit code (STILL_ACTIVE after a time-out, which makes the result
// false). exitCode is 0 when the shell refuses the start.
bool RunProcess(const std::wstring& file, const std::wstring& parameters, uint32_t& exitCode, uint32_t waitMs,
                bool hidden);

}  // namespace zelvan
