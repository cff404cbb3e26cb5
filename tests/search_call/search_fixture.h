// What every search test begins and ends with: no search endpoint on the
// desktop before, no endpoint window of ours left after.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "search_library.h"

namespace zelvan::test {

class SearchTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA("TPUtilWindow", "AI_Zelvan_RPC_Server"), nullptr) << "a search endpoint is already running";
  }
  void TearDown() override { EXPECT_TRUE(OwnEndpointWindows().empty()) << "a search left its endpoint window"; }
};

// Milliseconds since start, across the tick counter's wrap.
inline DWORD Since(DWORD start) { return GetTickCount() - start; }

}  // namespace zelvan::test
