#include "platform/ansi_text.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace zelvan {
namespace {

// Read at load, so every conversion in the process agrees on one code page.
// Before this initialiser has run the value is 0, CP_ACP, which means the same.
const unsigned kAnsiCodePage = GetACP();

int CheckedLength(size_t size) {
  if (size > INT_MAX) throw std::length_error("text too long to convert");
  return static_cast<int>(size);
}

[[noreturn]] void ConversionFailed(const char* direction) {
  throw std::runtime_error(std::string(direction) + " conversion failed, error " + std::to_string(GetLastError()));
}

}  // namespace

bool IsAscii(std::string_view text) {
  unsigned char any = 0;
  for (const char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int inLength = CheckedLength(ansi.size());
  // The system's conversion costs several times as much on a large text.
  if (IsAscii(ansi)) return std::u16string(ansi.begin(), ansi.end());
  const int outLength = MultiByteToWideChar(kAnsiCodePage, 0, ansi.data(), inLength, nullptr, 0);
  if (outLength <= 0) ConversionFailed("ANSI to UTF-16");
  std::u16string text(outLength, u'\0');
  if (MultiByteToWideChar(kAnsiCodePage, 0, ansi.data(), inLength, reinterpret_cast<wchar_t*>(text.data()),
                          outLength) != outLength)
    ConversionFailed("ANSI to UTF-16");
  return text;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const int inLength = CheckedLength(text.size());
  const auto* in = reinterpret_cast<const wchar_t*>(text.data());
  const int outLength = WideCharToMultiByte(kAnsiCodePage, 0, in, inLength, nullptr, 0, nullptr, nullptr);
  if (outLength <= 0) ConversionFailed("UTF-16 to ANSI");
  std::string ansi(outLength, '\0');
  if (WideCharToMultiByte(kAnsiCodePage, 0, in, inLength, ansi.data(), outLength, nullptr, nullptr) != outLength)
    ConversionFailed("UTF-16 to ANSI");
  return ansi;
}

}  // namespace zelvan
