// What zelvan-find prints on standard output: UTF-16 to a console, UTF-8 to a
// pipe or file. Messages go to standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvan::cli {

void Print(std::wstring_view text);
// The tool's own words, which are ASCII.
void Print(std::string_view ascii);
// An answered search: one name a line and a summary, or
// {"code":N,"total":N,"names":[...]}.
void PrintNames(const std::vector<std::wstring>& names, int total, int code, bool json);
// The message on standard error, with the advice in brackets after it, and
// with json {"code":N,"error":"message"} on standard output, so that a script
// reading the output learns why.
void PrintFailure(int code, std::string_view message, bool json, std::string_view advice = {});
// "N what it means", or {"code":N,"state":"what it means"}.
void PrintRequirement(int code, bool json);
// The words for a search's result code, or for a requirement check's.
const char* FindResultText(int code);
const char* RequirementText(int code);

}  // namespace zelvan::cli
