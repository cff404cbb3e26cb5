// What zelvan-find prints: UTF-8 on standard output, messages on standard error.
#pragma once

#include <string>
#include <vector>

namespace zelvan::cli {

std::string Utf8(const std::wstring& text);
void PrintNames(const std::vector<std::wstring>& names, int total, bool json);
// The words for a search's result code, or for a requirement check's.
const char* FindResultText(int code);
const char* RequirementText(int code);

}  // namespace zelvan::cli
