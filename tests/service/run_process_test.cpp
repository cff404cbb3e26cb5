#include <gtest/gtest.h>

#include <string>

#include "platform/handles.h"
#include "service/run_process.h"
#include "tests/service/launch_record.h"
#include "tests/support/test_paths.h"

namespace zelvan::test {
namespace {

constexpr DWORD kGenerousMs = 20000;

// The recorder in a folder whose name needs quoting.
class RunProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = dir_.MakeDir("app folder") + "\\";
    program_ = dir_.Copy(BinDir() + "service_recorder.exe", "app folder\\recorder.exe");
  }

  ScratchDir dir_;
  std::string folder_;
  std::string program_;
};

TEST_F(RunProcessTest, WaitsAndReadsTheExitCode) {
  for (const bool hidden : {true, false}) {
    DeleteFileA(RecordPath(program_).c_str());
    uint32_t exitCode = 0;
    EXPECT_TRUE(RunProcess(Wide(program_), L"alpha  beta", exitCode, kGenerousMs, hidden));
    EXPECT_EQ(exitCode, kRecorderExitCode);
    const auto record = WaitForRecord(program_, 0);
    ASSERT_TRUE(record) << "hidden " << hidden;
    EXPECT_EQ(record->arguments, "alpha  beta");
    EXPECT_EQ(lstrcmpiA(record->workDir.c_str(), folder_.c_str()), 0) << record->workDir;
    EXPECT_EQ(record->show, hidden ? SW_HIDE : SW_SHOWNORMAL);
  }
}

TEST_F(RunProcessTest, RefusedStartIsFalseWithExitCodeZero) {
  const std::string broken = dir_.WriteFile("broken.exe", "not a program");
  for (const std::string& file : {broken, dir_.path() + "missing.exe"}) {
    uint32_t exitCode = 77;
    EXPECT_FALSE(RunProcess(Wide(file), L"", exitCode, kGenerousMs, true)) << file;
    EXPECT_EQ(exitCode, 0u) << file;
  }
}

class LingeringRecorderTest : public RunProcessTest {
 protected:
  void TearDown() override {
    SetEvent(release_.get());
    if (const auto record = WaitForRecord(program_, kGenerousMs)) WaitForExit(*record);
  }

  UniqueKernelHandle release_{CreateEventA(nullptr, TRUE, FALSE, kRecorderRelease)};
};

TEST_F(LingeringRecorderTest, TimeOutIsFalseAndReportsStillRunning) {
  uint32_t exitCode = 0;
  EXPECT_FALSE(RunProcess(Wide(program_), L"-linger", exitCode, 300, true));
  EXPECT_EQ(exitCode, STILL_ACTIVE);
}

TEST_F(LingeringRecorderTest, NoWaitReturnsWhileTheProgramRuns) {
  uint32_t exitCode = 77;
  EXPECT_TRUE(RunProcess(Wide(program_), L"-linger", exitCode, 0, true));
  EXPECT_EQ(exitCode, 0u);
  // It is still waiting for the release, so it was not waited for.
  const auto record = WaitForRecord(program_, kGenerousMs);
  ASSERT_TRUE(record);
  const UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, record->processId));
  ASSERT_TRUE(process);
  EXPECT_EQ(WaitForSingleObject(process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
}  // namespace zelvan::test
