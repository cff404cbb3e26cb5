// zelvanlib.hpp against the scripted peer: the options reach the request, the
// names come back whole, any callable serves, and an exception thrown inside
// the callback reaches the caller, not the library.
#include "zelvanlib.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/search_call/request_text.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

using namespace std::chrono_literals;
using zelvanlib::FindResult;

const char kTwoOfFive[] = R"({"count":5,"results":[{"FileName":"C:\\docs\\\u4e2d.txt"},{"FileName":"\ud83d\ude00"}]})";
const std::vector<std::wstring> kTwoNames = {L"C:\\docs\\\u4e2d.txt", L"\U0001F600"};

// The names a callable saw, copied.
struct Seen {
  int calls = 0;
  int total = -1;
  std::vector<std::wstring> names;
  void Take(const zelvanlib::Names& delivered, int reported) {
    ++calls;
    total = reported;
    for (std::wstring_view name : delivered) names.emplace_back(name);
  }
};

class CppHeaderTest : public SearchTest {};

TEST_F(CppHeaderTest, RunCollectsNamesTotalAndResult) {
  ScriptedPeer peer(Replying(kTwoOfFive));
  const zelvanlib::Found found = zelvanlib::Search(L"query").Timeout(10s).Run();
  EXPECT_EQ(found.result, FindResult::kOk);
  EXPECT_TRUE(zelvanlib::Answered(found.result));
  EXPECT_EQ(found.total, 5);
  EXPECT_EQ(found.names, kTwoNames);
}

TEST_F(CppHeaderTest, NamedOptionsReachTheRequest) {
  struct OptionsCase {
    const char* what;
    zelvanlib::Search search;
    ExpectedRequest request;
  };
  ExpectedRequest defaults;
  defaults.queryStr = "words";
  defaults.queryCount = 1000;
  defaults.includeFiles = true;
  // Letters only besides the backslash, which the request escapes as JSON
  // does; its other escapes are not this header's affair.
  ExpectedRequest every = defaults;
  every.queryDir = "top\\\\dir";
  every.excludeDir = "top\\\\dir\\\\skip";
  every.queryFilter = "filter";
  every.queryCount = 7;
  every.queryFrom = 3;
  every.spaceOr = every.wholeWords = every.caseSensitive = every.includeDir = true;
  every.includeFiles = false;
  const OptionsCase cases[] = {
      {"defaults", zelvanlib::Search(L"words"), defaults},
      {"every option",
       zelvanlib::Search()
           .Query(L"words")
           .Dir(L"top\\dir")
           .Exclude(L"top\\dir\\skip")
           .Filter(L"filter")
           .Count(7)
           .From(3)
           .AnyWord()
           .WholeWords()
           .CaseSensitive()
           .IncludeDirs()
           .IncludeFiles(false),
       every},
  };
  for (const OptionsCase& c : cases) {
    ScriptedPeer peer(Replying(R"({"count":0,"results":[]})"));
    EXPECT_EQ(c.search.Run().result, FindResult::kOk) << c.what;
    const std::vector<RecordedRequest> requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u) << c.what;
    EXPECT_EQ(requests[0].text, RequestText(c.request)) << c.what;
  }
}

void TakeIntoSeen(Seen& seen, const zelvanlib::Names& names, int total) { seen.Take(names, total); }

Seen* freeFunctionSeen = nullptr;
void FreeFunction(const zelvanlib::Names& names, int total) { freeFunctionSeen->Take(names, total); }

struct Functor {
  Seen* seen;
  void operator()(const zelvanlib::Names& names, int total) const { seen->Take(names, total); }
};

TEST_F(CppHeaderTest, AnyCallableReceivesTheNamesOnce) {
  ScriptedPeer peer(Replying(kTwoOfFive));
  const zelvanlib::Search search = zelvanlib::Search(L"query").Timeout(10s);
  Seen byLambda, byFunction, byPointer, byFunctor, byStdFunction, byBind;
  freeFunctionSeen = &byFunction;
  EXPECT_EQ(search.Run([&](const zelvanlib::Names& names, int total) { byLambda.Take(names, total); }),
            FindResult::kOk);
  EXPECT_EQ(search.Run(FreeFunction), FindResult::kOk);
  freeFunctionSeen = &byPointer;
  EXPECT_EQ(search.Run(&FreeFunction), FindResult::kOk);
  const Functor functor{&byFunctor};
  EXPECT_EQ(search.Run(functor), FindResult::kOk);
  std::function<void(const zelvanlib::Names&, int)> function = [&](const zelvanlib::Names& names, int total) {
    byStdFunction.Take(names, total);
  };
  EXPECT_EQ(search.Run(function), FindResult::kOk);
  using std::placeholders::_1, std::placeholders::_2;
  EXPECT_EQ(search.Run(std::bind(TakeIntoSeen, std::ref(byBind), _1, _2)), FindResult::kOk);
  for (const Seen* seen : {&byLambda, &byFunction, &byPointer, &byFunctor, &byStdFunction, &byBind}) {
    EXPECT_EQ(seen->calls, 1);
    EXPECT_EQ(seen->total, 5);
    EXPECT_EQ(seen->names, kTwoNames);
  }
}

struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown inside the callback, which the library's frames call: a GCC
// exception that unwound through them would end a 32-bit process.
TEST_F(CppHeaderTest, AnExceptionOfTheCallableIsThrownInTheCallersFrame) {
  ScriptedPeer peer(Replying(kTwoOfFive));
  const zelvanlib::Search search = zelvanlib::Search(L"query").Timeout(10s);
  int calls = 0;
  try {
    search.Run([&](const zelvanlib::Names&, int) {
      ++calls;
      throw HostError("from the callable");
    });
    ADD_FAILURE() << "nothing was thrown";
  } catch (const HostError& e) {
    EXPECT_STREQ(e.what(), "from the callable");
  }
  EXPECT_EQ(calls, 1);
  // The search ended cleanly: the next one works.
  EXPECT_EQ(search.Run().names, kTwoNames);
}

TEST_F(CppHeaderTest, TimeOutCallsWithNoNames) {
  ScriptedPeer peer(Silent());
  Seen seen;
  EXPECT_EQ(zelvanlib::Search(L"query").Timeout(200ms).Run(
                [&](const zelvanlib::Names& names, int total) { seen.Take(names, total); }),
            FindResult::kTimeout);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.total, 0);
  EXPECT_TRUE(seen.names.empty());
  EXPECT_FALSE(zelvanlib::Answered(FindResult::kTimeout));
}

// Each limit waits for a reply that comes after a second, where its low 16
// or 32 bits alone would be 100 ms: 65636 ms fits the 32-bit time-out whole,
// 2^32 + 100 ms is cut to the wait without limit.
TEST_F(CppHeaderTest, ALongerTimeoutIsCutNotWrapped) {
  ScriptedPeer peer(Replying(kTwoOfFive, 1000));
  for (const std::chrono::milliseconds limit : {65636ms, std::chrono::milliseconds((1LL << 32) + 100)}) {
    const zelvanlib::Found found = zelvanlib::Search(L"query").Timeout(limit).Run();
    EXPECT_EQ(found.result, FindResult::kOk) << limit.count() << " ms";
    EXPECT_EQ(found.names, kTwoNames) << limit.count() << " ms";
  }
}

TEST_F(CppHeaderTest, NoApplicationMeansNoCall) {
  int calls = 0;
  const FindResult result = zelvanlib::Search(L"query").Timeout(1s).Run([&](const zelvanlib::Names&, int) { ++calls; });
  EXPECT_FALSE(zelvanlib::Answered(result)) << static_cast<int>(result);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace zelvan::test
