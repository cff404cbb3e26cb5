// A search endpoint on a thread of this process that answers every request
// with one fixed reply. Wine carries at most about 2 MB in one WM_COPYDATA
// between processes, so a very large reply can only come from inside the
// process; the call's own handling is the same.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zelvan::test {

class InProcessService {
 public:
  // Returns once the endpoint's window is there.
  explicit InProcessService(std::string reply);
  ~InProcessService();
  InProcessService(const InProcessService&) = delete;
  InProcessService& operator=(const InProcessService&) = delete;

  // How the requester answered each reply, in order (-1: the send itself
  // failed), once at least one is in or timeoutMs has passed. The answer
  // reaches this thread after the requester has handled the reply, which
  // can be after its search has returned.
  std::vector<LRESULT> Answers(DWORD timeoutMs) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Run();

  std::string reply_;
  mutable std::mutex mutex_;
  std::vector<LRESULT> answers_;
  std::atomic<DWORD> threadId_ = 0;
  std::thread thread_;
};

}  // namespace zelvan::test
