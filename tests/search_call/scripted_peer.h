// Drives tests/peer's test_peer.exe: a search endpoint that follows a script.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contract/search_application.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_process.h"

namespace zelvan::test {

struct PeerScript {
  std::string reply;  // sent as it stands
  bool neverReply = false;
  int answer = 1;
  DWORD ackDelayMs = 0;
  DWORD replyDelayMs = 0;
  int replies = 1;
  std::string name = "AI_Zelvan_RPC_Server";
  // When set, sendDelayMs after each request the peer sends kSentByPeer
  // (wParam: its process id) to the top-level window of this title.
  std::string sendTo;
  DWORD sendDelayMs = 0;
  // Sent to the requester, before the replies, by a third process from a
  // window of its own, in a frame with strangerTag.
  std::optional<std::string> stranger;
  uint32_t strangerTag = kCommDataTag;
};

// The two scripts most tests want: a reply (after delayMs), and none at all.
inline PeerScript Replying(const std::string& reply, DWORD delayMs = 0) {
  PeerScript script;
  script.reply = reply;
  script.replyDelayMs = delayMs;
  return script;
}

inline PeerScript Silent() {
  PeerScript script;
  script.neverReply = true;
  return script;
}

constexpr UINT kSentByPeer = WM_APP + 2;

// How long a started program may take to show itself (its window, or the
// note of its launch) under a loaded Wine.
constexpr DWORD kProgramShowsWithinMs = 10000;

struct RecordedRequest {
  std::string requesterTitle;
  uint32_t requesterWindow = 0;
  std::string text;
};

// Started and waited for in the constructor, closed in the destructor.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(const PeerScript& script);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  HWND window() const { return window_; }
  DWORD processId() const { return process_.id(); }
  // Requests in arrival order.
  std::vector<RecordedRequest> Requests() const;
  // How the requester answered each stranger's frame, in order (100: not
  // delivered, 101: the stranger did not run).
  std::vector<int> StrangerAnswers() const;

 private:
  ScratchDir files_;
  std::string recordPath_;
  ChildProcess process_;
  HWND window_ = nullptr;
};

// The peer program: the one ZELVAN_TEST_PEER names, else the one in the
// build's program folder.
std::string PeerProgram();

}  // namespace zelvan::test
