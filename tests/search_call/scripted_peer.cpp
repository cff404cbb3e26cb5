#include "tests/search_call/scripted_peer.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zelvan::test {
namespace {

std::string Arguments(const PeerScript& script, const std::string& recordPath, const std::string& replyPath,
                      const ScratchDir& files) {
  std::string arguments = "--name " + script.name + " --record \"" + recordPath + "\" --reply-file \"" + replyPath +
                          "\" --answer " + std::to_string(script.answer) + " --ack-delay " +
                          std::to_string(script.ackDelayMs) + " --reply-delay " + std::to_string(script.replyDelayMs) +
                          " --replies " + std::to_string(script.replies);
  if (script.neverReply) arguments += " --never-reply";
  if (!script.sendTo.empty()) {
    arguments += " --send-to \"" + script.sendTo + "\" --send-delay " + std::to_string(script.sendDelayMs);
  }
  if (script.stranger) {
    arguments += " --stranger-file \"" + files.WriteFile("stranger.txt", *script.stranger) + "\" --stranger-tag " +
                 std::to_string(script.strangerTag);
  }
  return arguments;
}

}  // namespace

std::string PeerProgram() { return HelperProgram("ZELVAN_TEST_PEER", BinDir() + "test_peer.exe"); }

ScriptedPeer::ScriptedPeer(const PeerScript& script)
    : recordPath_(files_.path() + "requests.txt"),
      process_(PeerProgram(), Arguments(script, recordPath_, files_.WriteFile("reply.json", script.reply), files_)) {
  window_ = WaitForWindow("TPUtilWindow", script.name.c_str(), kProgramShowsWithinMs);
  if (!window_) throw std::runtime_error("the peer's window did not appear");
}

ScriptedPeer::~ScriptedPeer() {
  PostMessageA(window_, WM_CLOSE, 0, 0);
  if (process_.Wait(5000) == STILL_ACTIVE) process_.Kill();
}

std::vector<RecordedRequest> ScriptedPeer::Requests() const {
  std::vector<RecordedRequest> requests;
  std::ifstream in(recordPath_, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    RecordedRequest request;
    std::istringstream fields(line);
    std::string window;
    std::getline(fields, request.requesterTitle, '\t');
    std::getline(fields, window, '\t');
    std::getline(fields, request.text);
    request.requesterWindow = static_cast<uint32_t>(std::stoul(window));
    requests.push_back(request);
  }
  return requests;
}

std::vector<int> ScriptedPeer::StrangerAnswers() const {
  std::vector<int> answers;
  std::ifstream in(recordPath_ + ".stranger");
  for (int answer; in >> answer;) answers.push_back(answer);
  return answers;
}

}  // namespace zelvan::test
