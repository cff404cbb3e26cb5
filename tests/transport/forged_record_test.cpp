// kCommDataMessage names, in wParam, a record an endpoint posted to itself. Any
// program on the desktop can post that message with any number there: a key
// that is no outstanding record of the receiver must deliver nothing, free
// nothing and leave every other endpoint's record alone, whoever posts it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/support/test_paths.h"
#include "tests/support/test_process.h"
#include "tests/transport/transport_support.h"
#include "transport/endpoint.h"

namespace zelvan::test {
namespace {

enum class Poster { kThisThread, kOtherProcess };

enum class Key { kZero, kOne, kDeadBeef, kLow32BitsSet, kNotHeap, kOtherEndpointsQueued, kAlreadyHandled };

// A forged key: a number that never was a record, or a real record that is
// not the receiver's to take.
struct KeyCase {
  const char* label;
  Key key;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.label; }
void PrintTo(Poster poster, std::ostream* os) {
  *os << (poster == Poster::kThisThread ? "this thread" : "another process");
}

const KeyCase kKeys[] = {{"Zero", Key::kZero},
                         {"One", Key::kOne},
                         {"DeadBeef", Key::kDeadBeef},
                         {"Low32BitsSet", Key::kLow32BitsSet},
                         {"NotHeap", Key::kNotHeap},
                         {"OtherEndpointsQueued", Key::kOtherEndpointsQueued},
                         {"AlreadyHandled", Key::kAlreadyHandled}};

WPARAM QueuedKey(Endpoint& endpoint) {
  MSG queued{};
  EXPECT_TRUE(PeekMessageA(&queued, endpoint.Handle(), kCommDataMessage, kCommDataMessage, PM_NOREMOVE));
  return queued.wParam;
}

class ForgedRecordTest : public testing::TestWithParam<std::tuple<Poster, KeyCase>> {};

TEST_P(ForgedRecordTest, DeliversNothingAndLeavesRecordsAlone) {
  const auto [poster, keyCase] = GetParam();
  std::vector<Bytes> targetReceived, holderReceived;
  Endpoint target, holder, sender;
  target.SetName(UniqueName("Target"));
  holder.SetName(UniqueName("Holder"));
  target.onData = [&](Endpoint&, std::string, Bytes buf) { targetReceived.push_back(std::move(buf)); };
  holder.onData = [&](Endpoint&, std::string, Bytes buf) { holderReceived.push_back(std::move(buf)); };
  // Real records to forge with: another endpoint's, still queued, and one
  // the target has already handled and freed.
  ASSERT_TRUE(sender.SendText(holder.Name(), "held"));
  const WPARAM held = QueuedKey(holder);
  ASSERT_TRUE(sender.SendText(target.Name(), "handled"));
  const WPARAM handled = QueuedKey(target);
  ASSERT_EQ(PumpQueued(target), 1);

  static int notHeap = 0;
  // In the order of Key.
  const WPARAM keys[] = {0, 1, 0xDEADBEEF, 0xFFFFFFFF, reinterpret_cast<WPARAM>(&notHeap), held, handled};
  const WPARAM forged = keys[static_cast<int>(keyCase.key)];
  if (poster == Poster::kThisThread) {
    ASSERT_TRUE(PostMessageA(target.Handle(), kCommDataMessage, forged, 0));
  } else {
    ChildProcess hostile(
        BinDir() + "transport_peer.exe",
        "post " + std::to_string(reinterpret_cast<uintptr_t>(target.Handle())) + " " + std::to_string(forged));
    ASSERT_EQ(hostile.Wait(20000), 0u);
  }

  // The forged message did arrive: only the endpoint kept it from delivering.
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, target.Handle(), kCommDataMessage, kCommDataMessage, PM_REMOVE));
  EXPECT_EQ(msg.wParam, forged);
  EXPECT_FALSE(target.Dispatch(msg));
  EXPECT_EQ(PumpQueued(target), 0);
  EXPECT_EQ(targetReceived, std::vector<Bytes>{BytesOf("handled")});
  EXPECT_EQ(PumpQueued(holder), 1);
  EXPECT_EQ(holderReceived, std::vector<Bytes>{BytesOf("held")});
}

INSTANTIATE_TEST_SUITE_P(Posts, ForgedRecordTest,
                         testing::Combine(testing::Values(Poster::kThisThread, Poster::kOtherProcess),
                                          testing::ValuesIn(kKeys)),
                         [](const testing::TestParamInfo<std::tuple<Poster, KeyCase>>& test) {
                           const bool here = std::get<0>(test.param) == Poster::kThisThread;
                           return std::string(here ? "ThisThread_" : "OtherProcess_") + std::get<1>(test.param).label;
                         });

}  // namespace
}  // namespace zelvan::test
