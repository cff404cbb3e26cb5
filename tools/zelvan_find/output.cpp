#include "tools/zelvan_find/output.h"

#include <windows.h>

#include <cstdio>

#include "zelvanlib.h"

namespace zelvan::cli {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

namespace {

std::string JsonString(const std::wstring& text) {
  std::string out = "\"";
  for (char c : Utf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

void PrintNames(const std::vector<std::wstring>& names, int total, bool json) {
  if (json) {
    std::string out = "{\"total\":" + std::to_string(total) + ",\"names\":[";
    for (size_t i = 0; i < names.size(); ++i) {
      if (i) out += ',';
      out += JsonString(names[i]);
    }
    std::printf("%s]}\n", out.c_str());
    return;
  }
  for (const std::wstring& name : names) std::printf("%s\n", Utf8(name).c_str());
  std::printf("-- %u names delivered, %d matches in all\n", static_cast<unsigned>(names.size()), total);
}

const char* FindResultText(int code) {
  switch (code) {
    case FIND_OK:
      return "found";
    case FIND_TIMEOUT:
      return "the application did not answer in time (try a longer --timeout)";
    case FIND_SERVER_STARTED:
      return "the application was started for this search";
    case FIND_SEND_FAILED:
      return "the request could not be delivered: the application is not running or is busy";
    case FIND_NOT_INSTALLED:
      return "the application is not installed (no zelvan.exe beside the library, none registered)";
    case FIND_FAILED:
      return "the search failed (unreadable reply or out of memory)";
    default:
      return "unknown result";
  }
}

const char* RequirementText(int code) {
  switch (code) {
    case REQ_READY:
      return "ready: the application is running";
    case REQ_INSTALLED:
      return "installed, not running";
    case REQ_TOO_OLD:
      return "installed, but the version is too old";
    case REQ_NOT_INSTALLED:
      return "not installed";
    case REQ_NO_SERVICE_MUTEX:
      return "running, but its search service is not up";
    default:
      return "unknown state";
  }
}

}  // namespace zelvan::cli
