#include <gtest/gtest.h>
#include <windows.h>

#include "platform/ansi_text.h"
#include "search/search_messages.h"

namespace zelvan {
namespace {

std::u16string SystemToUtf16(const std::string& ansi) {
  std::u16string text(ansi.size(), u'\0');
  text.resize(MultiByteToWideChar(GetACP(), 0, ansi.data(), static_cast<int>(ansi.size()),
                                  reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size())));
  return text;
}

std::string SystemToAnsi(const std::u16string& text) {
  std::string ansi(2 * text.size(), '\0');
  ansi.resize(WideCharToMultiByte(GetACP(), 0, reinterpret_cast<const wchar_t*>(text.data()),
                                  static_cast<int>(text.size()), ansi.data(), static_cast<int>(ansi.size()), nullptr,
                                  nullptr));
  return ansi;
}

// Whatever code page the system has: a conversion in any other one (the OEM
// code page, UTF-8, a fixed Western one) differs at some byte of the upper half.
TEST(AnsiTextTest, EveryByteConvertsAsTheSystemCodePageHasIt) {
  for (int b = 1; b < 0x100; ++b) {
    SCOPED_TRACE(b);
    const std::string ansi(1, static_cast<char>(b));
    const std::u16string text = AnsiToUtf16(ansi);
    EXPECT_EQ(text, SystemToUtf16(ansi));
    EXPECT_EQ(Utf16ToAnsi(text), SystemToAnsi(text));
  }
}

TEST(AnsiTextTest, ConvertsEveryCharacterZerosIncluded) {
  const std::string ansi("a\0b\0\0", 5);
  const std::u16string text(u"a\0b\0\0", 5);
  EXPECT_EQ(AnsiToUtf16(ansi), text);
  EXPECT_EQ(Utf16ToAnsi(text), ansi);
  EXPECT_EQ(AnsiToUtf16(""), u"");
  EXPECT_EQ(Utf16ToAnsi(u""), "");
}

// Pure ASCII takes a shortcut past the system's conversion; it must give
// what the system gives, on its own and next to a byte of the upper half.
TEST(AnsiTextTest, AsciiShortcutAgreesWithTheSystem) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  std::u16string expected(ascii.size(), u'\0');
  ASSERT_EQ(MultiByteToWideChar(GetACP(), 0, ascii.data(), static_cast<int>(ascii.size()),
                                reinterpret_cast<wchar_t*>(expected.data()), static_cast<int>(expected.size())),
            0x80);
  EXPECT_EQ(AnsiToUtf16(ascii), expected);
  const std::u16string mixed = AnsiToUtf16(ascii + "\xE9");
  EXPECT_EQ(mixed.substr(0, 0x80), expected);
}

class Cp1252Test : public testing::Test {
 protected:
  void SetUp() override {
    // The system's own word: a library that read another code page must fail here, not skip.
    if (GetACP() != 1252) GTEST_SKIP() << "system code page is " << GetACP() << ", not 1252";
  }
};

TEST_F(Cp1252Test, MapsCharactersOfTheCodePage) {
  const struct {
    std::string ansi;
    std::u16string text;
  } cases[] = {{"caf\xE9", u"caf\u00e9"}, {"\x80\x9F", u"\u20ac\u0178"}, {"\xFF", u"\u00ff"}};
  for (const auto& c : cases) {
    EXPECT_EQ(AnsiToUtf16(c.ansi), c.text);
    EXPECT_EQ(Utf16ToAnsi(c.text), c.ansi);
  }
}

TEST_F(Cp1252Test, GivesBestFitOrDefaultCharacterForOthers) {
  EXPECT_EQ(Utf16ToAnsi(u"\u0100"), "A");
  EXPECT_EQ(Utf16ToAnsi(u"\u4e00"), "?");
}

// The search call's way: 8-bit texts in, escaped ASCII request out.
TEST_F(Cp1252Test, RequestCarriesAccentedTextAsEscapes) {
  SearchRequest p;
  p.queryStr = AnsiToUtf16("caf\xE9 \x80");
  const std::string request = WriteSearchRequest(p);
  EXPECT_NE(request.find(",\"QueryStr\":\"caf\\u00e9\\u0020\\u20ac\","), std::string::npos) << request;
  EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(request)), request);
}

}  // namespace
}  // namespace zelvan
