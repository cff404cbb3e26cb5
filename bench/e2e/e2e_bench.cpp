// End-to-end search timing: FindW through the DLL against a minimal client
// that does only the protocol's own steps, both talking to the same scripted
// service with the same reply. Prints one ratio per reply size, the peak
// memory of a large reply and the processor time of a wait that never ends.
//
//   e2e_bench [--calls N]          the whole run (N calls per small size)
//   e2e_bench --peak-memory ours|baseline FILE
//                                  one large search in this fresh process;
//                                  writes how far its memory peaked to FILE
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/e2e/baseline_search.h"
#include "bench/e2e/reply_phases.h"
#include "platform/ansi_text.h"
#include "search/search_messages.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_process.h"
#include "zelvanlib.h"

namespace {

constexpr int kLargeReply = 100000;
constexpr unsigned short kReplyTimeout = 30000;
constexpr unsigned short kNeverReplyTimeout = 1000;

// One search, the same for both contenders.
constexpr wchar_t kQuery[] = L"file";
constexpr wchar_t kDir[] = L"C:\\data";
constexpr wchar_t kFilter[] = L"*.txt";

std::string RequestText() {
  zelvan::SearchParameters p;
  p.QueryStr = u"file";
  p.QueryDir = u"C:\\data";
  p.QueryFilter = u"*.txt";
  p.QueryCount = kLargeReply;
  p.IncludeFiles = true;
  return zelvan::Utf16ToAnsi(zelvan::WriteSearchRequest(p));
}

std::string ReplyText(int names) {
  std::string text = "{\"count\":" + std::to_string(names) + ",\"results\":[";
  char name[64];
  for (int i = 0; i < names; ++i) {
    std::snprintf(name, sizeof name, "%s{\"FileName\":\"C:\\\\data\\\\folder\\\\file%06d.txt\"}", i ? "," : "", i);
    text += name;
  }
  return text + "]}";
}

struct Delivery {
  int calls = 0;
  int items = -1;
  int total = -1;
};

void __stdcall Collect(void* userData, void**, int itemCount, int total, int) {
  auto* delivery = static_cast<Delivery*>(userData);
  ++delivery->calls;
  delivery->items = itemCount;
  delivery->total = total;
}

int OurSearch(Delivery& delivery, unsigned short timeout) {
  return FindW(kQuery, Collect, &delivery, kDir, L"", kFilter, kLargeReply, 0, 0, 0, 0, 0, 1, timeout);
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return (to.QuadPart - from.QuadPart) / frequency;
}

double TimeOurs(int names) {
  Delivery delivery;
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  const int result = OurSearch(delivery, kReplyTimeout);
  QueryPerformanceCounter(&to);
  if (result != FIND_OK || delivery.calls != 1 || delivery.items != names || delivery.total != names) {
    throw std::runtime_error("FindW: result " + std::to_string(result) + ", " + std::to_string(delivery.items) +
                             " of " + std::to_string(names) + " names");
  }
  return Seconds(from, to);
}

double TimeBaseline(const std::string& request, size_t replyLength) {
  BaselineReply reply;
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  const int result = BaselineSearch(request.data(), request.size(), kReplyTimeout, &reply);
  const unsigned long length = reply.length;
  BaselineFree(&reply);
  QueryPerformanceCounter(&to);
  if (result != 0 || length != replyLength) {
    throw std::runtime_error("baseline: result " + std::to_string(result) + ", " + std::to_string(length) +
                             " bytes of " + std::to_string(replyLength));
  }
  return Seconds(from, to);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The scripted service, up until this object dies. Refuses to start beside
// another service endpoint, whose answers would spoil the figures.
class ServicePeer {
 public:
  explicit ServicePeer(const std::string& arguments) {
    if (FindWindowA("TPUtilWindow", "AI_Zelvan_RPC_Server")) {
      throw std::runtime_error("another search endpoint is present on this desktop");
    }
    process_.emplace(zelvan::test::BinDir() + "test_peer.exe", arguments);
    if (!zelvan::test::WaitForWindow("TPUtilWindow", "AI_Zelvan_RPC_Server", 20000)) {
      throw std::runtime_error("test_peer did not come up");
    }
  }
  ~ServicePeer() {
    process_->Kill();
    // The window goes with its process; wait for that, so the next peer
    // does not find this one.
    for (int i = 0; i < 500 && FindWindowA("TPUtilWindow", "AI_Zelvan_RPC_Server"); ++i) Sleep(10);
  }
  ServicePeer(const ServicePeer&) = delete;
  ServicePeer& operator=(const ServicePeer&) = delete;

 private:
  std::optional<zelvan::test::ChildProcess> process_;
};

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Both contenders must put the very same bytes on the wire.
void CheckSameRequest(const zelvan::test::ScratchDir& scratch, const std::string& request) {
  const std::string record = scratch.path() + "requests.txt";
  {
    ServicePeer peer("--reply {} --record " + Quoted(record));
    Delivery delivery;
    OurSearch(delivery, kReplyTimeout);
    BaselineReply reply;
    BaselineSearch(request.data(), request.size(), kReplyTimeout, &reply);
    BaselineFree(&reply);
  }
  std::istringstream lines(ReadAll(record));
  std::vector<std::string> sent;
  for (std::string line; std::getline(lines, line);)
    sent.push_back(line.substr(line.find('\t', line.find('\t') + 1) + 1));
  if (sent.size() != 2 || sent[0] != request || sent[1] != request) {
    throw std::runtime_error("the library and the baseline sent different requests");
  }
}

void Overhead(const zelvan::test::ScratchDir& scratch, const std::string& request, int names, int calls) {
  const std::string reply = ReplyText(names);
  ServicePeer peer("--reply-file " + Quoted(scratch.WriteFile("reply" + std::to_string(names) + ".json", reply)));
  for (int i = 0; i < 3; ++i) {
    TimeBaseline(request, reply.size());
    TimeOurs(names);
  }
  std::vector<double> ours, baseline;
  for (int i = 0; i < calls; ++i) {
    // Alternating who goes first spreads drift over both.
    if (i % 2) ours.push_back(TimeOurs(names));
    baseline.push_back(TimeBaseline(request, reply.size()));
    if (!(i % 2)) ours.push_back(TimeOurs(names));
  }
  const double ourMedian = Median(ours), baselineMedian = Median(baseline);
  std::printf("search %d names: overhead vs baseline %.2f  (median %.3f ms vs %.3f ms, %d calls each)\n", names,
              ourMedian / baselineMedian, ourMedian * 1e3, baselineMedian * 1e3, calls);
  std::fflush(stdout);
}

PROCESS_MEMORY_COUNTERS_EX MemoryCounters() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return counters;
}

// The larger of the commit peak and the working-set peak over where they
// stood before: Wine reports no commit peak (only the current figure), but
// keeps a true working-set peak.
double PeakGrowth(const PROCESS_MEMORY_COUNTERS_EX& before, const PROCESS_MEMORY_COUNTERS_EX& after) {
  const double commit = static_cast<double>(after.PeakPagefileUsage) - before.PagefileUsage;
  const double workingSet = static_cast<double>(after.PeakWorkingSetSize) - before.WorkingSetSize;
  return std::max(commit, workingSet);
}

// Runs in a fresh process, so that the peak is this one call's.
int PeakMemoryChild(const std::string& contender, const std::string& outFile) {
  const std::string request = RequestText();
  const PROCESS_MEMORY_COUNTERS_EX before = MemoryCounters();
  bool delivered;
  if (contender == "baseline") {
    BaselineReply reply;
    delivered = BaselineSearch(request.data(), request.size(), kReplyTimeout, &reply) == 0 && reply.length;
    BaselineFree(&reply);
  } else {
    Delivery delivery;
    delivered = OurSearch(delivery, kReplyTimeout) == FIND_OK && delivery.items == kLargeReply;
  }
  const PROCESS_MEMORY_COUNTERS_EX after = MemoryCounters();
  if (!delivered) return 1;
  std::ofstream(outFile) << PeakGrowth(before, after);
  return 0;
}

double PeakOfOneCall(const zelvan::test::ScratchDir& scratch, const std::string& contender) {
  const std::string outFile = scratch.path() + "peak_" + contender + ".txt";
  char self[MAX_PATH];
  const std::string program(self, GetModuleFileNameA(nullptr, self, MAX_PATH));
  zelvan::test::ChildProcess child(program, "--peak-memory " + contender + " " + Quoted(outFile));
  if (child.Wait(120000) != 0) throw std::runtime_error("the peak memory run of the " + contender + " failed");
  return std::stod(ReadAll(outFile));
}

void PeakMemory(const zelvan::test::ScratchDir& scratch) {
  const std::string reply = ReplyText(kLargeReply);
  ServicePeer peer("--reply-file " + Quoted(scratch.WriteFile("reply_peak.json", reply)));
  const double ours = PeakOfOneCall(scratch, "ours"), baseline = PeakOfOneCall(scratch, "baseline");
  // What the bare protocol costs on this platform (its own buffers for the
  // message) is the baseline's; the library's share is what it needs beyond.
  const double payload = reply.size();
  std::printf(
      "peak extra memory at %d names: %.2f x payload  (library's own, beyond the baseline's %.2f x; "
      "whole call %.2f x of %.1f MB)\n",
      kLargeReply, (ours - baseline) / payload, baseline / payload, ours / payload, payload / 1e6);
  std::fflush(stdout);
}

double ProcessorSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ticks = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return (ticks(kernel) + ticks(user)) / 1e7;
}

void BusyWait() {
  ServicePeer peer("--never-reply");
  constexpr int kWaits = 3;
  const double cpuBefore = ProcessorSeconds();
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  for (int i = 0; i < kWaits; ++i) {
    Delivery delivery;
    if (OurSearch(delivery, kNeverReplyTimeout) != FIND_TIMEOUT) throw std::runtime_error("FindW did not time out");
  }
  QueryPerformanceCounter(&to);
  const double waited = Seconds(from, to);
  std::printf("busy wait: %.0f ms processor per second of waiting  (%.2f s waited)\n",
              (ProcessorSeconds() - cpuBefore) * 1e3 / waited, waited);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "--peak-memory") return PeakMemoryChild(argv[2], argv[3]);
    int calls = 200;
    if (argc == 3 && std::string(argv[1]) == "--calls") calls = std::max(1, std::atoi(argv[2]));
    const zelvan::test::ScratchDir scratch;
    const std::string request = RequestText();
    CheckSameRequest(scratch, request);
    Overhead(scratch, request, 0, calls);
    Overhead(scratch, request, 1000, calls);
    Overhead(scratch, request, kLargeReply, std::max(1, calls / 10));
    PrintReplyPhases(ReplyText(kLargeReply), 10);
    PeakMemory(scratch);
    BusyWait();
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "e2e_bench: %s\n", failure.what());
    return 1;
  }
}
