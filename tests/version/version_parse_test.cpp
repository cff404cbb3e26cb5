#include <gtest/gtest.h>

#include "version/version_number.h"

namespace zelvan {
namespace {

struct ParseCase {
  const char* text;
  VersionRecord expected;
};

class ParseVersionTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseVersionTest, GivesRecord) {
  const ParseCase& c = GetParam();
  const VersionRecord v = ParseVersion(c.text);
  EXPECT_EQ(v, c.expected) << '"' << c.text << "\" gave " << v.major << '.' << v.minor << '.' << v.release << '.'
                           << v.build;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseVersionTest,
    testing::Values(ParseCase{"1.0.1.235", {1, 0, 1, 235}}, ParseCase{"1.2.3.4.5", {1, 2, 3, 4}},
                    ParseCase{"2.5", {0, 0, 2, 5}}, ParseCase{"1.2.", {0, 0, 1, 2}}, ParseCase{"1.x.3.4", {1, 0, 3, 4}},
                    ParseCase{"1..3", {0, 1, 0, 3}}, ParseCase{"1. 2", {0, 0, 1, 2}}, ParseCase{"1 .2", {0, 0, 0, 2}},
                    ParseCase{"1.70000", {0, 0, 2, 4464}}, ParseCase{"1.2147483648", {0, 0, 1, 0}},
                    ParseCase{"-1", {65535, 65535, 65535, 65535}}, ParseCase{"$10.0.0.1", {16, 0, 0, 1}},
                    ParseCase{"", {0, 0, 0, 0}}, ParseCase{"7", {0, 0, 0, 7}},
                    // A line break already in the text separates parts too.
                    ParseCase{"1\r\n2\n3\r4", {1, 2, 3, 4}}, ParseCase{"0x10.0X10.x10.X10", {16, 16, 16, 16}},
                    ParseCase{"\t1.2", {0, 0, 0, 2}}, ParseCase{"+1.-0.0.2", {1, 0, 0, 2}}));

TEST(ParseVersionTest, StopsAtZeroCharacter) {
  EXPECT_EQ(ParseVersion(std::string_view("1.2\0.3.4", 8)), (VersionRecord{0, 0, 1, 2}));
}

struct IntCase {
  const char* text;
  bool ok;
  int32_t value;
};

class IntegerSyntaxTest : public testing::TestWithParam<IntCase> {};

TEST_P(IntegerSyntaxTest, Converts) {
  const IntCase& c = GetParam();
  int32_t value = 12345;
  ASSERT_EQ(TryParseInt32(c.text, value), c.ok) << '"' << c.text << '"';
  if (c.ok) {
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, IntegerSyntaxTest,
                         testing::Values(IntCase{"0", true, 0}, IntCase{"007", true, 7}, IntCase{"  42", true, 42},
                                         IntCase{"42 ", false, 0}, IntCase{"\t42", false, 0}, IntCase{"+5", true, 5},
                                         IntCase{"-5", true, -5}, IntCase{"+-5", false, 0}, IntCase{"- 5", false, 0},
                                         IntCase{"2147483647", true, 2147483647}, IntCase{"2147483648", false, 0},
                                         IntCase{"-2147483648", true, INT32_MIN}, IntCase{"-2147483649", false, 0},
                                         IntCase{"99999999999999999999", false, 0}, IntCase{"$FFFFFFFF", true, -1},
                                         IntCase{"-$FFFFFFFF", true, 1}, IntCase{"$100000000", false, 0},
                                         IntCase{"$0000000000000001", true, 1}, IntCase{"0x7fffffff", true, 2147483647},
                                         IntCase{"x80000000", true, INT32_MIN}, IntCase{"$", false, 0},
                                         IntCase{"0x", false, 0}, IntCase{"", false, 0}, IntCase{"   ", false, 0},
                                         IntCase{"-", false, 0}, IntCase{"$1g", false, 0}, IntCase{"12a", false, 0},
                                         IntCase{"0$1", false, 0}));

TEST(CompareVersionTest, OrdersBySignedValue) {
  EXPECT_EQ(CompareVersion({1, 0, 1, 235}, {1, 0, 2, 0}), -1);
  EXPECT_EQ(CompareVersion({1, 0, 1, 235}, {1, 0, 1, 235}), 0);
  EXPECT_EQ(CompareVersion({2, 0, 0, 0}, {1, 9, 9, 9}), 1);
  // The 64-bit form is signed: a Major of 32768 or more sorts below smaller ones.
  EXPECT_EQ(CompareVersion({32768, 0, 0, 0}, {1, 0, 0, 0}), -1);
  EXPECT_EQ(CompareVersion({65535, 0, 0, 1}, {0, 0, 0, 0}), -1);
  EXPECT_EQ(CompareVersion({32767, 65535, 65535, 65535}, {32768, 0, 0, 0}), 1);
}

TEST(VersionInt64Test, FieldsTakeTheirBits) {
  EXPECT_EQ(VersionToInt64({1, 2, 3, 4}), 0x0001000200030004LL);
  EXPECT_EQ(Int64ToVersion(0x0001000200030004LL), (VersionRecord{1, 2, 3, 4}));
  EXPECT_EQ(Int64ToVersion(-1), (VersionRecord{65535, 65535, 65535, 65535}));
  EXPECT_EQ(VersionToInt64({65535, 65535, 65535, 65535}), -1);
}

}  // namespace
}  // namespace zelvan
