// Where a search's own time goes once the reply is in: each step the library
// takes on the reply's bytes, timed in-process on the same text.
#pragma once

#include <string>

void PrintReplyPhases(const std::string& reply, int rounds);
