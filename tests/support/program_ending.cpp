// Linked into every test program: however the program ends, it ends at once
// and takes the programs it started with it, those it started itself and
// those it started through the library (a scripted application, a launched
// stand-in, a shell window on a folder). A test that crashed would otherwise
// wait on a debugger that no one sees, or leave its scripted application on
// the desktop, where every later search test meets its endpoint, holding the
// test's output open, so that CTest waits out the test's whole time-out.
#include <windows.h>

#include <cstdio>

namespace zelvan::test {
namespace {

// The program joins a job of its own, so that everything started below it is
// in the job too. Its only handle is never closed: the system closes it as
// the process ends, and with the last handle the job ends what is in it.
void JoinOwnJob() {
  const HANDLE job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job && SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
      AssignProcessToJobObject(job, GetCurrentProcess())) {
    return;
  }
  std::fprintf(stderr, "the programs this test starts may outlive it (error %lu)\n", GetLastError());
}

// An exception that nothing handles ends the program with its code, as on a
// system with error reporting turned off. Without this filter Wine starts its
// debugger, whose crash dialog waits for a click on a desktop no one sees.
// Nothing here takes a lock that the crashed thread may hold.
LONG WINAPI EndAtOnce(EXCEPTION_POINTERS* exception) {
  char line[128];
  const int length =
      std::snprintf(line, sizeof line, "test program crashed: exception 0x%08lX at %p\n",
                    exception->ExceptionRecord->ExceptionCode, exception->ExceptionRecord->ExceptionAddress);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, length, &written, nullptr);
  return EXCEPTION_EXECUTE_HANDLER;
}

[[maybe_unused]] const bool kReady = (JoinOwnJob(), SetUnhandledExceptionFilter(&EndAtOnce), true);

}  // namespace
}  // namespace zelvan::test
