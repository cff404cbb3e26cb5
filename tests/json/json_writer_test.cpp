/*
 * Checks the exact text of both writers, then that Parse restores an equal value from either.
 * WriteCompact gives pure ASCII, escaping even blanks and punctuation inside strings, while
 * WriteCompactPlain leaves most characters as they are. The last test covers building and reading
 * a Value of the wrong kind.
 */
#include <gtest/gtest.h>

#include <limits>

#include "json/json.h"

namespace zelvan::json {
namespace {

struct EscapeCase {
  std::u16string text;
  std::string compact;   // WriteCompact, quotes included
  std::u16string plain;  // WriteCompactPlain, quotes included
};

class StringEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(StringEscapeTest, WritesBothWays) {
  const EscapeCase& c = GetParam();
  EXPECT_EQ(WriteCompact(Value(c.text)), c.compact);
  EXPECT_EQ(WriteCompactPlain(Value(c.text)), c.plain);
}

// U+1F600 is stored as the units D83D and DE00, so WriteCompact writes two escapes for it.
INSTANTIATE_TEST_SUITE_P(
    Characters, StringEscapeTest,
    testing::Values(EscapeCase{u"AZaz09", "\"AZaz09\"", u"\"AZaz09\""},
                    EscapeCase{u"\"\\/", "\"\\\"\\\\\\/\"", u"\"\\\"\\\\/\""},
                    EscapeCase{u"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\"", u"\"\b\t\n\f\r\""},
                    EscapeCase{u" .-_~", "\"\\u0020\\u002e\\u002d\\u005f\\u007e\"", u"\" .-_~\""},
                    EscapeCase{std::u16string(1, u'\0'), "\"\\u0000\"", u"\"\\u0000\""},
                    EscapeCase{u"\x01\x7F\u00e9\u20ac\uFFFF", "\"\\u0001\\u007f\\u00e9\\u20ac\\uffff\"",
                               u"\"\x01\x7F\u00e9\u20ac\uFFFF\""},
                    // Each half of a pair by itself, lone halves too.
                    EscapeCase{u"\U0001F600\xDC00", "\"\\ud83d\\ude00\\udc00\"", u"\"\U0001F600\xDC00\""},
                    EscapeCase{u"", "\"\"", u"\"\""}));

TEST(JsonWriterTest, WritesCompactStructureAndNumbers) {
  Value v;
  // The first Add makes an object of the empty value.
  v.Add(u"a b", Value::MakeArray());
  v.Add(u"n", std::numeric_limits<int64_t>::min());
  v.Add(u"m", std::numeric_limits<int64_t>::max());
  v.Add(u"d", Value(2.5));
  v.Add(u"e", Value(1e300));
  v.Add(u"z", Value(-0.0));
  // JSON has no notation for infinity, so null is expected and the number does not survive a round
  // trip.
  v.Add(u"inf", Value(std::numeric_limits<double>::infinity()));
  v.Add(u"o", Value::MakeObject()).Add(u"x", nullptr);
  // Add returns the stored member, so the appends below change v itself; the first one turns the
  // empty value into an array.
  Value& list = v.Add(u"l", Value());
  list.Append(true);
  list.Append(false);
  list.Append(-1);
  EXPECT_EQ(WriteCompact(v),
            "{\"a\\u0020b\":[],\"n\":-9223372036854775808,\"m\":9223372036854775807,\"d\":2.5,\"e\":1e+300,\"z\":-0.0,"
            "\"inf\":null,\"o\":{\"x\":null},\"l\":[true,false,-1]}");
}

TEST(JsonWriterTest, ReadsBackWhatItWrites) {
  // The repeated name "a" checks that both members survive, and 5e-324, the smallest positive
  // double, that no digits are lost.
  const Value v = Parse(
      u"{\"s\":\"\\\"\\\\/\\b\\t\\n\\f\\r \\u0000\\u00e9\\ud83d\\ude00\\udc00\",\"n\":[0,-1,9223372036854775807,0.1,"
      u"-2.5e-300,5e-324],\"t\":true,\"f\":false,\"z\":null,\"o\":{\"\":{},\"a\":1,\"a\":2}}");
  EXPECT_EQ(Parse(WriteCompact(v)), v);
  // The plain form still has to escape the zero character, because Parse ends its text at a raw
  // one.
  EXPECT_EQ(Parse(WriteCompactPlain(v)), v);
}

TEST(JsonValueTest, BuildsOnlyOnMatchingKinds) {
  Value text(u"x");
  EXPECT_THROW(text.Append(1), std::logic_error);
  EXPECT_THROW(text.Add(u"a", 1), std::logic_error);
  Value list = Value::MakeArray();
  EXPECT_THROW(list.Add(u"a", 1), std::logic_error);
  // Asking a string for items or members yields empty lists, whereas adding to it throws.
  EXPECT_EQ(text.Items().size() + text.Members().size(), 0u);
  EXPECT_EQ(Value(7).AsString(), u"");
}

}  // namespace
}  // namespace zelvan::json
