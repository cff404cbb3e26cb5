/*
 * Starts the tool with its standard streams redirected, waits for it to end, then returns its exit
 * code and text. The pipes exist before the process does, so that it can inherit their write ends.
 * They are read after the wait, which is why their capacity limits what the tool may print.
 */
#include "tests/tools/zelvan_find/tool_run.h"

#include "platform/handles.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_process.h"

namespace zelvan::test {
namespace {

constexpr DWORD kGenerous = 30000;
// The tool is read only once it has ended, so each pipe must hold all it
// writes: a few hundred bytes, the usage text at most.
constexpr DWORD kPipeSize = 65536;

struct Pipe {
  UniqueKernelHandle read, write;
};

// Only the tool's end is inherited.
bool MakePipe(Pipe& pipe) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreatePipe(pipe.read.put(), pipe.write.put(), &inherit, kPipeSize) &&
         SetHandleInformation(pipe.read.get(), HANDLE_FLAG_INHERIT, 0);
}

std::string ReadAll(Pipe& pipe) {
  // ReadFile reports the end of the data once no write handle is left, so this process's own copy
  // has to go first, or the loop would wait for good.
  pipe.write.reset();
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe.read.get(), buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
  return text;
}

}  // namespace

ToolRun RunTool(const std::string& arguments, HANDLE console,
                const std::function<void(DWORD processId)>& whileRunning) {
  ToolRun run;
  Pipe out, errors;
  if ((!console && !MakePipe(out)) || !MakePipe(errors)) {
    run.errors = "no pipe (error " + std::to_string(GetLastError()) + ")";
    return run;
  }
  const std::string program = BinDir() + ZELVAN_FIND_FILE_NAME;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = console ? console : out.write.get();
  startup.hStdError = errors.write.get();
  const PROCESS_INFORMATION info = StartProcess(program, "\"" + program + "\" " + arguments, true, startup, nullptr,
                                                whileRunning ? CREATE_NEW_CONSOLE : 0);
  CloseHandle(info.hThread);
  const UniqueKernelHandle process(info.hProcess);
  if (whileRunning) whileRunning(info.dwProcessId);
  // Ending an overdue tool with STILL_ACTIVE makes its exit code the value ToolRun starts with.
  if (WaitForSingleObject(process.get(), kGenerous) != WAIT_OBJECT_0) TerminateProcess(process.get(), STILL_ACTIVE);
  GetExitCodeProcess(process.get(), &run.code);
  if (!console) run.out = ReadAll(out);
  run.errors = ReadAll(errors);
  return run;
}

}  // namespace zelvan::test
