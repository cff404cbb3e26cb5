// Exchanges with an endpoint on another thread and in another process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/test_paths.h"
#include "tests/support/test_process.h"
#include "tests/transport/echo_peer.h"
#include "tests/transport/live_bytes.h"
#include "tests/transport/transport_support.h"
#include "transport/endpoint.h"

namespace zelvan::test {
namespace {

enum class Where { kThread, kProcess };

std::string HelperPath() { return BinDir() + "transport_peer.exe"; }

// An echo peer running elsewhere, stopped with "quit".
class RemotePeer {
 public:
  RemotePeer(Where where, const std::string& name) : name_(name) {
    if (where == Where::kThread) {
      thread_ = std::thread([name] { RunEchoPeer(name, 30000); });
    } else {
      process_ = std::make_unique<ChildProcess>(HelperPath(), "echo " + name);
    }
    window_ = WaitForWindow("TPUtilWindow", name.c_str(), 20000);
  }
  ~RemotePeer() {
    Endpoint stopper;
    stopper.SendText(name_, "quit");
    if (thread_.joinable()) thread_.join();
    if (process_) process_->Wait(20000);
  }
  HWND window() const { return window_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::thread thread_;
  std::unique_ptr<ChildProcess> process_;
  HWND window_ = nullptr;
};

class PeerTest : public testing::TestWithParam<Where> {
 protected:
  void SetUp() override {
    peer_ = std::make_unique<RemotePeer>(GetParam(), UniqueName("Peer"));
    ASSERT_NE(peer_->window(), nullptr);
    self_.SetName(UniqueName("Self"));
    self_.onData = [this](Endpoint&, std::string from, Bytes buf) {
      EXPECT_EQ(from, peer_->name());
      replies_.push_back(std::move(buf));
    };
  }

  // Sends one request and waits for `count` replies.
  void Request(const Bytes& request, size_t count) {
    ASSERT_TRUE(self_.SendBuffer(peer_->name(), request.data(), static_cast<uint32_t>(request.size())));
    ASSERT_TRUE(PumpUntil(self_, [&] { return replies_.size() >= count; }))
        << replies_.size() << " of " << count << " replies";
  }

  Endpoint self_;
  std::vector<Bytes> replies_;
  std::unique_ptr<RemotePeer> peer_;
};

TEST_P(PeerTest, PayloadsComeBackUnchanged) {
  Bytes large(70000);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7);
  const std::vector<Bytes> payloads{BytesOf("abc"), {}, {0, 0xff, 0, 0x7f}, large};
  for (const Bytes& payload : payloads) {
    replies_.clear();
    Request(payload, 1);
    EXPECT_EQ(replies_, std::vector<Bytes>{payload});
  }
  EXPECT_TRUE(self_.IsPeerPresent(peer_->name()));
}

TEST_P(PeerTest, BackToBackPayloadsArriveInOrder) {
  Request(BytesOf("burst 2 16"), 3);
  EXPECT_THAT(replies_, testing::ElementsAre(BurstPayload(0, 16), BurstPayload(1, 16), BytesOf("done 0")));
}

TEST_P(PeerTest, BurstLosesNothingAndLeaksNothing) {
  constexpr uint32_t kCount = 10000, kSize = 512;
  replies_.reserve(kCount + 1);
  std::vector<bool> inOrder(kCount);
  self_.onData = [&](Endpoint&, std::string, Bytes buf) {
    const size_t index = replies_.size();
    if (index < kCount) inOrder[index] = buf == BurstPayload(static_cast<uint32_t>(index), kSize);
    replies_.push_back(Bytes());  // keeps nothing of the payload
    if (index == kCount) replies_.back() = std::move(buf);
  };
  const std::ptrdiff_t before = LiveBytes();
  Request(BytesOf("burst 10000 512"), kCount + 1);
  EXPECT_EQ(replies_.back(), BytesOf("done 0"));
  EXPECT_EQ(std::count(inOrder.begin(), inOrder.end(), false), 0);
  // 5 MB went through; a record kept per payload would show here.
  EXPECT_LT(LiveBytes() - before, 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Peers, PeerTest, testing::Values(Where::kThread, Where::kProcess),
                         [](const testing::TestParamInfo<Where>& test) {
                           return test.param == Where::kThread ? "Thread" : "Process";
                         });

}  // namespace
}  // namespace zelvan::test
