// One line of the end-to-end benchmark's output. Both DLLs' runs print the
// same lines; the 64-bit one's end in " (x64)", so that the two can stand in
// one log.
#pragma once

#include <cstdarg>
#include <cstdio>

inline constexpr const char* kArchitectureSuffix = sizeof(void*) == 8 ? " (x64)" : "";

// printf's format and arguments, without the newline.
[[gnu::format(printf, 1, 2)]] inline void PrintLine(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::printf("%s\n", kArchitectureSuffix);
  std::fflush(stdout);
}
