// FindExW against FindW: the same request bytes for the same arguments, the
// same codes and callbacks for every answer, a time-out of 32 bits, and a
// structure of a size it does not know turned away with nothing sent.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

constexpr char kTwoNames[] = R"({"count":2,"results":[{"FileName":"one"},{"FileName":"two"}]})";

// The structure's size on the other architecture, which a host built for it
// would pass.
constexpr unsigned kOtherArchitectureSize = sizeof(void*) == 8 ? 48 : 80;
static_assert(sizeof(ZelvanFindExParams) == (sizeof(void*) == 8 ? 80 : 48));

struct SizeCase {
  const char* label;
  std::optional<unsigned> cbSize;  // none: a null pointer
};

const SizeCase kSizeCases[] = {
    {"NullParams", std::nullopt},
    {"Zero", 0},
    {"OneMemberShort", sizeof(ZelvanFindExParams) - sizeof(void*)},
    {"OneMemberMore", sizeof(ZelvanFindExParams) + sizeof(void*)},
    {"OtherArchitecture", kOtherArchitectureSize},
    {"AllBits", 0xFFFFFFFF},
};

class WrongSize : public SearchTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(WrongSize, GivesInvalidSizeWithNothingSent) {
  ScriptedPeer peer({.reply = kTwoNames});
  ResultCapture capture;
  ZelvanFindExParams params = FindExParams(CapturingSlots(capture, u"query"));
  if (GetParam().cbSize) params.cbSize = *GetParam().cbSize;
  EXPECT_EQ(CallFindEx(Library().module(), GetParam().cbSize ? &params : nullptr), FIND_INVALID_SIZE);
  EXPECT_TRUE(capture.calls.empty());
  EXPECT_TRUE(peer.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, WrongSize, testing::ValuesIn(kSizeCases),
                         [](const testing::TestParamInfo<SizeCase>& info) { return info.param.label; });

// What one search sent, for holding one export's request against another's.
std::string SentRequest(const SearchEntry& entry, const SearchSlots& slots) {
  ScriptedPeer peer({.reply = kTwoNames});
  ResultCapture capture;
  SearchSlots capturing = slots;
  capturing.callback = &ResultCapture::Callback;
  capturing.userData = &capture;
  EXPECT_EQ(Library().Call(entry, capturing), FIND_OK) << EntryLabel(entry);
  const std::vector<RecordedRequest> requests = peer.Requests();
  EXPECT_EQ(requests.size(), 1u);
  return requests.empty() ? std::string() : requests[0].text;
}

// Lone surrogates, a pair, and characters the request escapes.
const char16_t kEveryUnit[] = {0x4E2D, 0xD83D, 0xDE00, 0xE9, u' ', u'"', u'\\', 0xDC00, u'x', 0xD800, 0};

struct RequestCase {
  const char* label;
  SearchSlots slots;
};

const RequestCase kRequestCases[] = {
    {"NullTexts", {}},
    {"EveryMember",
     {.queryStr = u"needle",
      .queryDir = u"C:\\data",
      .excludeDir = u"skip",
      .queryFilter = u"*.txt;*.md",
      .queryCount = 25,
      .queryFrom = static_cast<Slot>(static_cast<uint32_t>(-1)),
      .spaceOr = 1,
      .caseSensitive = 1,
      .includeFiles = 1}},
    {"OtherFlags", {.queryStr = u"two words", .queryCount = 0x7FFFFFFF, .wholeWords = 1, .includeDir = 1}},
    {"EveryUnit", {.queryStr = kEveryUnit, .queryFilter = kEveryUnit + 3}},
};

class SameRequest : public SearchTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(SameRequest, AsFindWForTheSameArguments) {
  const SearchSlots& slots = GetParam().slots;
  const std::string sent = SentRequest(kFindExW, slots);
  EXPECT_EQ(sent, SentRequest(kFindW, slots));
  EXPECT_FALSE(sent.empty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, SameRequest, testing::ValuesIn(kRequestCases),
                         [](const testing::TestParamInfo<RequestCase>& info) { return info.param.label; });

// Each way the application can answer, or not: FindExW's code and callback
// are FindW's.
struct AnswerCase {
  const char* label;
  std::optional<PeerScript> peer;  // none: nothing runs, nothing to start
  Slot timeout;
  int32_t result;
};

const AnswerCase kAnswerCases[] = {
    {"TwoNames", PeerScript{.reply = kTwoNames}, 5000, FIND_OK},
    {"TotalWithoutNames", PeerScript{.reply = R"({"count":5,"results":[]})"}, 5000, FIND_OK},
    {"NoReply", PeerScript{.neverReply = true}, 300, FIND_TIMEOUT},
    {"Refused", PeerScript{.reply = kTwoNames, .answer = 0}, 5000, FIND_SEND_FAILED},
    {"Unreadable", PeerScript{.reply = "{"}, 5000, FIND_FAILED},
    {"NotInstalled", std::nullopt, 5000, FIND_NOT_INSTALLED},
};

class SameAnswer : public SearchTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(SameAnswer, AsFindW) {
  const AnswerCase& c = GetParam();
  std::optional<ScriptedPeer> peer;
  if (c.peer) peer.emplace(*c.peer);
  std::vector<CallbackCall> calls[2];
  int32_t results[2];
  for (int i = 0; i < 2; ++i) {
    ResultCapture capture;
    capture.wide = true;
    results[i] = Library().Call(i ? kFindExW : kFindW, CapturingSlots(capture, u"query", c.timeout));
    calls[i] = capture.calls;
  }
  EXPECT_EQ(results[0], c.result);
  EXPECT_EQ(results[1], c.result);
  ASSERT_EQ(calls[1].size(), calls[0].size());
  for (size_t i = 0; i < calls[0].size(); ++i) {
    EXPECT_EQ(calls[1][i].itemsNull, calls[0][i].itemsNull);
    EXPECT_EQ(calls[1][i].total, calls[0][i].total);
    EXPECT_EQ(calls[1][i].wideNames, calls[0][i].wideNames);
    EXPECT_EQ(calls[1][i].threadId, GetCurrentThreadId());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SameAnswer, testing::ValuesIn(kAnswerCases),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.label; });

void __stdcall Faulting(void*, void**, int32_t, int32_t, int32_t) {
  RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
}

// The callback runs inside FindW's guard.
TEST_F(SearchTest, FindExWGuardsTheCallbackAsFindWDoes) {
  ScriptedPeer peer({.reply = kTwoNames});
  SearchSlots slots;
  slots.callback = &Faulting;
  EXPECT_EQ(Library().Call(kFindExW, slots), FIND_FAILED);
  ResultCapture capture;
  capture.wide = true;
  EXPECT_EQ(Library().Call(kFindExW, CapturingSlots(capture, u"query")), FIND_OK);
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].wideNames, (std::vector<std::u16string>{u"one", u"two"}));
}

// The whole 32 bits count: 70000 cut to 16 bits would be 4464 ms, short of
// the reply at 5 s (the third row shows that such a limit misses it), and
// 0xFFFFFFFF never runs out.
struct LimitCase {
  const char* label;
  uint32_t timeout;
  DWORD replyDelayMs;
  int32_t result;
};

const LimitCase kLimitCases[] = {
    {"Beyond16Bits", 70000, 5000, FIND_OK},
    {"NoLimit", 0xFFFFFFFF, 1000, FIND_OK},
    {"WhatSixteenBitsWouldLeave", 70000 - 65536, 5000, FIND_TIMEOUT},
};

class ThirtyTwoBitTimeout : public SearchTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(ThirtyTwoBitTimeout, WaitsForTheReply) {
  const LimitCase& c = GetParam();
  ScriptedPeer peer({.reply = kTwoNames, .replyDelayMs = c.replyDelayMs});
  ResultCapture capture;
  capture.wide = true;
  EXPECT_EQ(Library().Call(kFindExW, CapturingSlots(capture, u"query", c.timeout)), c.result);
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].itemCount, c.result == FIND_OK ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, ThirtyTwoBitTimeout, testing::ValuesIn(kLimitCases),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.label; });

}  // namespace
}  // namespace zelvan::test
