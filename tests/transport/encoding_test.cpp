/*
 * Tests an encoding that copies 8-bit characters to bytes and back one for one, whatever the code
 * page; the page changes only the size estimates and the single-byte flag. Character positions
 * count from 1 and byte positions from 0. Bad arguments raise EncodingError, and a table of cases,
 * run through Encode and Decode or by direct calls, pins the exact messages.
 */
#include <gtest/gtest.h>

#include <barrier>
#include <climits>
#include <functional>
#include <thread>
#include <vector>

#include "transport/code_page_encoding.h"

namespace zelvan::test {
namespace {

// First in the program, so that the threads race for the first instance.
TEST(EncodingTest, RacingThreadsShareOneDefault) {
  constexpr int kThreads = 8;
  std::vector<Encoding*> seen(kThreads);
  // The barrier holds the threads until all eight have started, so their first calls overlap as
  // closely as possible. Each writes its own element of seen, which needs no lock.
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = &AnsiDefault();
    });
  }
  for (auto& t : threads) t.join();
  for (Encoding* instance : seen) EXPECT_EQ(instance, seen[0]);
  EXPECT_EQ(&AnsiDefault(), seen[0]);
}

Encoding& Ansi() { return AnsiDefault(); }

TEST(EncodingTest, TextAndBytesAreTheSameEightBitCharacters) {
  EXPECT_EQ(Ansi().TextToBytes(""), Bytes{});
  EXPECT_EQ(Ansi().TextToBytes("abc"), (Bytes{0x61, 0x62, 0x63}));
  // The explicit length keeps the zero byte inside the string; a plain literal would end there.
  EXPECT_EQ(Ansi().TextToBytes(std::string("a\0\xff", 3)), (Bytes{0x61, 0x00, 0xff}));
  EXPECT_EQ(Ansi().BytesToText(Bytes{}), "");
  EXPECT_EQ(Ansi().BytesToText(Bytes{0x61, 0x00, 0x62}), std::string("a\0b", 3));
  EXPECT_EQ(Ansi().BytesToText(Bytes{0x61, 0x62, 0x63, 0x64}, 1, 2), "bc");
  EXPECT_EQ(Ansi().ByteOrderMark(), Bytes{});
}

TEST(EncodingTest, RangeFormWritesInPlaceWithoutResizing) {
  Bytes bytes{9, 9, 9, 9};
  // Character 2 of "xabcx" is the a. Three characters go to byte indexes 1 to 3, so the 9 at index
  // 0 stays, and the count written is returned.
  EXPECT_EQ(Ansi().TextToBytes("xabcx", 2, 3, bytes, 1), 3);
  EXPECT_EQ(bytes, (Bytes{9, 'a', 'b', 'c'}));
  Bytes three{1, 2, 3};
  // A byte index equal to the size is accepted when nothing is to be written; one beyond the size
  // is refused in the cases below.
  EXPECT_EQ(Ansi().TextToBytes("abc", 1, 0, three, 3), 0);
  EXPECT_EQ(three, (Bytes{1, 2, 3}));
  EXPECT_EQ(Ansi().DecodeToChars(three, 3, 0), CharArray{});
}

struct Refusal {
  const char* name;
  std::function<void()> call;
  const char* message;
};

class EncodingRefusalTest : public testing::TestWithParam<Refusal> {};

// Another type of exception is not caught here and fails the test through gtest. The check of the
// destination sits in Encode, since only the encoding calls have one.
TEST_P(EncodingRefusalTest, RaisesItsMessageAndLeavesTheDestination) {
  try {
    GetParam().call();
    FAIL() << "nothing raised";
  } catch (const EncodingError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

Bytes g_destination;
int32_t Encode(const std::string& text, int32_t charIndex, int32_t charCount, size_t room, int32_t byteIndex) {
  // Refilled for each case with a byte that does not occur in the texts used, so even a partial
  // write would show.
  g_destination.assign(room, 0x5a);
  try {
    return Ansi().TextToBytes(text, charIndex, charCount, g_destination, byteIndex);
  } catch (...) {
    // Compared before the exception goes on to the test, which then checks its message.
    EXPECT_EQ(g_destination, Bytes(room, 0x5a));
    throw;
  }
}
void Decode(Bytes bytes, int32_t byteIndex, int32_t byteCount) { Ansi().DecodeToChars(bytes, byteIndex, byteCount); }

// Room is counted from the byte index: NoRoomAfterIndex has 3 bytes and starts at 2, which leaves
// 1 for 2 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingRefusalTest,
    testing::Values(Refusal{"EmptyText", [] { Encode("", 1, 1, 4, 0); }, "Invalid source array"},
                    // The source check comes before the index check.
                    Refusal{"EmptyTextBadIndex", [] { Encode("", 0, 1, 4, 0); }, "Invalid source array"},
                    Refusal{"CharIndexZero", [] { Encode("abc", 0, 1, 4, 0); }, "Character index out of bounds (0)"},
                    Refusal{"NegativeCharCount", [] { Encode("abc", 1, -2, 4, 0); }, "Invalid count (-2)"},
                    Refusal{"CharCountPastEnd", [] { Encode("abc", 2, 3, 4, 0); }, "Invalid count (3)"},
                    Refusal{"CharIndexPastEnd", [] { Encode("abc", 5, 0, 4, 0); }, "Invalid count (0)"},
                    Refusal{"NegativeByteIndex", [] { Encode("abc", 1, 1, 4, -1); }, "Invalid destination index (-1)"},
                    Refusal{"ByteIndexPastEnd", [] { Encode("abc", 1, 1, 4, 5); }, "Invalid destination index (5)"},
                    Refusal{"DestinationTooSmall", [] { Encode("abc", 1, 3, 2, 0); }, "Invalid destination array"},
                    Refusal{"DestinationEmpty", [] { Encode("abc", 1, 3, 0, 0); }, "Invalid destination array"},
                    Refusal{"NoRoomAfterIndex", [] { Encode("abc", 1, 2, 3, 2); }, "Invalid destination array"},
                    Refusal{"MeasureCharIndex", [] { Ansi().MeasureBytes("abc", -7, 1); },
                            "Character index out of bounds (-7)"},
                    Refusal{"DecodeEmptySource", [] { Decode({}, 0, 1); }, "Invalid source array"},
                    Refusal{"DecodeByteIndexNegative",
                            [] {
                              Decode({1, 2, 3}, -1, 1);
                            },
                            "Start index out of bounds (-1)"},
                    Refusal{"DecodeNegativeCount",
                            [] {
                              Decode({1, 2, 3}, 0, -1);
                            },
                            "Invalid count (-1)"},
                    Refusal{"DecodeIndexPastEnd",
                            [] {
                              // Only an index below the first position is reported as an index.
                              // One past the end passes that check and is refused through the
                              // count, even when the count is 0.
                              Decode({1, 2, 3}, 5, 0);
                            },
                            "Invalid count (0)"},
                    Refusal{"DecodeCountPastEnd",
                            [] {
                              // From index 1 two of the three bytes are left, so a count of 3 is
                              // one too many.
                              Decode({1, 2, 3}, 1, 3);
                            },
                            "Invalid count (3)"},
                    Refusal{"MeasureCharsIndex", [] { Ansi().MeasureChars(Bytes{1}, INT_MIN, 0); },
                            "Start index out of bounds (-2147483648)"},
                    Refusal{"TextRangeOfBytes",
                            [] {
                              // The range form of BytesToText raises the same count error as
                              // decoding: one byte is left after index 1.
                              Ansi().BytesToText(Bytes{1, 2}, 1, 2);
                            },
                            "Invalid count (2)"},
                    Refusal{"UnknownCodePage", [] { CodePageEncoding{12345}; }, "Invalid code page"}),
    [](const testing::TestParamInfo<Refusal>& test) { return test.param.name; });

TEST(EncodingTest, CodePageSetsTheCharacterWidth) {
  const CodePageEncoding western(1252);
  EXPECT_TRUE(western.SingleByteOnly());
  EXPECT_EQ(western.MaxBytesPerChar(), 1);
  // The bound is one more than the count, times the bytes per character: 11 times 1 here, 11 times
  // 2 for page 932 below.
  EXPECT_EQ(western.MaxBytesFor(10), 11);
  // Wraps like 32-bit signed arithmetic.
  EXPECT_EQ(western.MaxBytesFor(INT_MAX), INT_MIN);

  const CodePageEncoding japanese(932);
  EXPECT_FALSE(japanese.SingleByteOnly());
  EXPECT_EQ(japanese.MaxBytesFor(10), 22);
  // INT_MAX plus 1 wraps to INT_MIN, and doubling that wraps to 0. One less gives INT_MAX doubled,
  // which wraps to -2.
  EXPECT_EQ(japanese.MaxBytesFor(INT_MAX), 0);
  EXPECT_EQ(japanese.MaxBytesFor(INT_MAX - 1), -2);
  // Still a plain copy, one byte a character.
  EXPECT_EQ(japanese.TextToBytes("\x82\xa0"), (Bytes{0x82, 0xa0}));
  // Each byte may be a character of its own, so the bound is not halved for a double-byte page.
  EXPECT_EQ(japanese.MaxCharsFor(7), 7);

  // Without an argument the id stays 0, which is CP_ACP, and is not replaced by the number of the
  // system's actual page.
  EXPECT_EQ(CodePageEncoding().CodePageId(), 0);
  EXPECT_EQ(CodePageEncoding(932, 1, 2).CodePageId(), 932);
}

}  // namespace
}  // namespace zelvan::test
