// Endpoints made, used and destroyed on many threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "tests/transport/transport_support.h"
#include "transport/code_page_encoding.h"
#include "transport/endpoint.h"

namespace zelvan::test {
namespace {

BOOL CALLBACK CountOurs(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (process == GetCurrentProcessId() && std::string(className) == "TPUtilWindow") ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int WindowsLeft() {
  int count = 0;
  EnumWindows(&CountOurs, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Each thread sends one payload through each of its 250 pairs; a payload that
// reaches the wrong endpoint, comes from the wrong sender, arrives twice or is
// lost counts as a fault.
TEST(CommunicatorStressTest, ManyThreadsMakeAndDropEndpoints) {
  constexpr int kThreads = 8, kPairs = 250;
  {
    Endpoint probe;
    ASSERT_EQ(WindowsLeft(), 1);  // the count sees a live endpoint
  }
  std::atomic<int> faults{0}, delivered{0};
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kPairs; ++i) {
        Endpoint sender, receiver;
        sender.SetName(UniqueName("S"));
        receiver.SetName(UniqueName("R"));
        const std::string payload = std::to_string(t) + ":" + std::to_string(i);
        int got = 0;
        receiver.onData = [&](Endpoint&, std::string from, Bytes buf) {
          ++got;
          if (from != sender.Name() || AnsiDefault().BytesToText(buf) != payload) ++faults;
        };
        const bool sent = sender.SendText(receiver.Name(), payload);
        const bool arrived = PumpUntil(
            receiver, [&] { return got > 0; }, 20000);
        PumpQueued(receiver);  // a second delivery would show here
        if (!sent || !arrived || got != 1) {
          ++faults;
          break;  // one fault is enough to fail; do not wait out the others
        }
        ++delivered;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(delivered.load(), kThreads * kPairs);
  EXPECT_EQ(WindowsLeft(), 0);
}

}  // namespace
}  // namespace zelvan::test
