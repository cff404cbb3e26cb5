#include "tools/zelvan_find/output.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "zelvanlib.h"

namespace zelvan::cli {

namespace {

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// A console shows UTF-16 as it stands, whatever its code page; bytes written
// to it would be read in that code page.
void WriteConsoleText(HANDLE console, std::wstring_view text) {
  // Older consoles refuse writes much above 64 KB; a surrogate pair stays in
  // one piece.
  constexpr size_t kPiece = 8192;
  while (!text.empty()) {
    size_t size = std::min(text.size(), kPiece);
    if (size < text.size() && IS_HIGH_SURROGATE(text[size - 1])) --size;
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(size), &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

// ASCII only: \uXXXX for everything else, a surrogate pair as its two halves,
// so that the text reads the same in any code page and keeps every name a
// file system can hold, even an unpaired surrogate.
std::wstring JsonString(std::wstring_view text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'"' || c == L'\\') {
      out += L'\\';
      out += c;
    } else if (c < 0x20 || c > 0x7E) {
      constexpr wchar_t kHex[] = L"0123456789abcdef";
      out += L"\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    } else {
      out += c;
    }
  }
  return out + L"\"";
}

std::wstring WideAscii(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

void Print(std::wstring_view text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode)) {
    WriteConsoleText(out, text);
  } else {
    // Through the runtime's text mode, which ends lines in CR LF.
    const std::string bytes = Utf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
}

void Print(std::string_view ascii) { Print(WideAscii(ascii)); }

void PrintNames(const std::vector<std::wstring>& names, int total, int code, bool json) {
  std::wstring out;
  if (json) {
    out = L"{\"code\":" + std::to_wstring(code) + L",\"total\":" + std::to_wstring(total) + L",\"names\":[";
    for (size_t i = 0; i < names.size(); ++i) {
      if (i) out += L',';
      out += JsonString(names[i]);
    }
    out += L"]}\n";
  } else {
    for (const std::wstring& name : names) out += name + L'\n';
    out += L"-- " + std::to_wstring(names.size()) + (names.size() == 1 ? L" name" : L" names") + L" delivered, " +
           std::to_wstring(total) + (total == 1 ? L" match" : L" matches") + L" in all\n";
  }
  Print(out);
}

void PrintFailure(int code, std::string_view message, bool json, std::string_view advice) {
  std::fprintf(stderr, "zelvan-find: %.*s", static_cast<int>(message.size()), message.data());
  if (!advice.empty()) std::fprintf(stderr, " (%.*s)", static_cast<int>(advice.size()), advice.data());
  std::fputs("\n", stderr);
  if (json) Print(L"{\"code\":" + std::to_wstring(code) + L",\"error\":" + JsonString(WideAscii(message)) + L"}\n");
}

void PrintRequirement(int code, bool json) {
  const std::wstring state = WideAscii(RequirementText(code));
  if (json) {
    Print(L"{\"code\":" + std::to_wstring(code) + L",\"state\":" + JsonString(state) + L"}\n");
  } else {
    Print(std::to_wstring(code) + L" " + state + L"\n");
  }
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
