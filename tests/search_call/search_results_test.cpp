// Result codes and callback arguments for every way the application can
// answer, driven through the exports against the scripted peer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

std::string TenOfFifty() {
  std::string reply = "{\"count\":50,\"results\":[";
  for (int i = 0; i < 10; ++i) reply += std::string(i ? "," : "") + "{\"FileName\":\"file" + std::to_string(i) + "\"}";
  return reply + "]}";
}

std::vector<std::string> TenNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back("file" + std::to_string(i));
  return names;
}

struct Outcome {
  bool called = false;
  bool itemsNull = true;
  int32_t total = 0;
  std::vector<std::string> names;
};

struct ReplyCase {
  const char* label;
  PeerScript script;
  uint32_t timeoutSlot;
  int32_t result;
  Outcome callback;  // the names as ASCII, whichever form the entry hands over
  DWORD minMs = 0, maxMs = 5000;
  SearchEntry entry = kFindA;
};

const Outcome kNoCallback{};
const Outcome kNoFiles{true, true, 0, {}};

const ReplyCase kReplyCases[] = {
    {"TwoNamesInReplyOrder",
     {.reply = R"({"count":2,"results":[{"FileName":"C:\\docs\\b.txt"},{"FileName":"a.txt"}]})"},
     2000,
     0,
     {true, false, 2, {"C:\\docs\\b.txt", "a.txt"}}},
    {"TenNamesOfFifty", {.reply = TenOfFifty()}, 2000, 0, {true, false, 50, TenNames()}},
    {"TotalWithEmptyList", {.reply = R"({"count":5,"results":[]})"}, 2000, 0, {true, true, 5, {}}},
    {"EmptyNameIsEmptyText", {.reply = R"({"count":1,"results":[{"FileName":""}]})"}, 2000, 0, {true, false, 1, {""}}},
    {"ZeroTotalMeansNoFiles", {.reply = R"({"count":0,"results":[{"FileName":"x"}]})"}, 2000, 0, kNoFiles},
    {"EmptyPayloadMeansNoFiles", {.reply = ""}, 2000, 0, kNoFiles},
    {"SecondReplyIgnored",
     {.reply = R"({"count":1,"results":[{"FileName":"once"}]})", .replies = 2},
     2000,
     0,
     {true, false, 1, {"once"}}},
    {"UnreadableReplyFails", {.reply = "{"}, 2000, 99, kNoCallback},
    {"AnsweredZeroIsNotDelivered", {.reply = "{}", .answer = 0}, 2000, 3, kNoCallback},
    {"AckAfterSendLimitIsNotDelivered", {.neverReply = true, .ackDelayMs = 1500}, 5000, 3, kNoCallback, 900, 3000},
    {"SilenceTimesOut", {.neverReply = true}, 200, 1, kNoFiles, 150, 2000},
    // Counted from the acknowledgement, the limit would still be running when
    // the reply comes.
    {"LateAckTimesOutRightAfterSend",
     {.reply = R"({"count":1,"results":[{"FileName":"late"}]})", .ackDelayMs = 800, .replyDelayMs = 100},
     300,
     1,
     kNoFiles,
     700,
     1600},
    {"TimeoutReadFromLow16Bits", {.neverReply = true}, 65536 + 100, 1, kNoFiles, 80, 2000},
    // 0x012C is 300 ms; its low byte alone would be 44 ms.
    {"TimeoutKeepsBothLowBytes", {.neverReply = true}, 0xABCD012C, 1, kNoFiles, 250, 2000},
    {"ZeroTimeout", {.neverReply = true}, 0, 1, kNoFiles, 0, 1000},
    {"ReplyAfterTimeoutTooLate",
     {.reply = R"({"count":1,"results":[{"FileName":"late"}]})", .replyDelayMs = 1000},
     200,
     1,
     kNoFiles,
     150},
    // Unquoted member names run to the colon as they stand; read for FindW,
    // whose callback takes the reply's own array of names.
    {"BlankBeforeTheColonBelongsToTheName",
     {.reply = R"({count :3,"results":[{"FileName":"a"}]})"},
     2000,
     0,
     kNoFiles,
     0,
     5000,
     kFindW},
    {"BracketsBelongToTheName",
     {.reply = R"({"count":1,"results":[{"FileName":"a.txt"}], x[1]:2})"},
     2000,
     0,
     {true, false, 1, {"a.txt"}},
     0,
     5000,
     kFindW},
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.label << " through " << c.entry.name; }

class ReplyTest : public SearchTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, ResultAndCallback) {
  const ReplyCase& c = GetParam();
  ScriptedPeer peer(c.script);
  const TextArgument query(c.entry.form, "query");
  ResultCapture capture;
  const SearchSlots slots = CapturingSlots(capture, query.get(), c.timeoutSlot);
  capture.wide = WideNames(c.entry, slots);

  const DWORD start = GetTickCount();
  const int32_t result = Library().Call(c.entry, slots);
  const DWORD elapsed = Since(start);

  EXPECT_EQ(result, c.result);
  EXPECT_GE(elapsed, c.minMs);
  EXPECT_LT(elapsed, c.maxMs);
  EXPECT_EQ(peer.Requests().size(), 1u);
  if (!c.callback.called) {
    EXPECT_TRUE(capture.calls.empty());
    return;
  }
  ASSERT_EQ(capture.calls.size(), 1u);
  const CallbackCall& call = capture.calls[0];
  EXPECT_EQ(call.itemsNull, c.callback.itemsNull);
  EXPECT_EQ(call.itemCount, static_cast<int32_t>(c.callback.names.size()));
  EXPECT_EQ(call.total, c.callback.total);
  EXPECT_EQ(call.reserved, 0);
  EXPECT_EQ(call.AsciiNames(), c.callback.names);
  EXPECT_EQ(call.threadId, GetCurrentThreadId());
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyTest, testing::ValuesIn(kReplyCases),
                         [](const testing::TestParamInfo<ReplyCase>& test) { return test.param.label; });

// Every export, by name and by ordinal, delivers the same two names in the
// text form it promises.
class EntryTest : public SearchTest, public testing::WithParamInterface<SearchEntry> {};

TEST_P(EntryTest, DeliversNamesInItsTextForm) {
  const SearchEntry& entry = GetParam();
  ScriptedPeer peer({.reply = R"({"count":2,"results":[{"FileName":"first"},{"FileName":"second"}]})"});
  const TextArgument query(entry.form, "query");
  ResultCapture capture;
  SearchSlots slots;
  slots.queryStr = query.get();
  slots.callback = &ResultCapture::Callback;
  slots.userData = &capture;
  slots.wideResults = entry.form == TextForm::Counted ? 1 : 0;
  capture.wide = WideNames(entry, slots);

  EXPECT_EQ(Library().Call(entry, slots), 0);
  ASSERT_EQ(capture.calls.size(), 1u);
  const CallbackCall& call = capture.calls[0];
  EXPECT_EQ(call.itemCount, 2);
  EXPECT_EQ(call.total, 2);
  if (capture.wide) {
    EXPECT_EQ(call.wideNames, (std::vector<std::u16string>{u"first", u"second"}));
  } else {
    EXPECT_EQ(call.ansiNames, (std::vector<std::string>{"first", "second"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, EntryTest, testing::ValuesIn(AllSearchEntries()),
                         [](const testing::TestParamInfo<SearchEntry>& test) { return EntryLabel(test.param); });

}  // namespace
}  // namespace zelvan::test
