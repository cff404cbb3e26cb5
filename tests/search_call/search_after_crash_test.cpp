// Runs right after crash_with_peer, whose scripted application was running
// when it crashed: that application has ended with it, so the desktop holds
// no endpoint (the fixture's first check) and a search here gets its own
// application's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/search_call/result_capture.h"
#include "tests/search_call/scripted_peer.h"
#include "tests/search_call/search_fixture.h"

namespace zelvan::test {
namespace {

TEST_F(SearchTest, TheCrashedProgramsApplicationEndedWithIt) {
  ScriptedPeer peer({.reply = R"({"count":1,"results":[{"FileName":"after"}]})"});
  ResultCapture capture;
  EXPECT_EQ(Library().Call(kFindA, CapturingSlots(capture, "query")), 0);
  ASSERT_EQ(capture.calls.size(), 1u);
  EXPECT_EQ(capture.calls[0].ansiNames, std::vector<std::string>{"after"});
}

}  // namespace
}  // namespace zelvan::test
