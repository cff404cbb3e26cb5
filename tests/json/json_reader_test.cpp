/*
 * Feeds literal UTF-16 texts to Parse and checks the resulting value, the refusal or the error
 * message. Accepted texts are compared through WriteCompactPlain, so those cases also depend on
 * the writer; escapes, member lookup and numbers are checked on the Value itself, where the
 * written form would hide a difference such as integer against double. The two parameterized
 * suites meet at the nesting limit of 32: one holds the deepest texts that pass, the other the
 * same shapes one level deeper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/json.h"

namespace zelvan::json {
namespace {

// Builds the deep nesting cases; a count of zero or less gives an empty text.
std::u16string Repeat(std::u16string_view piece, int times) {
  std::u16string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

struct ReadCase {
  std::u16string text;
  std::u16string expected;  // the value read, as WriteCompactPlain writes it
};

class AcceptedTextTest : public testing::TestWithParam<ReadCase> {};

TEST_P(AcceptedTextTest, ReadsAs) { EXPECT_EQ(WriteCompactPlain(Parse(GetParam().text)), GetParam().expected); }

// A scalar counts as a level of its own: 31 brackets around 7 make 32 levels and pass, as do 32
// brackets with nothing inside. Texts with a zero in them need the explicit length, since a bare
// literal would be cut at the zero and the tail never tested. In the case of length 5 that tail is
// a slash, which would be refused right after the value if the reader went past the zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, AcceptedTextTest,
    testing::Values(
        ReadCase{u"{\"a\":1,\"b\":[-2,3.5,1e2,true,false,null,\"x\"],\"c\":{}}",
                 u"{\"a\":1,\"b\":[-2,3.5,100,true,false,null,\"x\"],\"c\":{}}"},
        ReadCase{u" \t\r\n[ 1 , 2 ] ", u"[1,2]"},
        // Comments of both forms wherever blanks may stand.
        ReadCase{u"/*c*/{/*c*/\"a\"/**/:/*c\n*/1//c\n,//\r\"b\":2}//c", u"{\"a\":1,\"b\":2}"},
        ReadCase{u"{'a':'it\"s','b\\'':'\\''}", u"{\"a\":\"it\\\"s\",\"b'\":\"'\"}"},
        // An unquoted name is everything from its first character to the
        // colon, as it stands.
        ReadCase{u"{a b : 1, $c:2, 'd':{e:3}}", u"{\"a b \":1,\"$c\":2,\"d\":{\"e\":3}}"},
        ReadCase{u"{a,b:1, x[1]{}:2, a /*c*/\n:3, :4, \"q\" :5}",
                 u"{\"a,b\":1,\"x[1]{}\":2,\"a /*c*/\n\":3,\"\":4,\"q\":5}"},
        ReadCase{u"[1,2,]", u"[1,2]"}, ReadCase{u"{\"a\":1,}", u"{\"a\":1}"}, ReadCase{u"[[],{},]", u"[[],{}]"},
        // Bare words are strings; literals and numbers only as whole words.
        ReadCase{u"[abc, d e ,12ab, True, nul, -, 1., 01, 2/3, C:\\x]",
                 u"[\"abc\",\"d e\",\"12ab\",\"True\",\"nul\",\"-\",\"1.\",\"01\",\"2/3\",\"C:\\\\x\"]"},
        ReadCase{u"{a: hello world , b: x:y}", u"{\"a\":\"hello world\",\"b\":\"x:y\"}"},
        ReadCase{u"[abc// note\n, def/* note */]", u"[\"abc\",\"def\"]"},
        ReadCase{u"  hello world \r\n", u"\"hello world\""}, ReadCase{u"", u"\"\""}, ReadCase{u" \t\r\n", u"\"\""},
        ReadCase{u"/* only */ // a comment", u"\"\""}, ReadCase{u"true", u"true"}, ReadCase{u"-0", u"0"},
        // Only the first complete value counts; blanks and comments after it
        // are passed over, everything else ignored.
        ReadCase{u"{\"a\":1} trailing } garbage /", u"{\"a\":1}"}, ReadCase{u"[1] // c", u"[1]"},
        ReadCase{u"[1] /* c */ x", u"[1]"}, ReadCase{u"[1] /* unclosed", u"[1]"}, ReadCase{u"1 2", u"1"},
        ReadCase{u"abc, def", u"\"abc\""},
        // The text ends at its first zero character.
        ReadCase{std::u16string(u"[1]\0/", 5), u"[1]"}, ReadCase{std::u16string(u"ab\0cd", 5), u"\"ab\""},
        ReadCase{Repeat(u"[", 32) + Repeat(u"]", 32), Repeat(u"[", 32) + Repeat(u"]", 32)},
        ReadCase{Repeat(u"[", 31) + u"7" + Repeat(u"]", 31), Repeat(u"[", 31) + u"7" + Repeat(u"]", 31)},
        ReadCase{Repeat(u"{a:", 31) + u"7" + Repeat(u"}", 31), Repeat(u"{\"a\":", 31) + u"7" + Repeat(u"}", 31)}));

class RejectedTextTest : public testing::TestWithParam<std::u16string> {};

// JsonError is the only type accepted here; another exception fails the test too.
TEST_P(RejectedTextTest, Throws) { EXPECT_THROW(Parse(GetParam()), JsonError); }

// A lone slash after a complete value is refused because blanks and comments are still passed over
// there; once other text has followed the value, as in the accepted "trailing } garbage /", a
// slash no longer matters. The 100000 brackets must end in JsonError at the depth limit, not in an
// exhausted stack.
INSTANTIATE_TEST_SUITE_P(Texts, RejectedTextTest,
                         testing::Values(u"{", u"[", u"[1", u"{\"a\":1", u"\"abc", u"'abc", u"{\"a\" 1}", u"{a}",
                                         u"{a,b}", u"{a", u"{\"a\":1, b", u"{\"a\":1 \"b\":2}", u"[1 \"2\"]",
                                         u"{\"a\":}", u"[,]", u"[1,,2]", u"{,}", u"{\"a\":1,,}", u"{\"a\":1]", u"[1}",
                                         u"]", u"}", u",", u"\"\\x\"", u"\"\\u12\"", u"\"\\u12g4\"", u"{\"a\":1}/",
                                         u"{\"a\":1} / x", u"1 /", std::u16string(u"[1,\0 2]", 7),
                                         std::u16string(u"\"a\0b\"", 5), std::u16string(u"{\"a\0\":1}", 8),
                                         std::u16string(u"{a\0:1}", 6), Repeat(u"[", 33) + Repeat(u"]", 33),
                                         Repeat(u"[", 32) + u"7" + Repeat(u"]", 32),
                                         Repeat(u"{a:", 32) + u"7" + Repeat(u"}", 32), Repeat(u"[", 100000)));

TEST(JsonReaderTest, FailureSaysWhereAndWhy) {
  const struct {
    std::u16string text;
    // Positions count from zero: in "[1 2]" the 2 is character 3, and of 33 brackets the last, the
    // first one too deep, is character 32.
    const char* what;
  } cases[] = {{u"[1 2]", "JSON: ',' or ']' expected at character 3"},
               {Repeat(u"[", 33), "JSON: value nested more than 32 levels deep at character 32"}};
  for (const auto& c : cases) {
    try {
      // Reached only when Parse returns, so an accepted text fails here instead of passing
      // unnoticed. EXPECT_THROW would check the type but not the message.
      Parse(c.text);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const JsonError& e) {
      EXPECT_STREQ(e.what(), c.what);
    }
  }
}

TEST(JsonReaderTest, DecodesEscapes) {
  // The length 13 counts each surrogate as one unit and keeps the zero and the full stop behind it
  // in the expected text.
  EXPECT_EQ(Parse(u"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\ude00\\u0000.\"").AsString(),
            std::u16string(u"\"\\/\b\f\n\r\t\u00e9\xD83D\xDE00\0.", 13));
  // Surrogates stay code units as they come, paired or not.
  EXPECT_EQ(Parse(u"'\\udc00x'").AsString(), u"\xDC00x");
}

TEST(JsonReaderTest, KeepsEveryMemberInOrderAndFindsTheLast) {
  const Value v = Parse(u"{\"a\":1,\"b\":2,\"a\":3}");
  // Has to stop the test on failure, as the next line indexes the third member.
  ASSERT_EQ(v.Members().size(), 3u);
  EXPECT_EQ(v.Members()[2].name, u"a");
  ASSERT_NE(v.Find(u"a"), nullptr);
  EXPECT_EQ(v.Find(u"a")->AsInt64(), 3);
  // Names are matched with case, and a lookup in an array yields null rather than an exception.
  EXPECT_EQ(v.Find(u"A"), nullptr);
  EXPECT_EQ(Parse(u"[1]").Find(u"a"), nullptr);
}

TEST(JsonReaderTest, ReadsIntegersExactlyWhileTheyFit) {
  const struct {
    std::u16string text;
    int64_t value;
  } cases[] = {{u"9223372036854775807", std::numeric_limits<int64_t>::max()},
               {u"-9223372036854775808", std::numeric_limits<int64_t>::min()},
               {u"0", 0},
               {u"-17", -17}};
  for (const auto& c : cases) {
    const Value v = Parse(c.text);
    // The kind is checked as well, since a value near the limits could pass through a double and
    // lose its last digits.
    EXPECT_EQ(v.kind(), Kind::kInt);
    EXPECT_EQ(v.AsInt64(), c.value);
  }
}

TEST(JsonReaderTest, ReadsOtherNumbersAsDoubles) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::u16string text;
    // The first two lie one step outside the int64_t range and so become doubles; the second
    // rounds to exactly -2^63. Exponents too large give an infinity and those too small a zero,
    // both keeping the sign. 100000e-320 is 1e-315, so digits and exponent have to be judged
    // together.
    double value;
  } cases[] = {{u"9223372036854775808", 9223372036854775808.0},
               {u"-9223372036854775809", -9223372036854775808.0},
               {u"0.1", 0.1},
               {u"-2.5E-3", -0.0025},
               {u"1e308", 1e308},
               {u"1e999", inf},
               {u"-1e999", -inf},
               {u"123456789e99999999999999999999", inf},
               {u"0.00001e-400", 0.0},
               {u"1e-999", 0.0},
               {u"-1e-999", -0.0},
               {u"100000e-320", 1e-315}};
  for (const auto& c : cases) {
    const Value v = Parse(c.text);
    EXPECT_EQ(v.kind(), Kind::kDouble);
    EXPECT_EQ(v.AsDouble(), c.value);
    // Needed because -0.0 == 0.0 holds, so the comparison above cannot see a lost sign.
    EXPECT_EQ(std::signbit(v.AsDouble()), std::signbit(c.value));
  }
}

}  // namespace
}  // namespace zelvan::json
