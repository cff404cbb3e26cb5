#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "contract/search_application.h"
#include "tests/service/library_copy.h"

namespace zelvan::test {
namespace {

struct WindowCase {
  const char* name;
  const char* className;  // null: no window at all
  std::string title;
  unsigned char running;
};

std::string Lower(std::string text) {
  CharLowerA(text.data());
  return text;
}

class RunningProbeTest : public testing::TestWithParam<WindowCase> {};

TEST_P(RunningProbeTest, LooksForTheMarkerTitle) {
  const WindowCase& c = GetParam();
  const ScratchDir dir;
  const LibraryCopy library(dir);
  std::optional<TopLevelWindow> window;
  if (c.className) window.emplace(c.className, c.title.c_str());
  EXPECT_EQ(library.IsZelvanRunning(), c.running);
}

INSTANTIATE_TEST_SUITE_P(Windows, RunningProbeTest,
                         testing::Values(WindowCase{"NoWindow", nullptr, "", 0},
                                         WindowCase{"SearchEndpointOnly", "TPUtilWindow", kServerWindowName, 0},
                                         WindowCase{"MarkerOfSystemClass", "STATIC", kRunningMarkerTitle, 1},
                                         WindowCase{"MarkerOfOwnClass", "ZelvanTestMarker", kRunningMarkerTitle, 1},
                                         WindowCase{"MarkerInOtherCase", "STATIC", Lower(kRunningMarkerTitle), 1},
                                         WindowCase{"LongerTitle", "STATIC", std::string(kRunningMarkerTitle) + "_",
                                                    0}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zelvan::test
