// How each export reads its argument slots, as seen in the request text the
// scripted peer records, and how it hands names back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/search_call/request_text.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

const char kTwoNames[] = R"({"count":2,"results":[{"FileName":"one"},{"FileName":"two"}]})";

// Runs one search against a peer that answers with two names; returns the
// request text the peer received.
std::string SentRequest(const SearchEntry& entry, const SearchSlots& slots) {
  ScriptedPeer peer({.reply = kTwoNames});
  EXPECT_EQ(Library().Call(entry, slots), 0) << EntryLabel(entry);
  const std::vector<RecordedRequest> requests = peer.Requests();
  EXPECT_EQ(requests.size(), 1u);
  return requests.empty() ? std::string() : requests[0].text;
}

class EveryEntry : public SearchTest, public testing::WithParamInterface<SearchEntry> {};

TEST_P(EveryEntry, SendsEveryArgumentInItsMember) {
  const SearchEntry& entry = GetParam();
  const TextArgument query(entry.form, "needle"), dir(entry.form, "C:\\data"), exclude(entry.form, "skip"),
      filter(entry.form, "*.txt");
  ResultCapture capture;
  SearchSlots slots = CapturingSlots(capture);
  slots.queryStr = query.get();
  slots.queryDir = dir.get();
  slots.excludeDir = exclude.get();
  slots.queryFilter = filter.get();
  slots.queryCount = 25;
  slots.queryFrom = static_cast<uint32_t>(-1);
  slots.spaceOr = slots.caseSensitive = slots.includeFiles = 1;
  capture.wide = WideNames(entry, slots);

  EXPECT_EQ(SentRequest(entry, slots), RequestText({.queryStr = "needle",
                                                    .queryDir = "C\\u003a\\\\data",
                                                    .excludeDir = "skip",
                                                    .queryFilter = "\\u002a\\u002etxt",
                                                    .queryCount = 25,
                                                    .queryFrom = -1,
                                                    .spaceOr = true,
                                                    .caseSensitive = true,
                                                    .includeFiles = true}));
  EXPECT_EQ(capture.calls.size(), 1u);
}

// On x64 a 32-bit, 16-bit or 8-bit argument arrives in a 64-bit register or
// stack slot whose upper half the caller need not clear: a callee that reads
// the whole slot sees a count of 0xDEADBEEF00000005.
TEST_P(EveryEntry, NarrowArgumentsIgnoreTheUpperHalfOfTheirSlots) {
#ifndef _WIN64
  GTEST_SKIP() << "32-bit slots have no upper half";
#else
  const SearchEntry& entry = GetParam();
  constexpr Slot kGarbage = 0xDEADBEEF00000000;
  const TextArgument query(entry.form, "needle");
  ResultCapture capture;
  SearchSlots slots = CapturingSlots(capture, query.get());
  slots.queryCount = kGarbage | 5;
  slots.queryFrom = kGarbage | 0xFFFFFFFE;
  slots.spaceOr = kGarbage;
  slots.wholeWords = kGarbage | 1;
  slots.caseSensitive = kGarbage;
  slots.includeDir = kGarbage | 0x100;
  slots.includeFiles = kGarbage | 2;
  slots.timeout = kGarbage | 3000;
  slots.wideResults = kGarbage;
  capture.wide = WideNames(entry, slots);
  EXPECT_EQ(
      SentRequest(entry, slots),
      RequestText({.queryStr = "needle", .queryCount = 5, .queryFrom = -2, .wholeWords = true, .includeFiles = true}));
  ASSERT_EQ(capture.calls.size(), 1u) << "the time-out was not read as 3000 ms";
#endif
}

TEST_P(EveryEntry, NullTextsAreSentAsEmptyStrings) {
  ResultCapture capture;
  SearchSlots slots = CapturingSlots(capture);
  capture.wide = WideNames(GetParam(), slots);
  EXPECT_EQ(SentRequest(GetParam(), slots), RequestText({}));
}

INSTANTIATE_TEST_SUITE_P(Exports, EveryEntry, testing::ValuesIn(AllSearchEntries()),
                         [](const testing::TestParamInfo<SearchEntry>& test) { return EntryLabel(test.param); });

// Only the low byte of a boolean slot counts.
struct FlagCase {
  const char* label;
  Slot slot;
  bool value;
};

const FlagCase kFlagCases[] = {
    {"Zero", 0x00000000, false},
    {"One", 0x00000001, true},
    {"Two", 0x00000002, true},
    {"UpperBytesOnly", 0xFFFFFF00, false},
    {"SecondByteOnly", 0x00000100, false},
    {"AllBits", 0xFFFFFFFF, true},
    {"HighLowByte", 0x00000080, true},
#ifdef _WIN64
    {"UpperHalfOnly", 0xFFFFFFFF00000000, false},
    {"UpperHalfAndOne", 0xDEADBEEF00000001, true},
#endif
};

class FlagSlot : public SearchTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(FlagSlot, ReadsTheLowByteOfEachFlag) {
  const FlagCase& c = GetParam();
  // Each flag in turn holds the slot under test while the others hold its
  // opposite, so a flag read from the wrong slot shows.
  const Slot opposite = c.value ? 0xFFFFFF00u : 0x00000001u;
  for (int flag = 0; flag < 5; ++flag) {
    ResultCapture capture;
    SearchSlots slots = CapturingSlots(capture);
    Slot* flags[] = {&slots.spaceOr, &slots.wholeWords, &slots.caseSensitive, &slots.includeDir, &slots.includeFiles};
    for (int i = 0; i < 5; ++i) *flags[i] = i == flag ? c.slot : opposite;
    ExpectedRequest expected;
    bool* values[] = {&expected.spaceOr, &expected.wholeWords, &expected.caseSensitive, &expected.includeDir,
                      &expected.includeFiles};
    for (int i = 0; i < 5; ++i) *values[i] = i == flag ? c.value : !c.value;
    EXPECT_EQ(SentRequest(kFindA, slots), RequestText(expected)) << "flag " << flag;
  }
}

INSTANTIATE_TEST_SUITE_P(Slots, FlagSlot, testing::ValuesIn(kFlagCases),
                         [](const testing::TestParamInfo<FlagCase>& test) { return test.param.label; });

// A name's first two bytes tell the forms apart: "a", "b" in 8-bit text,
// "a", 0 in UTF-16.
void __stdcall KeepFirstTwoBytes(void* userData, void** items, int32_t itemCount, int32_t, int32_t) {
  if (itemCount > 0) static_cast<std::string*>(userData)->assign(static_cast<const char*>(items[0]), 2);
}

// FindD's result form is a boolean slot like the others.
TEST_F(SearchTest, FindDReadsTheLowByteOfWideResults) {
  for (const auto& [slot, wide] : {std::pair{0x00000001u, true}, std::pair{0xFFFFFF00u, false},
                                   std::pair{0x00000200u, false}, std::pair{0x00000102u, true}}) {
    ScriptedPeer peer({.reply = R"({"count":1,"results":[{"FileName":"ab"}]})"});
    std::string firstBytes;
    SearchSlots slots;
    slots.callback = &KeepFirstTwoBytes;
    slots.userData = &firstBytes;
    slots.wideResults = slot;
    EXPECT_EQ(Library().Call(kFindD, slots), 0);
    EXPECT_EQ(firstBytes, wide ? std::string("a\0", 2) : std::string("ab")) << std::hex << slot;
  }
}

// FindA's and FindD's texts outside ASCII travel through the system ANSI
// code page.
struct QueryCharacterCase {
  const char* label;
  SearchEntry entry;
  std::string ansiQuery;
  std::string sent;
};

const QueryCharacterCase kQueryCharacters[] = {
    {"AnsiByteE9", kFindA, "caf\xE9", "caf\\u00e9"},
    {"CountedByteE9", kFindD, "caf\xE9", "caf\\u00e9"},
    {"AnsiEuroSign", kFindA, "\x80", "\\u20ac"},
    {"CountedEuroSign", kFindD, "\x80", "\\u20ac"},
};

class QueryCharacters : public SearchTest, public testing::WithParamInterface<QueryCharacterCase> {};

TEST_P(QueryCharacters, SentThroughTheAnsiCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "expectations are for code page 1252";
  const QueryCharacterCase& c = GetParam();
  const TextArgument query(c.entry.form, c.ansiQuery.c_str());
  ResultCapture capture;
  SearchSlots slots = CapturingSlots(capture, query.get());
  capture.wide = WideNames(c.entry, slots);
  EXPECT_EQ(SentRequest(c.entry, slots), RequestText({.queryStr = c.sent}));
}

INSTANTIATE_TEST_SUITE_P(Texts, QueryCharacters, testing::ValuesIn(kQueryCharacters),
                         [](const testing::TestParamInfo<QueryCharacterCase>& test) { return test.param.label; });

// FindW's texts go into the request as they stand, whatever the code page
// holds: each UTF-16 unit its own escape, both halves of a pair and lone
// halves alike.
TEST_F(SearchTest, FindWSendsEveryUnitOfItsTexts) {
  const std::u16string query = u"\u4E2D\u76EE\U0001F600";
  const std::u16string dir = u"C:\\\u4E2D\u76EE\\\U0001F600";
  const std::u16string exclude = {0xD83D, u'x', 0xDE00};
  const std::u16string filter = u"*\u4E2D*\u76EE\U0001F600.txt";
  ResultCapture capture;
  capture.wide = true;
  SearchSlots slots = CapturingSlots(capture, query.c_str());
  slots.queryDir = dir.c_str();
  slots.excludeDir = exclude.c_str();
  slots.queryFilter = filter.c_str();
  EXPECT_EQ(SentRequest(kFindW, slots), RequestText({.queryStr = "\\u4e2d\\u76ee\\ud83d\\ude00",
                                                     .queryDir = "C\\u003a\\\\\\u4e2d\\u76ee\\\\\\ud83d\\ude00",
                                                     .excludeDir = "\\ud83dx\\ude00",
                                                     .queryFilter = "\\u002a\\u4e2d\\u002a\\u76ee\\ud83d\\ude00"
                                                                    "\\u002etxt"}));
  EXPECT_EQ(capture.calls.size(), 1u);
}

struct WideQueryCase {
  const char* label;
  std::u16string query;
  std::string sent;
};

// Characters that a trip through the code page would have changed.
const WideQueryCase kWideQueries[] = {
    {"InCodePage", u"caf\u00E9", "caf\\u00e9"},       {"WouldBeBestFit", u"\u0141odz", "\\u0141odz"},
    {"WithoutCounterpart", u"a\u4E2Db", "a\\u4e2db"}, {"LoneHighHalfAtTheEnd", {u'a', 0xD800}, "a\\ud800"},
    {"LoneLowHalfFirst", {0xDC00, u'a'}, "\\udc00a"}, {"HalvesReversed", {0xDE00, 0xD83D}, "\\ude00\\ud83d"},
};

class WideQueries : public SearchTest, public testing::WithParamInterface<WideQueryCase> {};

TEST_P(WideQueries, SentUnitByUnit) {
  const WideQueryCase& c = GetParam();
  ResultCapture capture;
  capture.wide = true;
  EXPECT_EQ(SentRequest(kFindW, CapturingSlots(capture, c.query.c_str())), RequestText({.queryStr = c.sent}));
}

INSTANTIATE_TEST_SUITE_P(Texts, WideQueries, testing::ValuesIn(kWideQueries),
                         [](const testing::TestParamInfo<WideQueryCase>& test) { return test.param.label; });

// Names the code page holds, best-fit names and names it cannot express.
TEST_F(SearchTest, NamesKeepEveryCharacterWideAndTheCodePageAnsi) {
  if (GetACP() != 1252) GTEST_SKIP() << "expectations are for code page 1252";
  const char* reply = R"({"count":3,"results":[{"FileName":"caf\u00e9"},{"FileName":"\u0141\u00f3d\u017a"},)"
                      R"({"FileName":"a\u4e2d\ud83d\ude00"}]})";
  {
    ScriptedPeer peer({.reply = reply});
    ResultCapture capture;
    capture.wide = true;
    EXPECT_EQ(Library().Call(kFindW, CapturingSlots(capture)), 0);
    ASSERT_EQ(capture.calls.size(), 1u);
    EXPECT_EQ(capture.calls[0].wideNames,
              (std::vector<std::u16string>{u"caf\u00E9", u"\u0141\u00F3d\u017A", u"a\u4E2D\U0001F600"}));
  }
  {
    ScriptedPeer peer({.reply = reply});
    ResultCapture capture;
    EXPECT_EQ(Library().Call(kFindA, CapturingSlots(capture)), 0);
    ASSERT_EQ(capture.calls.size(), 1u);
    ASSERT_EQ(capture.calls[0].ansiNames.size(), 3u);
    EXPECT_EQ(capture.calls[0].ansiNames[0], "caf\xE9");
    EXPECT_EQ(capture.calls[0].ansiNames[1],
              "L\xF3"
              "dz");
    // No counterpart and no best fit: the code page's default character.
    EXPECT_EQ(capture.calls[0].ansiNames[2].substr(0, 2), "a?");
  }
}

// A reply in the code page's own bytes instead of escapes: read through the
// code page, where 0x80 to 0x9F are not the Latin-1 control characters
// (0x80 is the euro sign on 1252), and given to 8-bit callbacks as it came.
struct RawNameCase {
  const char* label;
  SearchEntry entry;
  Slot wideResults;
};

const RawNameCase kRawNames[] = {
    {"FindW", kFindW, 0},
    {"FindA", kFindA, 0},
    {"FindDWide", kFindD, 1},
    {"FindDAnsi", kFindD, 0},
};

void PrintTo(const RawNameCase& c, std::ostream* os) { *os << c.label; }

class RawNames : public SearchTest, public testing::WithParamInterface<RawNameCase> {};

TEST_P(RawNames, ReadThroughTheCodePage) {
  if (GetACP() != 1252) GTEST_SKIP() << "expectations are for code page 1252";
  const RawNameCase& c = GetParam();
  ScriptedPeer peer({.reply = "{\"count\":1,\"results\":[{\"FileName\":\"\x80 caf\xE9\"}]}"});
  const TextArgument query(c.entry.form, "query");
  ResultCapture capture;
  SearchSlots slots = CapturingSlots(capture, query.get());
  slots.wideResults = c.wideResults;
  capture.wide = WideNames(c.entry, slots);
  EXPECT_EQ(Library().Call(c.entry, slots), 0);
  ASSERT_EQ(capture.calls.size(), 1u);
  if (capture.wide) {
    EXPECT_EQ(capture.calls[0].wideNames, std::vector<std::u16string>{u"\u20AC caf\u00E9"});
  } else {
    EXPECT_EQ(capture.calls[0].ansiNames, std::vector<std::string>{"\x80 caf\xE9"});
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, RawNames, testing::ValuesIn(kRawNames),
                         [](const testing::TestParamInfo<RawNameCase>& test) { return test.param.label; });

// FindD: lengths are read, not terminators; counts are raised for the call
// and restored on every path; constant blocks are never touched.
struct CountedCase {
  const char* label;
  PeerScript script;
  int32_t result;
  bool called;
};

const CountedCase kCountedCases[] = {
    {"Replied", {.reply = kTwoNames}, 0, true},
    {"UnreadableReply", {.reply = "{"}, 99, false},
    {"NotDelivered", {.reply = kTwoNames, .answer = 0}, 3, false},
    {"TimedOut", {.neverReply = true}, 1, true},
};

struct HeldBlocks {
  const CountedBlock *dir, *exclude, *filter;
  int32_t dirSeen = 0, excludeSeen = 0, filterSeen = 0;
};

class CountedStrings : public SearchTest, public testing::WithParamInterface<CountedCase> {};

TEST_P(CountedStrings, ReadByLengthAndCountsRestored) {
  const CountedCase& c = GetParam();
  ScriptedPeer peer(c.script);
  const CountedBlock query(-1, "findme-not-this", 6);
  const CountedBlock dir(1, "D\\data", 6);
  const CountedBlock exclude(-1, "skipped", 4);
  const CountedBlock filter(3, "txt", 3);
  HeldBlocks held{&dir, &exclude, &filter};
  ResultCapture capture;
  capture.context = &held;
  capture.then = [](ResultCapture& self) {
    auto& blocks = *static_cast<HeldBlocks*>(self.context);
    blocks.dirSeen = blocks.dir->referenceCount();
    blocks.excludeSeen = blocks.exclude->referenceCount();
    blocks.filterSeen = blocks.filter->referenceCount();
  };
  SearchSlots slots = CapturingSlots(capture);
  slots.queryStr = query.chars();
  slots.queryDir = dir.chars();
  slots.excludeDir = exclude.chars();
  slots.queryFilter = filter.chars();
  slots.timeout = 200;

  EXPECT_EQ(Library().Call(kFindD, slots), c.result);
  EXPECT_EQ(dir.referenceCount(), 1);
  EXPECT_EQ(exclude.referenceCount(), -1);
  EXPECT_EQ(filter.referenceCount(), 3);
  const std::vector<RecordedRequest> requests = peer.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text,
            RequestText({.queryStr = "findme", .queryDir = "D\\\\data", .excludeDir = "skip", .queryFilter = "txt"}));
  ASSERT_EQ(capture.calls.size(), c.called ? 1u : 0u);
  if (c.called) {
    EXPECT_EQ(held.dirSeen, 2);
    EXPECT_EQ(held.excludeSeen, -1);
    EXPECT_EQ(held.filterSeen, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, CountedStrings, testing::ValuesIn(kCountedCases),
                         [](const testing::TestParamInfo<CountedCase>& test) { return test.param.label; });

}  // namespace
}  // namespace zelvan::test
