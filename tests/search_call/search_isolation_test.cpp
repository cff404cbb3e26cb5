// What a search leaves alone and what it takes: payloads from other
// processes, messages sent in place of its own posts, and the host's process
// after a failing callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "contract/search_application.h"
#include "tests/search_call/foreign_module.h"
#include "tests/search_call/msvc_throw.h"
#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"
#include "tests/support/import_patch.h"

namespace zelvan::test {
namespace {

const char kOneName[] = R"({"count":1,"results":[{"FileName":"real"}]})";

SearchSlots WithCapture(ResultCapture& capture) { return CapturingSlots(capture, "query", 3000); }

TEST_F(SearchTest, EachCallHasItsOwnName) {
  ScriptedPeer peer({.reply = kOneName});
  for (int i = 0; i < 2; ++i) {
    ResultCapture capture;
    EXPECT_EQ(Library().Call(kFindA, WithCapture(capture)), 0);
  }
  const std::vector<RecordedRequest> requests = peer.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].requesterTitle, requests[1].requesterTitle);
  for (const RecordedRequest& request : requests) {
    std::string expected = "T";
    expected += std::to_string(GetCurrentProcessId()) + std::to_string(request.requesterWindow);
    EXPECT_EQ(request.requesterTitle, expected);
  }
}

// Payloads from a third process, sent from a window of its own before the
// application replies: a frame with another tag is acknowledged and the
// application's reply still taken; a tagged payload is the reply, being the
// first one.
struct StrangerCase {
  const char* label;
  uint32_t tag;
  std::vector<std::string> names;
};

const StrangerCase kStrangers[] = {
    {"OtherTagIsAcknowledged", 0x00FF99FE, {"real"}},
    {"FirstPayloadIsTheReply", kCommDataTag, {"stranger"}},
};

class StrangerTest : public SearchTest, public testing::WithParamInterface<StrangerCase> {};

TEST_P(StrangerTest, BeforeTheReply) {
  const StrangerCase& c = GetParam();
  ScriptedPeer peer(
      {.reply = kOneName, .stranger = R"({"count":1,"results":[{"FileName":"stranger"}]})", .strangerTag = c.tag});
  ResultCapture capture;
  // Long enough for a process to start under a loaded Wine; the first
  // payload ends the wait well before.
  EXPECT_EQ(Library().Call(kFindA, CapturingSlots(capture, "query", 30000)), 0);
  // The peer records the answer once the stranger has ended, which can be
  // after the search.
  for (const DWORD start = GetTickCount(); peer.StrangerAnswers().empty() && Since(start) < 20000;) Sleep(20);
  EXPECT_EQ(peer.StrangerAnswers(), std::vector<int>{1});
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].ansiNames, c.names);
}

INSTANTIATE_TEST_SUITE_P(Strangers, StrangerTest, testing::ValuesIn(kStrangers),
                         [](const testing::TestParamInfo<StrangerCase>& test) { return test.param.label; });

// Another thread sends (rather than posts) kCommDataMessage with the key of the
// reply's record while that record is still queued: a hook sees the posted
// message as the wait removes it, has the other thread send its copy and
// handles that send before the wait dispatches. The sent copy delivers the
// reply, the post it leaves behind finds nothing, and the wait still ends at
// once instead of at its time limit.
struct SentCopy {
  static inline bool armed = false;
  static inline std::atomic<bool> handled{false};

  static LRESULT CALLBACK OnRetrieved(int code, WPARAM removal, LPARAM lParam) {
    const MSG& message = *reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && armed && message.message == kCommDataMessage) {
      armed = false;
      std::thread other([window = message.hwnd, key = message.wParam] {
        DWORD_PTR answer = 0;
        handled = SendMessageTimeoutA(window, kCommDataMessage, key, 0, SMTO_NORMAL, 10000, &answer) != 0;
      });
      for (const DWORD start = GetTickCount(); !handled && Since(start) < 10000;) {
        MSG none;
        PeekMessageA(&none, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
      }
      other.join();
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
  }
};

TEST_F(SearchTest, SentCommDataCarryingTheReplyEndsTheWait) {
  ScriptedPeer peer({.reply = kOneName});
  SentCopy::armed = true;
  SentCopy::handled = false;
  const HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &SentCopy::OnRetrieved, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  ResultCapture capture;
  const int32_t result = Library().Call(kFindA, WithCapture(capture));
  UnhookWindowsHookEx(hook);

  EXPECT_FALSE(SentCopy::armed) << "the reply's message was never seen";
  EXPECT_TRUE(SentCopy::handled);
  EXPECT_EQ(result, 0) << "1: the wait missed the reply and ran into its time limit";
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].ansiNames, std::vector<std::string>{"real"});
}

// Windows drops what processes of lower integrity send to an elevated host's
// windows; the endpoint of a host above medium integrity lets WM_COPYDATA, and
// nothing else, into its own window. Any other host keeps the default filter,
// so that no process below it can answer its searches. Wine has no such
// isolation, so this checks the call itself, through stand-ins for the token's
// level and for the call, which also fails it: a failure must not disturb the
// search.
struct FilterCall {
  HWND window;
  UINT message;
  DWORD action;
  void* extra;
};
std::vector<FilterCall> filterCalls;
decltype(&GetProcAddress) realGetProcAddress = nullptr;
// The level the token reports; none when it cannot be read.
std::optional<DWORD> tokenLevel;
bool pseudoTokenRefused = false;

BOOL WINAPI FilterStandIn(HWND window, UINT message, DWORD action, PCHANGEFILTERSTRUCT extra) {
  filterCalls.push_back({window, message, action, extra});
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

FARPROC WINAPI GetProcAddressStandIn(HMODULE module, LPCSTR name) {
  if (reinterpret_cast<uintptr_t>(name) >> 16 && std::string(name) == "ChangeWindowMessageFilterEx") {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&FilterStandIn));
  }
  return realGetProcAddress(module, name);
}

// A mandatory label whose SID (S-1-16-level) lies in the caller's buffer behind it, as the system writes one.
BOOL WINAPI TokenInformationStandIn(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* buffer, DWORD size,
                                    DWORD* needed) {
  constexpr DWORD kLabelSize = sizeof(TOKEN_MANDATORY_LABEL) + 12;  // a SID of one part is 12 bytes
  if (pseudoTokenRefused && token == GetCurrentProcessToken()) {
    SetLastError(ERROR_INVALID_HANDLE);  // as on Windows 7, which has no such handle
    return FALSE;
  }
  if (kind != TokenIntegrityLevel || !tokenLevel) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  *needed = kLabelSize;
  if (size < kLabelSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* label = static_cast<TOKEN_MANDATORY_LABEL*>(buffer);
  auto* sid = reinterpret_cast<BYTE*>(label + 1);
  const BYTE head[8] = {SID_REVISION, 1, 0, 0, 0, 0, 0, 16};  // one part, authority 16: mandatory label
  std::copy(std::begin(head), std::end(head), sid);
  std::memcpy(sid + 8, &*tokenLevel, 4);
  label->Label.Sid = sid;
  label->Label.Attributes = SE_GROUP_INTEGRITY | SE_GROUP_INTEGRITY_ENABLED;
  return TRUE;
}

TEST_F(SearchTest, OnlyAnElevatedHostLetsCopyDataIntoTheEndpointWindow) {
  // A copy of its own: the library looks the call up once per load.
  const SearchLibrary library;
  const ImportPatch lookup(library.module(), "kernel32.dll", "GetProcAddress",
                           reinterpret_cast<void*>(&GetProcAddressStandIn));
  realGetProcAddress = lookup.original<decltype(&GetProcAddress)>();
  const ImportPatch token(library.module(), "advapi32.dll", "GetTokenInformation",
                          reinterpret_cast<void*>(&TokenInformationStandIn));
  const struct {
    const char* what;
    std::optional<DWORD> level;
    bool opened;
    bool pseudoRefused = false;
  } cases[] = {
      {"untrusted", SECURITY_MANDATORY_UNTRUSTED_RID, false},
      {"low", SECURITY_MANDATORY_LOW_RID, false},
      {"medium", SECURITY_MANDATORY_MEDIUM_RID, false},
      {"medium plus (UI access)", SECURITY_MANDATORY_MEDIUM_RID + 0x100, true},
      {"high (elevated)", SECURITY_MANDATORY_HIGH_RID, true},
      {"system", SECURITY_MANDATORY_SYSTEM_RID, true},
      {"unreadable", std::nullopt, false},
      {"medium, token opened", SECURITY_MANDATORY_MEDIUM_RID, false, true},
      {"high, token opened", SECURITY_MANDATORY_HIGH_RID, true, true},
  };
  for (const auto& c : cases) {
    tokenLevel = c.level;
    pseudoTokenRefused = c.pseudoRefused;
    filterCalls.clear();
    ScriptedPeer peer({.reply = kOneName});
    for (int i = 0; i < 2; ++i) {
      ResultCapture capture;
      EXPECT_EQ(library.Call(kFindA, WithCapture(capture)), 0) << c.what;
      ASSERT_EQ(capture.calls.size(), 1u) << c.what;
      EXPECT_EQ(capture.calls[0].ansiNames, std::vector<std::string>{"real"}) << c.what;
    }
    if (!c.opened) {
      EXPECT_EQ(filterCalls.size(), 0u) << c.what;
      continue;
    }
    const std::vector<RecordedRequest> requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u) << c.what;
    ASSERT_EQ(filterCalls.size(), 2u) << c.what << ": once for each endpoint";
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(filterCalls[i].window)), requests[i].requesterWindow);
      EXPECT_EQ(filterCalls[i].message, static_cast<UINT>(WM_COPYDATA));
      EXPECT_EQ(filterCalls[i].action, static_cast<DWORD>(MSGFLT_ALLOW));
      EXPECT_EQ(filterCalls[i].extra, nullptr);
    }
  }
}

// Structured exceptions raised in the host's callback end the search with 99
// and leave the process able to search again; on x64 so does a C++ exception
// of the host's own GCC runtime, which is not the DLL's.
struct FailureCase {
  const char* label;
  void (*raise)(ResultCapture&);
};

const FailureCase kFailures[] = {
    {"RaiseException", [](ResultCapture&) { RaiseException(0xE0424242, 0, 0, nullptr); }},
    {"AccessViolation",
     [](ResultCapture&) {
       volatile uintptr_t unmapped = 0x10;
       *reinterpret_cast<int*>(unmapped) = 1;
     }},
    {"NoncontinuableException",
     [](ResultCapture&) { RaiseException(0xE0424243, EXCEPTION_NONCONTINUABLE, 0, nullptr); }},
#ifdef _WIN64
    {"GccCppThrow", [](ResultCapture&) { throw std::runtime_error("from the host's callback"); }},
#endif
};

class FailingCallback : public SearchTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailingCallback, GivesFailedAndTheNextSearchWorks) {
  ScriptedPeer peer({.reply = kOneName});
  ResultCapture failing;
  failing.then = GetParam().raise;
  EXPECT_EQ(Library().Call(kFindA, WithCapture(failing)), 99);
  EXPECT_EQ(failing.calls.size(), 1u);

  ResultCapture next;
  EXPECT_EQ(Library().Call(kFindA, WithCapture(next)), 0);
  ASSERT_EQ(next.calls.size(), 1u);
  EXPECT_EQ(next.calls[0].ansiNames, std::vector<std::string>{"real"});
}

INSTANTIATE_TEST_SUITE_P(Raises, FailingCallback, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& test) { return test.param.label; });

// An MSVC host's throw that leaves the callback never reaches that host's catch, which would have destroyed the
// thrown object: the search does it instead, once.
struct CountedThrow {
  int destroyed = 0;
};

void ZELVAN_TEST_THISCALL CountDestruction(void* object) { ++static_cast<CountedThrow*>(object)->destroyed; }

TEST_F(SearchTest, AnMsvcThrowFromTheCallbackIsDestroyedOnce) {
  ScriptedPeer peer({.reply = kOneName});
  CountedThrow thrown;
  ResultCapture failing;
  failing.context = &thrown;
  failing.then = [](ResultCapture& capture) {
    const MsvcThrowInfo* type = MsvcTypeDestroyedBy(reinterpret_cast<const void*>(&CountDestruction));
    const auto args = MsvcThrowArguments(capture.context, type);
    RaiseException(kMsvcCppCode, EXCEPTION_NONCONTINUABLE, kMsvcThrowParameters, args.data());
  };
  EXPECT_EQ(Library().Call(kFindA, WithCapture(failing)), 99);
  EXPECT_EQ(failing.calls.size(), 1u);
  EXPECT_EQ(thrown.destroyed, 1);

  ResultCapture next;
  EXPECT_EQ(Library().Call(kFindA, WithCapture(next)), 0);
  ASSERT_EQ(next.calls.size(), 1u);
  EXPECT_EQ(next.calls[0].ansiNames, std::vector<std::string>{"real"});
  EXPECT_EQ(thrown.destroyed, 1);
}

// A record shaped like an MSVC throw whose "destructor" is another module's function (on x64 with that module's
// image base, as a thrower's own would be): exception data must not become a call of any function of the process.
TEST_F(SearchTest, AForgedThrowNamingAnotherModulesFunctionCallsNothing) {
  static const ForeignModule foreign;
  ScriptedPeer peer({.reply = kOneName});
  for (const bool foreignBase : {false, true}) {
    ResultCapture failing;
    failing.context = const_cast<bool*>(&foreignBase);
    failing.then = [](ResultCapture& capture) {
      const ULONG_PTR base =
          *static_cast<bool*>(capture.context) ? reinterpret_cast<ULONG_PTR>(foreign.module()) : MsvcImageBase();
      const MsvcThrowInfo* type = MsvcTypeDestroyedBy(foreign.destructor(), base);
      static int object;
      const auto args = MsvcThrowArguments(&object, type, kMsvcMagic, base);
      RaiseException(kMsvcCppCode, EXCEPTION_NONCONTINUABLE, kMsvcThrowParameters, args.data());
    };
    EXPECT_EQ(Library().Call(kFindA, WithCapture(failing)), 99) << "foreign base " << foreignBase;
    EXPECT_EQ(failing.calls.size(), 1u);
    EXPECT_EQ(foreign.calls(), 0) << "foreign base " << foreignBase;

    ResultCapture next;
    EXPECT_EQ(Library().Call(kFindA, WithCapture(next)), 0);
    ASSERT_EQ(next.calls.size(), 1u);
    EXPECT_EQ(next.calls[0].ansiNames, std::vector<std::string>{"real"});
  }
}

}  // namespace
}  // namespace zelvan::test
