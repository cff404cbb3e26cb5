/*
 * Tests endpoints that pass byte payloads between hidden windows. A sender finds the receiver's
 * window by its title and hands the payload over in a WM_COPYDATA message; the receiver keeps it
 * as a record and posts itself kCommDataMessage, whose dispatch calls onData. Most tests therefore
 * send first, then pump the receiver's queue, then compare what was recorded. Sender and receiver
 * usually share the test's thread; a second thread appears where a message must cross threads or a
 * receiver must stay unresponsive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/handles.h"
#include "tests/transport/live_bytes.h"
#include "tests/transport/transport_support.h"
#include "transport/endpoint.h"

namespace zelvan::test {
namespace {

// One call of onData: the sender's name and the payload. Equality lets ElementsAre compare whole
// records, and gtest finds PrintTo by argument-dependent lookup to show both fields on a mismatch.
struct Received {
  std::string from;
  Bytes buf;
  bool operator==(const Received&) const = default;
  friend void PrintTo(const Received& r, std::ostream* os) {
    *os << "{from \"" << r.from << "\", " << testing::PrintToString(r.buf) << "}";
  }
};

// An endpoint that records what it is given.
struct Recorder {
  // The callback captures this, so a Recorder must stay at its address while its endpoint can
  // deliver. It is bound before the window gets its name, so a peer that finds the name finds a
  // working handler.
  explicit Recorder(const std::string& name = UniqueName("Rx")) {
    endpoint.onData = [this](Endpoint& sender, std::string from, Bytes buf) {
      EXPECT_EQ(&sender, &endpoint);
      received.push_back({std::move(from), std::move(buf)});
    };
    endpoint.SetName(name);
  }
  Endpoint endpoint;
  std::vector<Received> received;
};

// Sends a raw frame past Endpoint's own sending code, so a test can choose the tag, the pointers
// and the window named as sender. The result is the receiving window's answer.
LRESULT SendFrame(HWND to, HWND from, const COPYDATASTRUCT* frame) {
  return SendMessageA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(frame));
}

// The buffer holds more than the 300-character name used further down, so a title compared there
// is not cut here. It starts zeroed, so a window without a title gives an empty string.
std::string Title(HWND window) {
  char title[512] = {};
  GetWindowTextA(window, title, sizeof title);
  return title;
}

TEST(CommunicatorTest, WindowIsAHiddenTopLevelUtilityWindow) {
  Endpoint endpoint;
  const HWND window = endpoint.Handle();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(endpoint.PeerClass(), "TPUtilWindow");
  // For a popup window GetParent returns the owner, so null means that it has none.
  EXPECT_EQ(GetParent(window), nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
  EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  // Windows delivers a window's messages to the thread that created it, so that thread has to run
  // the message loop.
  EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
  EXPECT_EQ(Title(window), "");
  WNDCLASSA registered{};
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "TPUtilWindow", &registered));
  // The class carries just the default procedure. What an endpoint does with its messages must
  // therefore be attached to its window, not to the class.
  EXPECT_EQ(registered.lpfnWndProc, &DefWindowProcA);
}

// Behaves as DefWindowProcA does but has another address, which is what the next test plants in
// the class.
LRESULT CALLBACK ForeignProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(CommunicatorTest, ClassRegisteredWithAnotherProcedureIsRegisteredAgain) {
  const HINSTANCE module = GetModuleHandleA(nullptr);
  // RegisterClassA below fails while the name is still registered for this module. When no earlier
  // test registered it, this call fails without effect, so its result is not checked.
  UnregisterClassA("TPUtilWindow", module);  // no endpoint of this program is alive here
  WNDCLASSA foreign{};
  foreign.lpfnWndProc = &ForeignProc;
  foreign.hInstance = module;
  foreign.lpszClassName = "TPUtilWindow";
  ASSERT_TRUE(RegisterClassA(&foreign));

  // Building the first endpoint has to replace the planted class; the lookup and the delivery
  // below show that it did and that the new windows work.
  Recorder receiver;
  Endpoint sender;
  WNDCLASSA registered{};
  ASSERT_TRUE(GetClassInfoA(module, "TPUtilWindow", &registered));
  EXPECT_EQ(registered.lpfnWndProc, &DefWindowProcA);
  EXPECT_TRUE(sender.SendText(receiver.endpoint.Name(), "after"));
  EXPECT_EQ(PumpQueued(receiver.endpoint), 1);
}

// Peers address an endpoint by its title, so the title follows every name,
// the empty one too.
TEST(CommunicatorTest, TitleFollowsTheName) {
  Endpoint endpoint;
  for (const char* name : {"T1234567890", "", "T7"}) {
    endpoint.SetName(name);
    EXPECT_EQ(endpoint.Name(), name);
    EXPECT_EQ(Title(endpoint.Handle()), name);
  }
}

TEST(CommunicatorTest, UnnamedEndpointIsFoundByTheEmptyNameButNeverSentTo) {
  Recorder unnamed;
  unnamed.endpoint.SetName("");
  Endpoint sender;
  sender.SetName(UniqueName("Tx"));
  // An empty title matches the empty name, so the lookup succeeds, yet the send below is refused
  // before anything is queued.
  EXPECT_TRUE(sender.IsPeerPresent(""));
  EXPECT_FALSE(sender.SendText("", "lost"));
  EXPECT_EQ(PumpQueued(unnamed.endpoint), 0);
  EXPECT_THAT(unnamed.received, testing::IsEmpty());
  EXPECT_FALSE(sender.IsPeerPresent(UniqueName("Nobody")));
  EXPECT_FALSE(sender.SendText(UniqueName("Nobody"), "lost"));
}

// The send after IsPeerPresent goes to the window found, or to whichever
// window has the name by then when the one found is gone.
TEST(CommunicatorTest, SendAfterIsPeerPresentReachesTheNamesWindowOfTheMoment) {
  const std::string name = UniqueName("Rx");
  Endpoint sender;
  sender.SetName(UniqueName("Tx"));
  {
    Recorder found(name);
    ASSERT_TRUE(sender.IsPeerPresent(name));
  }
  // The window that was found died with the block above and nothing has taken its name, so the
  // send fails.
  EXPECT_FALSE(sender.SendText(name, "lost"));

  // Here the found window is destroyed and another endpoint takes the name before the send, which
  // has to look the name up again to reach the successor.
  auto first = std::make_unique<Recorder>(name);
  ASSERT_TRUE(sender.IsPeerPresent(name));
  first.reset();
  Recorder successor(name);
  EXPECT_TRUE(sender.SendText(name, "second"));

  // A lookup for one name must not steer a send to another: "third" goes to other although name
  // was looked up last, and "fourth" still reaches the successor.
  Recorder other;
  ASSERT_TRUE(sender.IsPeerPresent(name));
  EXPECT_TRUE(sender.SendText(other.endpoint.Name(), "third"));
  EXPECT_TRUE(sender.SendText(name, "fourth"));

  EXPECT_EQ(PumpQueued(successor.endpoint), 2);
  EXPECT_EQ(PumpQueued(other.endpoint), 1);
  EXPECT_THAT(successor.received, testing::ElementsAre(Received{sender.Name(), BytesOf("second")},
                                                       Received{sender.Name(), BytesOf("fourth")}));
  EXPECT_THAT(other.received, testing::ElementsAre(Received{sender.Name(), BytesOf("third")}));
}

TEST(CommunicatorTest, PayloadsArriveInOrderWithTheSendersName) {
  Recorder receiver;
  Endpoint sender;
  sender.SetName(UniqueName("Tx"));
  // The zero bytes, at the start and in the middle, show that the length and not a terminator ends
  // a payload.
  const Bytes binary{0, 1, 0xff, 0, 0x80};
  EXPECT_TRUE(sender.SendText(receiver.endpoint.Name(), "first"));
  EXPECT_TRUE(sender.SendText(receiver.endpoint.Name(), ""));
  EXPECT_TRUE(sender.SendBuffer(receiver.endpoint.Name(), binary.data(), static_cast<uint32_t>(binary.size())));
  // A null pointer is accepted with length 0. Empty payloads are still messages: the four sends
  // give four deliveries, two of them with an empty buffer.
  EXPECT_TRUE(sender.SendBuffer(receiver.endpoint.Name(), nullptr, 0));
  // Nothing is delivered inside the send: only dispatching the queue does that.
  EXPECT_THAT(receiver.received, testing::IsEmpty());
  EXPECT_EQ(PumpQueued(receiver.endpoint), 4);
  const std::string from = sender.Name();
  EXPECT_THAT(receiver.received, testing::ElementsAre(Received{from, BytesOf("first")}, Received{from, {}},
                                                      Received{from, binary}, Received{from, {}}));
}

TEST(CommunicatorTest, OnlyTaggedWellFormedFramesAreTaken) {
  Recorder receiver;
  Endpoint sender;
  char data[] = "xyz";
  // The answer alone does not tell whether a frame was taken. The two frames without the tag are
  // answered 1 and dropped, a tagged frame that claims 5 bytes at a null pointer is answered 0, as
  // is a null frame, and the good one is answered 1 and queued. The pump count of 1 tells them
  // apart.
  const COPYDATASTRUCT foreign{0xFF99FE, 3, data}, untagged{0, 0, nullptr}, noData{kCommDataTag, 5, nullptr},
      good{kCommDataTag, 3, data};
  struct {
    const COPYDATASTRUCT* frame;
    LRESULT answer;
  } const cases[] = {{&foreign, 1}, {&untagged, 1}, {&noData, 0}, {nullptr, 0}, {&good, 1}};
  for (const auto& c : cases) EXPECT_EQ(SendFrame(receiver.endpoint.Handle(), sender.Handle(), c.frame), c.answer);
  EXPECT_EQ(PumpQueued(receiver.endpoint), 1);
  EXPECT_THAT(receiver.received, testing::ElementsAre(Received{"", BytesOf("xyz")}));
}

TEST(CommunicatorTest, SenderNameIsReadAtDeliveryAndCut) {
  Recorder receiver;
  const std::string longName = "T" + std::string(299, 'x');
  {
    Endpoint gone;
    gone.SetName(UniqueName("Gone"));
    // The sender's window is gone by the time this payload is dispatched, so its name can no
    // longer be read and arrives empty.
    EXPECT_TRUE(gone.SendText(receiver.endpoint.Name(), "orphan"));
  }
  Endpoint renamed;
  renamed.SetName(UniqueName("Before"));
  EXPECT_TRUE(renamed.SendText(receiver.endpoint.Name(), "renamed"));
  // The rename falls between send and delivery, so the new name is reported. The title keeps all
  // 300 characters, but the name given to onData stops at 259.
  renamed.SetName(longName);
  EXPECT_EQ(Title(renamed.Handle()), longName);
  EXPECT_EQ(PumpQueued(receiver.endpoint), 2);
  EXPECT_THAT(receiver.received, testing::ElementsAre(Received{"", BytesOf("orphan")},
                                                      Received{longName.substr(0, 259), BytesOf("renamed")}));
}

// wParam is whatever the sender puts there; it only labels the payload.
TEST(CommunicatorTest, TaggedPayloadIsTakenWhateverWindowTheSenderNames) {
  Recorder receiver;
  const UniqueWindow stranger(
      CreateWindowExA(0, "STATIC", "stranger", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(stranger);
  char data[] = "abc";
  const COPYDATASTRUCT frame{kCommDataTag, 3, data};
  // A window that is no endpoint still lends its title as the name. A null handle and a number
  // that names no window give an empty name, and the payload is taken in each case.
  for (HWND named : {stranger.get(), HWND{}, reinterpret_cast<HWND>(0xDEADBEEF)}) {
    EXPECT_EQ(SendFrame(receiver.endpoint.Handle(), named, &frame), 1);
  }
  EXPECT_EQ(PumpQueued(receiver.endpoint), 3);
  EXPECT_THAT(receiver.received, testing::ElementsAre(Received{"stranger", BytesOf("abc")},
                                                      Received{"", BytesOf("abc")}, Received{"", BytesOf("abc")}));
}

// Sends from another thread and handles that send here, taking nothing
// posted; the answer, or nothing when the send failed.
std::optional<DWORD_PTR> SendFromAnotherThread(HWND window, UINT message, WPARAM wParam) {
  std::atomic<bool> done{false};
  bool handled = false;
  DWORD_PTR answer = 0;
  std::thread other([&] {
    handled = SendMessageTimeoutA(window, message, wParam, 0, SMTO_NORMAL, 10000, &answer) != 0;
    done = true;
  });
  // A message sent by another thread runs here only while this thread is in a call that handles
  // sent messages, so the loop must keep making such calls until the send returns. The unsigned
  // difference stays right when the tick count wraps.
  for (const DWORD start = GetTickCount(); !done && GetTickCount() - start < 10000;) {
    MSG none;
    // PM_QS_SENDMESSAGE limits the call to sent messages and PM_NOREMOVE takes nothing out, so the
    // receiver's own post stays queued for the test to pump.
    PeekMessageA(&none, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    // The 10 ms limit lets the loop notice done even when no further message wakes it.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
  }
  // Joining makes the other thread's writes to handled and answer visible before they are read.
  other.join();
  if (!handled) return std::nullopt;
  return answer;
}

// kCommDataMessage sent rather than posted, by another thread, while the
// receiver's own post is still queued: a live key delivers inside the send,
// as its post would, and the post then finds nothing; a dead or foreign key
// delivers nothing and leaves every record to its post.
enum class SentKey { kLive, kHandled, kOtherEndpoints, kNumber };

struct SentKeyCase {
  const char* label;
  SentKey key;
};

class SentCommDataTest : public testing::TestWithParam<SentKeyCase> {};

TEST_P(SentCommDataTest, OnlyALiveKeyDelivers) {
  Recorder receiver, other;
  Endpoint sender;
  // Reads the key of the first queued record without removing its message. The key travels in
  // wParam.
  auto queuedKey = [](Endpoint& endpoint) {
    MSG queued{};
    EXPECT_TRUE(PeekMessageA(&queued, endpoint.Handle(), kCommDataMessage, kCommDataMessage, PM_NOREMOVE));
    return queued.wParam;
  };
  // Each key is captured while its message is queued. The first record is then pumped, which
  // leaves a key that was once valid; the second stays queued at other, so its key is live but
  // belongs to another endpoint.
  ASSERT_TRUE(sender.SendText(other.endpoint.Name(), "handled"));
  const WPARAM handled = queuedKey(other.endpoint);
  ASSERT_EQ(PumpQueued(other.endpoint), 1);
  ASSERT_TRUE(sender.SendText(other.endpoint.Name(), "other's"));
  const WPARAM others = queuedKey(other.endpoint);
  ASSERT_TRUE(sender.SendText(receiver.endpoint.Name(), "once"));
  const WPARAM live = queuedKey(receiver.endpoint);
  // Indexed by SentKey, so the order here must follow the enumerators.
  const WPARAM keys[] = {live, handled, others, 12345};

  const bool isLive = GetParam().key == SentKey::kLive;
  EXPECT_EQ(SendFromAnotherThread(receiver.endpoint.Handle(), kCommDataMessage, keys[static_cast<int>(GetParam().key)]),
            std::optional<DWORD_PTR>(0));
  EXPECT_EQ(receiver.received.size(), isLive ? 1u : 0u) << "delivered inside the send";
  EXPECT_EQ(receiver.endpoint.Delivered(), isLive);
  // With the live key the post is still in the queue but finds its record gone. PumpQueued then
  // gives 0, so it counts deliveries and not dispatched messages.
  EXPECT_EQ(PumpQueued(receiver.endpoint), isLive ? 0 : 1) << "delivered by the post";
  EXPECT_THAT(receiver.received, testing::ElementsAre(Received{"", BytesOf("once")}));
  // The record of other is still there: its key, sent to the wrong window, neither delivered nor
  // freed it.
  EXPECT_EQ(PumpQueued(other.endpoint), 1);
  EXPECT_THAT(other.received, testing::ElementsAre(Received{"", BytesOf("handled")}, Received{"", BytesOf("other's")}));
}

INSTANTIATE_TEST_SUITE_P(Keys, SentCommDataTest,
                         testing::Values(SentKeyCase{"Live", SentKey::kLive},
                                         SentKeyCase{"AlreadyHandled", SentKey::kHandled},
                                         SentKeyCase{"OtherEndpoints", SentKey::kOtherEndpoints},
                                         SentKeyCase{"BareNumber", SentKey::kNumber}),
                         [](const testing::TestParamInfo<SentKeyCase>& test) { return test.param.label; });

// A message loop of the host's that runs while a search waits dispatches the
// reply's kCommDataMessage itself, past Dispatch: the endpoint still tells that
// onData was given a payload, from then on, and rethrows a failure of onData
// once. A payload freed while onData was unbound gave nothing to anyone.
TEST(CommunicatorTest, DeliveredWhoeverDispatched) {
  Endpoint receiver, sender;
  receiver.SetName(UniqueName("Rx"));
  // Plays the host's loop: it calls DispatchMessageA directly and counts messages, whether or not
  // they deliver anything.
  auto hostLoop = [&] {
    int dispatched = 0;
    for (MSG msg; PeekMessageA(&msg, receiver.Handle(), 0, 0, PM_REMOVE); ++dispatched) DispatchMessageA(&msg);
    return dispatched;
  };
  EXPECT_FALSE(receiver.Delivered());
  ASSERT_TRUE(sender.SendText(receiver.Name(), "unbound"));
  EXPECT_EQ(hostLoop(), 1);
  EXPECT_FALSE(receiver.Delivered());

  std::vector<Bytes> received;
  receiver.onData = [&](Endpoint&, std::string, Bytes buf) {
    if (buf == BytesOf("bad")) throw std::runtime_error("refused payload");
    received.push_back(std::move(buf));
  };
  ASSERT_TRUE(sender.SendText(receiver.Name(), "bad"));
  // The loop finishes normally although onData threw. The endpoint keeps the exception for the
  // next Delivered call; the call after that returns true, because onData had been given the
  // payload.
  EXPECT_EQ(hostLoop(), 1);
  EXPECT_THAT([&] { receiver.Delivered(); },
              testing::ThrowsMessage<std::runtime_error>(testing::StrEq("refused payload")));
  EXPECT_TRUE(receiver.Delivered());

  // A new endpoint shows the plain success case, with no earlier failure behind it. The copied
  // callback still writes to the same received vector.
  Endpoint fresh;
  fresh.SetName(UniqueName("Rx"));
  fresh.onData = receiver.onData;
  ASSERT_TRUE(sender.SendText(fresh.Name(), "good"));
  for (MSG msg; PeekMessageA(&msg, fresh.Handle(), 0, 0, PM_REMOVE);) DispatchMessageA(&msg);
  EXPECT_TRUE(fresh.Delivered());
  // A message that carries no payload is dispatched without a delivery and does not reset the
  // answer.
  ASSERT_TRUE(PostMessageA(fresh.Handle(), WM_APP, 0, 0));
  EXPECT_EQ(PumpQueued(fresh), 0);
  EXPECT_TRUE(fresh.Delivered()) << "and stays so";
  EXPECT_EQ(received, std::vector<Bytes>{BytesOf("good")});
}

TEST(CommunicatorTest, PeerThatDoesNotAnswerInTimeGivesFalse) {
  const std::string name = UniqueName("Sleepy");
  HANDLE named = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread sleepy([&] {
    Endpoint endpoint;
    endpoint.SetName(name);
    // Signalled after the window has its name, so the send below cannot fail merely because the
    // peer is not up yet.
    SetEvent(named);
    Sleep(3000);  // handles no messages meanwhile
  });
  WaitForSingleObject(named, 10000);
  Endpoint sender;
  const DWORD start = GetTickCount();
  EXPECT_FALSE(sender.SendText(name, "late"));
  // A failed lookup would return at once, so the elapsed time shows that the peer was found and
  // the send gave up waiting, well before the 3 seconds were over.
  EXPECT_GE(GetTickCount() - start, 900u);
  sleepy.join();
  CloseHandle(named);
}

TEST(CommunicatorTest, FailureInOnDataReachesTheDispatcher) {
  Recorder receiver;
  receiver.endpoint.onData = [](Endpoint&, std::string, Bytes buf) {
    if (buf == BytesOf("bad")) throw std::runtime_error("refused payload");
  };
  Endpoint sender;
  EXPECT_TRUE(sender.SendText(receiver.endpoint.Name(), "bad"));
  EXPECT_TRUE(sender.SendText(receiver.endpoint.Name(), "good"));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, receiver.endpoint.Handle(), 0, 0, PM_REMOVE));
  // Through Dispatch the exception reaches the caller at once instead of being kept for Delivered.
  // The refused payload is used up, and the endpoint goes on to handle the next one.
  EXPECT_THAT([&] { receiver.endpoint.Dispatch(msg); },
              testing::ThrowsMessage<std::runtime_error>(testing::StrEq("refused payload")));
  ASSERT_TRUE(PeekMessageA(&msg, receiver.endpoint.Handle(), 0, 0, PM_REMOVE));
  EXPECT_TRUE(receiver.endpoint.Dispatch(msg));
}

TEST(CommunicatorTest, PayloadsAreFreedDeliveredUnboundOrStillQueued) {
  const Bytes payload(10000, 0x33);
  Endpoint sender;
  auto sendMany = [&](Endpoint& to) {
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(sender.SendBuffer(to.Name(), payload.data(), 10000));
  };
  // Taken before the receiver exists, so its own allocations are part of each difference, which
  // the 64 KB margin allows for.
  const std::ptrdiff_t before = LiveBytes();
  {
    auto unbound = std::make_unique<Endpoint>();
    unbound->SetName(UniqueName("Unbound"));
    sendMany(*unbound);
    // While queued, the 100 payloads hold at least 1,000,000 bytes. After the pump fewer than
    // 65,536 may remain, so seven leaked payloads would already fail the test.
    EXPECT_GE(LiveBytes() - before, 100 * 10000);  // the hook sees the records
    EXPECT_EQ(PumpQueued(*unbound), 100);
    EXPECT_LT(LiveBytes() - before, 64 * 1024);
    // Their messages are never dispatched, so destroying the endpoint has to free these records.
    sendMany(*unbound);  // left queued
  }
  EXPECT_LT(LiveBytes() - before, 64 * 1024);
}

}  // namespace
}  // namespace zelvan::test
