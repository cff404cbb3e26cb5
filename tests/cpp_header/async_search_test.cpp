// zelvanlib.hpp's searches on threads of their own, against the scripted
// peer: Start hands back the names, Cancel and destruction end a search that
// waits, the callable's exception reaches Get, and the latest-wins helper
// delivers only the last of a burst of queries and leaves nothing running.
#include "zelvanlib.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/search_call/request_text.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"
#include "tests/support/process_resources.h"

namespace zelvan::test {
namespace {

using namespace std::chrono_literals;
using zelvanlib::FindResult;

const char kTwoOfFive[] = R"({"count":5,"results":[{"FileName":"C:\\docs\\a.txt"},{"FileName":"C:\\docs\\b.txt"}]})";
const std::vector<std::wstring> kTwoNames = {L"C:\\docs\\a.txt", L"C:\\docs\\b.txt"};
// One name: the title of the search's own window, which tells the replies apart.
const char kEchoReply[] = R"({"count":1,"results":[{"FileName":"%REQUESTER%"}]})";

// Without a cancel, these searches would wait this long for the reply.
constexpr auto kLongWait = 60s;
// A cancelled search ends at once; a loaded Wine may take this long to run
// the threads that see it. Far below kLongWait, so that a search that missed
// the cancel and waited for its time-out fails.
constexpr DWORD kCancelEndsWithinMs = 5000;

// Whether the peer has had count requests: from then on the last search
// waits for the reply.
bool RequestsArrived(const ScriptedPeer& peer, size_t count = 1) {
  const DWORD start = GetTickCount();
  while (peer.Requests().size() < count) {
    if (Since(start) > kProgramShowsWithinMs) return false;
    Sleep(5);
  }
  return true;
}

struct Calls {
  std::mutex mutex;
  int count = 0;
  DWORD thread = 0;
  std::vector<std::wstring> names;
  void Take(const zelvanlib::Names& seen) {
    const std::lock_guard<std::mutex> lock(mutex);
    ++count;
    thread = GetCurrentThreadId();
    names.assign(seen.begin(), seen.end());
  }
};

class AsyncSearchTest : public SearchTest {};

TEST_F(AsyncSearchTest, StartReturnsAtOnceAndGetHandsOverTheNames) {
  // The reply comes late enough that Start cannot have waited for it.
  ScriptedPeer peer(Replying(kTwoOfFive, 300));
  zelvanlib::PendingSearch pending = zelvanlib::Search(L"query").Timeout(10s).Start();
  EXPECT_FALSE(pending.IsDone());
  const zelvanlib::Found found = pending.Get();
  EXPECT_TRUE(pending.IsDone());
  EXPECT_EQ(found.result, FindResult::kOk);
  EXPECT_EQ(found.total, 5);
  EXPECT_EQ(found.names, kTwoNames);
  EXPECT_THROW(pending.Get(), std::logic_error) << "the Found is handed over once";
}

TEST_F(AsyncSearchTest, StartWithACallableCallsItOnTheSearchsThread) {
  ScriptedPeer peer(Replying(kTwoOfFive));
  Calls calls;
  const zelvanlib::Found found = zelvanlib::Search(L"query")
                                     .Timeout(10s)
                                     .Start([&](const zelvanlib::Names& names, int) { calls.Take(names); })
                                     .Get();
  EXPECT_EQ(found.result, FindResult::kOk);
  EXPECT_EQ(found.total, 5);
  EXPECT_TRUE(found.names.empty()) << "the names went to the callable";
  EXPECT_EQ(calls.count, 1);
  EXPECT_EQ(calls.names, kTwoNames);
  EXPECT_NE(calls.thread, GetCurrentThreadId());
}

// Both ways a host cancels, each while the search waits for a reply that
// never comes: kCancelled soon, and the callable never called.
TEST_F(AsyncSearchTest, ACancelDuringTheWaitEndsTheSearchSoonWithNoNames) {
  struct Ended {
    FindResult result;
    DWORD afterCancelMs;
  };
  struct CancelCase {
    const char* what;
    Ended (*cancel)(const ScriptedPeer& peer, const zelvanlib::Search& search, Calls& calls);
  };
  const CancelCase cases[] = {
      {"PendingSearch::Cancel, then Get",
       [](const ScriptedPeer& peer, const zelvanlib::Search& search, Calls& calls) -> Ended {
         zelvanlib::PendingSearch pending =
             search.Start([&](const zelvanlib::Names& names, int) { calls.Take(names); });
         if (!RequestsArrived(peer)) ADD_FAILURE() << "the request did not arrive";
         const DWORD cancelled = GetTickCount();
         pending.Cancel();
         const FindResult result = pending.Get().result;
         return {result, Since(cancelled)};
       }},
      {"Run with a token that another thread cancels",
       [](const ScriptedPeer& peer, const zelvanlib::Search& search, Calls& calls) -> Ended {
         const zelvanlib::CancelToken token;
         DWORD cancelled = 0;
         std::thread canceller([&] {
           if (!RequestsArrived(peer)) ADD_FAILURE() << "the request did not arrive";
           cancelled = GetTickCount();
           token.Cancel();
         });
         const FindResult result = search.Run([&](const zelvanlib::Names& names, int) { calls.Take(names); }, token);
         const DWORD returned = GetTickCount();
         canceller.join();
         return {result, returned - cancelled};
       }},
  };
  for (const CancelCase& c : cases) {
    ScriptedPeer peer(Silent());
    Calls calls;
    const Ended ended = c.cancel(peer, zelvanlib::Search(L"query").Timeout(kLongWait), calls);
    EXPECT_EQ(ended.result, FindResult::kCancelled) << c.what;
    EXPECT_FALSE(zelvanlib::Answered(ended.result)) << c.what;
    EXPECT_LT(ended.afterCancelMs, kCancelEndsWithinMs) << c.what;
    EXPECT_EQ(calls.count, 0) << c.what;
  }
}

// Destroying a PendingSearch, or assigning another to it, cancels its search
// and joins its thread: the process is back to its threads at once.
TEST_F(AsyncSearchTest, LettingGoOfAPendingSearchCancelsItAndJoinsItsThread) {
  struct LetGoCase {
    const char* what;
    void (*letGo)(std::optional<zelvanlib::PendingSearch>& pending);
  };
  const LetGoCase cases[] = {
      {"destroyed", [](std::optional<zelvanlib::PendingSearch>& pending) { pending.reset(); }},
      {"assigned to", [](std::optional<zelvanlib::PendingSearch>& pending) { *pending = zelvanlib::PendingSearch(); }},
  };
  ScriptedPeer peer(Silent());
  const zelvanlib::Search search = zelvanlib::Search(L"query").Timeout(kLongWait);
  size_t requests = 0;
  {
    // What the runtime and Wine set up on a first thread or window stays.
    const zelvanlib::PendingSearch warmUp = search.Start();
    ASSERT_TRUE(RequestsArrived(peer, ++requests));
  }
  for (const LetGoCase& c : cases) {
    const size_t threadsBefore = OwnThreads();
    std::optional<zelvanlib::PendingSearch> pending = search.Start();
    ASSERT_TRUE(RequestsArrived(peer, ++requests)) << c.what << ": the request did not arrive";
    EXPECT_GT(OwnThreads(), threadsBefore) << c.what << ": the count does not see the search's thread";
    const DWORD letGo = GetTickCount();
    c.letGo(pending);
    EXPECT_LT(Since(letGo), kCancelEndsWithinMs) << c.what;
    EXPECT_EQ(OwnThreads(), threadsBefore) << c.what;
  }
}

struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST_F(AsyncSearchTest, GetThrowsWhatTheCallableThrew) {
  ScriptedPeer peer(Replying(kTwoOfFive));
  const zelvanlib::Search search = zelvanlib::Search(L"query").Timeout(10s);
  zelvanlib::PendingSearch pending =
      search.Start([](const zelvanlib::Names&, int) { throw HostError("on its thread"); });
  try {
    pending.Get();
    ADD_FAILURE() << "nothing was thrown";
  } catch (const HostError& e) {
    EXPECT_STREQ(e.what(), "on its thread");
  }
  // The search ended cleanly: the next one works.
  EXPECT_EQ(search.Start().Get().names, kTwoNames);
}

// Whether the process is down to threads within ms: a search's thread ends
// with its search.
bool ThreadsFallTo(size_t threads, DWORD ms) {
  const DWORD start = GetTickCount();
  while (OwnThreads() > threads) {
    if (Since(start) > ms) return false;
    Sleep(5);
  }
  return true;
}

// Against a peer that never answers, a search that is not cancelled waits
// kLongWait: its thread would stay.
TEST_F(AsyncSearchTest, EachStartOfLatestSearchCancelsTheSearchBeforeIt) {
  ScriptedPeer peer(Silent());
  const zelvanlib::Search search = zelvanlib::Search(L"query").Timeout(kLongWait);
  const size_t threadsBefore = OwnThreads();
  int calls = 0;
  zelvanlib::LatestSearch latest([&](zelvanlib::LatestSearch::Delivery) { ++calls; });
  latest.Start(search);
  ASSERT_TRUE(RequestsArrived(peer, 1));
  latest.Start(search);
  ASSERT_TRUE(RequestsArrived(peer, 2));
  EXPECT_TRUE(ThreadsFallTo(threadsBefore + 1, kCancelEndsWithinMs)) << "the first search still runs";
  latest.Cancel();
  EXPECT_TRUE(ThreadsFallTo(threadsBefore, kCancelEndsWithinMs)) << "Cancel left the search running";
  EXPECT_EQ(calls, 0) << "a cancelled search reached the handler";
}

// What a handler of LatestSearch received, and on which thread.
struct Delivered {
  DWORD thread;
  zelvanlib::LatestSearch::Delivery delivery;
};

// Deliveries under a lock, with a wait for the first.
class Deliveries {
 public:
  void Add(zelvanlib::LatestSearch::Delivery delivery) {
    const std::lock_guard<std::mutex> lock(mutex_);
    all_.push_back({GetCurrentThreadId(), std::move(delivery)});
    arrived_.notify_all();
  }
  bool WaitForOne(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return !all_.empty(); });
  }
  std::vector<Delivered> All() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return all_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Delivered> all_;
};

std::string KeyQuery(int round, int key) { return "r" + std::to_string(round) + "k" + std::to_string(key); }

constexpr int kKeystrokes = 20;
constexpr DWORD kKeystrokeGapMs = 30;
// Each reply comes this long after its request: far later than the next
// keystroke, so every query but the last is overtaken before its names come.
constexpr DWORD kEchoDelayMs = 2000;

struct Burst {
  std::uint64_t lastQuery = 0;
  std::vector<Delivered> delivered;
};

// One burst of typing into a fresh LatestSearch, which is gone when this
// returns.
Burst TypeABurst(int round) {
  Burst burst;
  Deliveries deliveries;
  {
    zelvanlib::LatestSearch latest(
        [&](zelvanlib::LatestSearch::Delivery delivery) { deliveries.Add(std::move(delivery)); });
    for (int key = 0; key < kKeystrokes; ++key) {
      const std::string query = KeyQuery(round, key);
      burst.lastQuery = latest.Start(zelvanlib::Search(std::wstring(query.begin(), query.end())).Timeout(30s));
      Sleep(kKeystrokeGapMs);
    }
    EXPECT_TRUE(deliveries.WaitForOne(std::chrono::milliseconds(kEchoDelayMs + 20000))) << "round " << round;
  }
  burst.delivered = deliveries.All();
  return burst;
}

struct Resources {
  size_t handles = OwnHandles();
  size_t threads = OwnThreads();
  size_t windows = OwnWindows();
};

TEST_F(AsyncSearchTest, TwentyKeystrokesThroughLatestSearchDeliverOnlyTheLastQuerysNames) {
  ScriptedPeer peer(Replying(kEchoReply, kEchoDelayMs));
  // The first round meets what the runtime and Wine set up once, on first
  // use (thread and window bookkeeping, the library's window class): from
  // then on each search's thread, window and event are its own and gone with
  // it, so a second round ends on the very counts it began with, and a leak
  // of any of them, even for one search in twenty, shows.
  TypeABurst(0);
  const Resources before;
  const Burst burst = TypeABurst(1);
  const Resources after;

  ASSERT_EQ(burst.delivered.size(), 1u);
  EXPECT_EQ(burst.delivered[0].delivery.query, burst.lastQuery);
  const zelvanlib::Found& found = burst.delivered[0].delivery.found;
  EXPECT_EQ(found.result, FindResult::kOk);
  ExpectedRequest last;
  last.queryStr = KeyQuery(1, kKeystrokes - 1);
  last.queryCount = 1000;
  last.includeFiles = true;
  std::optional<std::string> lastTitle;
  for (const RecordedRequest& request : peer.Requests()) {
    if (request.text == RequestText(last)) lastTitle = request.requesterTitle;
  }
  ASSERT_TRUE(lastTitle) << "the last query was not sent";
  EXPECT_EQ(found.names, std::vector<std::wstring>{std::wstring(lastTitle->begin(), lastTitle->end())});
  EXPECT_NE(burst.delivered[0].thread, GetCurrentThreadId()) << "the handler runs on the search's thread";

  EXPECT_GT(before.handles, 0u);
  EXPECT_EQ(after.handles, before.handles);
  EXPECT_EQ(after.threads, before.threads);
  EXPECT_EQ(after.windows, before.windows);
}

}  // namespace
}  // namespace zelvan::test
