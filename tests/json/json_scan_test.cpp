// The reader's block scans: the vector form against the plain one for a
// target in every lane, beside units that share a target's low byte, and
// the whole reader with either form on texts whose stops fall before, at and
// after block boundaries and at the end of the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/dom_builder.h"
#include "json/reader.h"
#include "json/scan.h"
#include "json/writer.h"

namespace zelvan::json {
namespace {

// The target sets the reader scans for.
struct Targets {
  char16_t a, b, c, d;
};
const Targets kTargetSets[] = {
    {u'"', u'\\', 0, 0}, {u'\'', u'\\', 0, 0}, {u' ', u'\t', u'\n', u'\r'}, {u'\n', u'\r', 0, 0}, {u'*', 0, 0, 0}};

template <class Char>
void ExpectSameScans(const std::basic_string<Char>& block) {
  ASSERT_EQ(block.size(), static_cast<size_t>(scan::kBlock<Char>));
  for (const Targets& t : kTargetSets) {
    const uint32_t plain = scan::Plain::Match(block.data(), t.a, t.b, t.c, t.d);
    EXPECT_EQ(scan::Fast::Match(block.data(), t.a, t.b, t.c, t.d), plain);
    char16_t fastOut[16], plainOut[16];
    EXPECT_EQ(scan::Fast::CopyMatch(block.data(), fastOut, t.a, t.b, t.c),
              scan::Plain::CopyMatch(block.data(), plainOut, t.a, t.b, t.c));
    EXPECT_EQ(std::u16string(fastOut, block.size()), std::u16string(plainOut, block.size()));
    for (size_t i = 0; i < block.size(); ++i) EXPECT_EQ(fastOut[i], scan::Unit(block[i]));
    char16_t copied[16];
    scan::Fast::Copy(block.data(), copied);
    EXPECT_EQ(std::u16string(copied, block.size()), std::u16string(plainOut, block.size()));
  }
}

TEST(JsonScanTest, ByteBlocksMatchInEveryLane) {
  // Bytes of 0x80 and more never match, even where their low seven bits do.
  for (const char filler : {'a', '\x80', '\xA2', '\xDC', '\xFF'}) {
    for (const char target : {'"', '\'', '\\', '\0', ' ', '\t', '\n', '\r', '*'}) {
      for (int lane = 0; lane < 16; ++lane) {
        std::string block(16, filler);
        block[lane] = target;
        ExpectSameScans(block);
        EXPECT_EQ(scan::Fast::Match(block.data(), target, target, target, target) & (1u << lane), 1u << lane);
      }
    }
    ExpectSameScans(std::string(16, filler));
  }
  ExpectSameScans(std::string("\"\\ \t\n\r*\0'a\"\\\0 *x", 16));
}

TEST(JsonScanTest, UnitBlocksMatchWholeUnitsOnly) {
  // A unit whose low or high byte is a target is not that target.
  for (const char16_t filler : {u'a', u'\u0122', u'\u2200', u'\u5C5C', u'\u0A0D', u'\uFF00', u'\uFFFF'}) {
    for (const char16_t target : {u'"', u'\'', u'\\', u'\0', u' ', u'\t', u'\n', u'\r', u'*'}) {
      for (int lane = 0; lane < 8; ++lane) {
        std::u16string block(8, filler);
        block[lane] = target;
        ExpectSameScans(block);
        EXPECT_EQ(scan::Fast::Match(block.data(), target, target, target, target), 1u << lane);
      }
    }
    ExpectSameScans(std::u16string(8, filler));
  }
}

// What a reader makes of text: the value's compact text, or its failure.
template <class Char, class Scan>
std::u16string ReadWith(const std::basic_string<Char>& text) {
  try {
    DomBuilder builder;
    Reader<DomBuilder, Char, Scan>(text, builder).Run();
    return WriteCompactPlain(builder.Take());
  } catch (const JsonError& e) {
    const std::string what = e.what();
    return u"failed: " + std::u16string(what.begin(), what.end());
  }
}

// The text read by the four readers (either form of the text, either scan),
// which must agree.
std::u16string ReadAll(const std::string& ascii) {
  const std::u16string wide(ascii.begin(), ascii.end());
  const std::u16string result = ReadWith<char16_t, scan::Fast>(wide);
  EXPECT_EQ((ReadWith<char16_t, scan::Plain>(wide)), result) << ascii;
  EXPECT_EQ((ReadWith<char, scan::Fast>(ascii)), result) << ascii;
  EXPECT_EQ((ReadWith<char, scan::Plain>(ascii)), result) << ascii;
  return result;
}

bool Failed(const std::u16string& result) { return result.starts_with(u"failed: "); }

// Offsets of a stop from the start of a string body: both sides of the
// first two block boundaries of either form.
std::vector<int> StopOffsets() {
  std::vector<int> offsets;
  for (int i = 0; i <= 34; ++i) offsets.push_back(i);
  return offsets;
}

TEST(JsonScanTest, StringStopsAroundBlockBoundaries) {
  for (const int n : StopOffsets()) {
    const std::string run(n, 'x');
    const std::u16string wrun(n, u'x');
    // Closing quote, escapes, a zero, the end of the text, each at offset n,
    // with more text behind so that a whole block is loaded over the stop.
    EXPECT_EQ(ReadAll("[\"" + run + "\",\"abcdefghijklmnopqrstuvwxyz\"]"),
              u"[\"" + wrun + u"\",\"abcdefghijklmnopqrstuvwxyz\"]");
    EXPECT_EQ(ReadAll("['" + run + "\"\\'\\\\\\/\\b\\t\\u00e9" + run + "']"),
              u"[\"" + wrun + u"\\\"'\\\\/\b\t\u00e9" + wrun + u"\"]");
    EXPECT_EQ(ReadAll("\"" + run + "\\u0000" + run + "\""), u"\"" + wrun + u"\\u0000" + wrun + u"\"");
    EXPECT_TRUE(Failed(ReadAll("\"" + run + std::string(1, '\0') + "\" this text goes on for a while")));
    EXPECT_TRUE(Failed(ReadAll("\"" + run)));
    EXPECT_TRUE(Failed(ReadAll("\"" + run + "\\")));
    EXPECT_TRUE(Failed(ReadAll("\"" + run + "\\u12")));
    EXPECT_TRUE(Failed(ReadAll("\"" + run + "\\u12\" and more text behind it")));
    EXPECT_TRUE(Failed(ReadAll("\"" + run + "\\x" + run + "\"")));
    // The other quote is a plain character.
    EXPECT_EQ(ReadAll("'" + run + "\"" + run + "'"), u"\"" + wrun + u"\\\"" + wrun + u"\"");
  }
}

TEST(JsonScanTest, BlanksAndCommentsAroundBlockBoundaries) {
  for (const int n : StopOffsets()) {
    const std::string blanks = std::string(n / 4, ' ') + std::string(n / 4, '\t') + std::string(n / 4, '\n') +
                               std::string(n - 3 * (n / 4), '\r');
    const std::string stars(n + 1, '*');
    const std::string text(n, 'x');
    EXPECT_EQ(ReadAll("[" + blanks + "1" + blanks + "," + blanks + "2" + blanks + "]" + blanks), u"[1,2]");
    EXPECT_EQ(ReadAll(blanks), u"\"\"");
    EXPECT_EQ(ReadAll("[/*" + text + "*/1,/*" + stars + "/2//" + text + "\n,3//" + text + "\r]"), u"[1,2,3]");
    EXPECT_EQ(ReadAll("[1] /*" + text + "* /" + stars), u"[1]");
    EXPECT_EQ(ReadAll("[1] //" + text), u"[1]");
    EXPECT_EQ(ReadAll("[1]" + blanks + std::string(1, '\0') + "/"), u"[1]");
    EXPECT_TRUE(Failed(ReadAll("[1]" + blanks + "/")));
    EXPECT_TRUE(Failed(ReadAll("[/*" + text + std::string(1, '\0') + "*/1]")));
  }
}

}  // namespace
}  // namespace zelvan::json
