#include "tests/service/launch_record.h"

#include <fstream>
#include <sstream>

#include "platform/handles.h"

namespace zelvan::test {
namespace {

// Splits a command line the way the runtime finds argv[0]: quoted, or up to
// the first blank.
void SplitCommandLine(const std::string& line, LaunchRecord& record) {
  size_t rest = 0;
  if (!line.empty() && line[0] == '"') {
    const size_t close = line.find('"', 1);
    record.program = line.substr(1, close - 1);
    rest = close == std::string::npos ? line.size() : close + 1;
  } else {
    rest = std::min(line.find(' '), line.size());
    record.program = line.substr(0, rest);
  }
  rest = std::min(line.find_first_not_of(' ', rest), line.size());
  record.arguments = line.substr(rest);
}

}  // namespace

std::optional<LaunchRecord> WaitForRecord(const std::string& program, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    std::ifstream file(RecordPath(program));
    if (file) {
      LaunchRecord record;
      std::string commandLine;
      std::getline(file, commandLine);
      SplitCommandLine(commandLine, record);
      std::getline(file, record.workDir);
      if (!record.workDir.empty() && record.workDir.back() != '\\') record.workDir += '\\';
      file >> record.show >> record.processId;
      return record;
    }
    if (GetTickCount() - start > timeoutMs) return std::nullopt;
    Sleep(20);
  }
}

void WaitForExit(const LaunchRecord& record) {
  const UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, record.processId));
  if (process) WaitForSingleObject(process.get(), 10000);
}

}  // namespace zelvan::test
