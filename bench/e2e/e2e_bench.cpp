// End-to-end search timing: FindW through the DLL against two reference
// clients, all talking to the same scripted service with the same reply: a
// minimal client that does only the protocol's own steps, and one that also
// decodes the names and calls back, the work any client must do. Prints two
// ratios per reply size, the peak memory of a large reply, the processor time
// of a wait that never ends, and the library's wait against a search that
// polls instead: alone, and with many searching threads crowded onto two
// cores; FindExW against FindW, and how soon its cancel ends a search; and
// the C++ header's search on a thread of its own against its search on the
// caller's. The 64-bit build ends each line with " (x64)".
//
//   e2e_bench [--calls N]          the whole run (N calls per small size)
//   e2e_bench --peak-memory ours|baseline FILE
//                                  one large search in this fresh process;
//                                  writes how far its memory peaked to FILE
//   e2e_bench --spin PID           spins a processor until process PID ends
//   e2e_bench --findw-median N FILE
//                                  N FindW calls of the 0-name reply; writes
//                                  their median (seconds) to FILE
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/e2e/baseline_search.h"
#include "bench/e2e/bench_line.h"
#include "bench/e2e/decoding_search.h"
#include "bench/e2e/polling_search.h"
#include "bench/e2e/reply_phases.h"
#include "bench/e2e/reply_text.h"
#include "platform/ansi_text.h"
#include "platform/handles.h"
#include "search/search_messages.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_process.h"
#include "zelvanlib.h"
#include "zelvanlib.hpp"

namespace {

constexpr int kLargeReply = 100000;
constexpr unsigned short kReplyTimeout = 30000;
constexpr unsigned short kNeverReplyTimeout = 2000;

// One search, the same for both contenders.
constexpr wchar_t kQuery[] = L"file";
constexpr wchar_t kDir[] = L"C:\\data";
constexpr wchar_t kFilter[] = L"*.txt";

std::string RequestText() {
  zelvan::SearchRequest p;
  p.queryStr = u"file";
  p.queryDir = u"C:\\data";
  p.queryFilter = u"*.txt";
  p.queryCount = kLargeReply;
  p.includeFiles = true;
  return zelvan::WriteSearchRequest(p);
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

// A delivery in full, for holding one client's names against another's.
struct Names {
  int calls = 0;
  int total = -1;
  std::vector<std::wstring> names;
  bool operator==(const Names&) const = default;
};

void __stdcall Record(void* userData, void** items, int itemCount, int total, int) {
  auto* names = static_cast<Names*>(userData);
  ++names->calls;
  names->total = total;
  names->names.clear();
  for (int i = 0; i < itemCount; ++i) names->names.emplace_back(static_cast<const wchar_t*>(items[i]));
}

int OurSearch(Delivery& delivery, unsigned short timeout) {
  return FindW(kQuery, Collect, &delivery, kDir, L"", kFilter, kLargeReply, 0, 0, 0, 0, 0, 1, timeout);
}

// The same search with a wait that polls: the reference for the library's.
int PollingSearch(Delivery& delivery, unsigned short timeout) {
  return PollingFindW(kQuery, Collect, &delivery, kDir, L"", kFilter, kLargeReply, 0, 0, 0, 0, 0, 1, timeout);
}

using SearchFunction = int (*)(Delivery&, unsigned short);

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return static_cast<double>(to.QuadPart - from.QuadPart) / frequency;
}

double TimeOurs(int names, SearchFunction search = OurSearch) {
  Delivery delivery;
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  const int result = search(delivery, kReplyTimeout);
  QueryPerformanceCounter(&to);
  if (result != FIND_OK || delivery.calls != 1 || delivery.items != names || delivery.total != names) {
    throw std::runtime_error(std::string(search == OurSearch ? "FindW" : "polling search") + ": result " +
                             std::to_string(result) + ", " + std::to_string(delivery.items) + " of " +
                             std::to_string(names) + " names");
  }
  return Seconds(from, to);
}

double TimeBaseline(const std::string& request, size_t replyLength) {
  BaselineReply reply;
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  const int result = BaselineSearch(request.data(), static_cast<unsigned long>(request.size()), kReplyTimeout, &reply);
  const unsigned long length = reply.length;
  BaselineFree(&reply);
  QueryPerformanceCounter(&to);
  if (result != 0 || length != replyLength) {
    throw std::runtime_error("baseline: result " + std::to_string(result) + ", " + std::to_string(length) +
                             " bytes of " + std::to_string(replyLength));
  }
  return Seconds(from, to);
}

double TimeDecoding(const std::string& request, int names) {
  Delivery delivery;
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  const int result =
      DecodingSearch(request.data(), static_cast<unsigned long>(request.size()), kReplyTimeout, Collect, &delivery);
  QueryPerformanceCounter(&to);
  if (result != 0 || delivery.calls != 1 || delivery.items != names || delivery.total != names) {
    throw std::runtime_error("decoding client: result " + std::to_string(result) + ", " +
                             std::to_string(delivery.items) + " of " + std::to_string(names) + " names");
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
  HANDLE process() const { return process_->handle(); }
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
    BaselineSearch(request.data(), static_cast<unsigned long>(request.size()), kReplyTimeout, &reply);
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

// The decoding client's figures mean something only if it hands over what
// FindW does.
void CheckSameNames(const std::string& request, int names) {
  Names ours, decoding;
  const int ourResult = FindW(kQuery, Record, &ours, kDir, L"", kFilter, kLargeReply, 0, 0, 0, 0, 0, 1, kReplyTimeout);
  const int decodingResult =
      DecodingSearch(request.data(), static_cast<unsigned long>(request.size()), kReplyTimeout, Record, &decoding);
  if (ourResult != FIND_OK || decodingResult != 0 || ours.calls != 1 || ours != decoding ||
      ours.names.size() != static_cast<size_t>(names)) {
    throw std::runtime_error("FindW and the decoding client delivered different names for the " +
                             std::to_string(names) + "-name reply");
  }
}

void Overhead(const zelvan::test::ScratchDir& scratch, const std::string& request, int names, int calls) {
  const std::string reply = ReplyText(names);
  ServicePeer peer("--reply-file " + Quoted(scratch.WriteFile("reply" + std::to_string(names) + ".json", reply)));
  CheckSameNames(request, names);
  std::vector<double> ours, baseline, decoding;
  const auto time = [&](int contender) {
    switch (contender) {
      case 0:
        return ours.push_back(TimeOurs(names));
      case 1:
        return baseline.push_back(TimeBaseline(request, reply.size()));
      default:
        return decoding.push_back(TimeDecoding(request, names));
    }
  };
  // Warm-up rounds, not counted.
  for (int i = 0; i < 3; ++i) {
    for (int contender = 0; contender < 3; ++contender) time(contender);
  }
  ours.clear();
  baseline.clear();
  decoding.clear();
  for (int i = 0; i < calls; ++i) {
    // Each contender goes first in turn, which spreads drift over all three.
    for (int k = 0; k < 3; ++k) time((i + k) % 3);
  }
  const double ourMedian = Median(ours), baselineMedian = Median(baseline), decodingMedian = Median(decoding);
  PrintLine("search %d names: overhead vs baseline %.2f  (median %.3f ms vs %.3f ms, %d calls each)", names,
            ourMedian / baselineMedian, ourMedian * 1e3, baselineMedian * 1e3, calls);
  PrintLine("search %d names: overhead vs decoding client %.2f  (median %.3f ms vs %.3f ms)", names,
            ourMedian / decodingMedian, ourMedian * 1e3, decodingMedian * 1e3);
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
  const double commit = static_cast<double>(after.PeakPagefileUsage) - static_cast<double>(before.PagefileUsage);
  const double workingSet = static_cast<double>(after.PeakWorkingSetSize) - static_cast<double>(before.WorkingSetSize);
  return std::max(commit, workingSet);
}

// Runs in a fresh process, so that the peak is this one call's.
int PeakMemoryChild(const std::string& contender, const std::string& outFile) {
  const std::string request = RequestText();
  const PROCESS_MEMORY_COUNTERS_EX before = MemoryCounters();
  bool delivered;
  if (contender == "baseline") {
    BaselineReply reply;
    delivered =
        BaselineSearch(request.data(), static_cast<unsigned long>(request.size()), kReplyTimeout, &reply) == 0 &&
        reply.length;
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
  const double payload = static_cast<double>(reply.size());
  PrintLine(
      "peak extra memory at %d names: %.2f x payload  (library's own, beyond the baseline's %.2f x; "
      "whole call %.2f x of %.1f MB)",
      kLargeReply, (ours - baseline) / payload, baseline / payload, ours / payload, payload / 1e6);
}

double ProcessorSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ticks = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

constexpr int kWaits = 3;

// Processor time of the whole process per second of waiting for a reply that
// never comes.
double WaitProcessor(SearchFunction search) {
  const double cpuBefore = ProcessorSeconds();
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  for (int i = 0; i < kWaits; ++i) {
    Delivery delivery;
    if (search(delivery, kNeverReplyTimeout) != FIND_TIMEOUT) throw std::runtime_error("a wait did not time out");
  }
  QueryPerformanceCounter(&to);
  // Under Wine two readings of an all but idle process can come out a hair
  // backwards.
  return std::max(0.0, (ProcessorSeconds() - cpuBefore) * 1e3 / Seconds(from, to));
}

void WaitCost() {
  ServicePeer peer("--never-reply");
  const double waiting = WaitProcessor(OurSearch), polling = WaitProcessor(PollingSearch);
  PrintLine("wait: %.0f ms processor per second of waiting  (polling %.0f; %d waits of %d ms each)", waiting, polling,
            kWaits, kNeverReplyTimeout);
}

// The quickest reply, where waking from the sleep weighs most.
void WaitingVsPolling(const zelvan::test::ScratchDir& scratch, int calls) {
  ServicePeer peer("--reply-file " + Quoted(scratch.WriteFile("reply_wait.json", ReplyText(0))));
  for (int i = 0; i < 3; ++i) {
    TimeOurs(0, PollingSearch);
    TimeOurs(0);
  }
  std::vector<double> waiting, polling;
  for (int i = 0; i < calls; ++i) {
    if (i % 2) waiting.push_back(TimeOurs(0));
    polling.push_back(TimeOurs(0, PollingSearch));
    if (!(i % 2)) waiting.push_back(TimeOurs(0));
  }
  const double waitingMedian = Median(waiting), pollingMedian = Median(polling);
  PrintLine("search 0 names: waiting vs polling %.2f  (median %.3f ms vs %.3f ms, %d calls each)",
            waitingMedian / pollingMedian, waitingMedian * 1e3, pollingMedian * 1e3, calls);
}

// FindW's search through FindExW, with the cancel event a host that cancels
// passes.
int FindExSearch(Delivery& delivery, unsigned short timeout, HANDLE cancel) {
  const ZelvanFindExParams params{.cbSize = sizeof params,
                                  .queryStr = kQuery,
                                  .queryDir = kDir,
                                  .excludeDir = L"",
                                  .queryFilter = kFilter,
                                  .queryCount = kLargeReply,
                                  .queryFrom = 0,
                                  .flags = ZELVAN_FIND_INCLUDE_FILES,
                                  .timeout = timeout,
                                  .callback = Collect,
                                  .userData = &delivery,
                                  .cancelEvent = cancel};
  return FindExW(&params);
}

// FindExW against FindW on the quickest reply, where its structure, its looks
// at the event and its sleep on it weigh most; and without an event, where
// only the structure differs. Returns FindW's median, the 0-name search the
// cancel is held against.
double FindExVsFindW(const zelvan::test::ScratchDir& scratch, int calls) {
  ServicePeer peer("--reply-file " + Quoted(scratch.WriteFile("reply_findex.json", ReplyText(0))));
  const zelvan::UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const auto timeExW = [](HANDLE cancel) {
    Delivery delivery;
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    const int result = FindExSearch(delivery, kReplyTimeout, cancel);
    QueryPerformanceCounter(&to);
    if (result != FIND_OK || delivery.calls != 1 || delivery.items != 0) {
      throw std::runtime_error("FindExW: result " + std::to_string(result));
    }
    return Seconds(from, to);
  };
  std::vector<double> times[3];  // FindExW with the event, FindExW without one, FindW
  const auto time = [&](int contender) {
    times[contender].push_back(contender == 2 ? TimeOurs(0) : timeExW(contender == 0 ? event.get() : nullptr));
  };
  for (int i = 0; i < 3; ++i) {
    for (int contender = 0; contender < 3; ++contender) time(contender);
  }
  for (std::vector<double>& contender : times) contender.clear();
  for (int i = 0; i < calls; ++i) {
    for (int k = 0; k < 3; ++k) time((i + k) % 3);
  }
  const double withEvent = Median(times[0]), without = Median(times[1]), findW = Median(times[2]);
  PrintLine(
      "FindExW vs FindW at 0 names %.2f  (median %.3f ms vs %.3f ms, %d calls each, FindExW with a cancel event; "
      "without one %.2f)",
      withEvent / findW, withEvent * 1e3, findW * 1e3, calls, without / findW);
  return findW;
}

// How soon a search that waits for a reply that never comes ends once its
// event is signalled from another thread, against a whole 0-name search. The
// searches run one after another on one worker thread, as a host's searches
// as the user types would.
void CancelLatency(int calls, double zeroNameSearch) {
  ServicePeer peer("--never-reply");
  const zelvan::UniqueKernelHandle cancel(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      go(CreateEventW(nullptr, FALSE, FALSE, nullptr)), done(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  const int rounds = calls + 3;  // the first three warm up
  std::vector<LARGE_INTEGER> returned(rounds);
  std::atomic<int> failures{0};
  std::thread worker([&] {
    for (int i = 0; i < rounds; ++i) {
      WaitForSingleObject(go.get(), INFINITE);
      Delivery delivery;
      if (FindExSearch(delivery, kReplyTimeout, cancel.get()) != FIND_CANCELLED || delivery.calls) ++failures;
      QueryPerformanceCounter(&returned[i]);
      SetEvent(done.get());
    }
  });
  std::vector<double> latencies;
  for (int i = 0; i < rounds; ++i) {
    ResetEvent(cancel.get());
    SetEvent(go.get());
    // Long enough for the request to have gone out and the wait to sleep.
    Sleep(20);
    LARGE_INTEGER signalled;
    QueryPerformanceCounter(&signalled);
    SetEvent(cancel.get());
    WaitForSingleObject(done.get(), INFINITE);
    if (i >= 3) latencies.push_back(Seconds(signalled, returned[i]));
  }
  worker.join();
  if (failures) throw std::runtime_error(std::to_string(failures) + " cancelled searches did not give FIND_CANCELLED");
  const double median = Median(latencies);
  PrintLine(
      "cancel: search ends after the event in %.2f of a 0-name search  (median %.3f ms from SetEvent to the return "
      "vs %.3f ms, %d cancels)",
      median / zeroNameSearch, median * 1e3, zeroNameSearch * 1e3, calls);
}

// The quickest search through the C++ header, on this thread (Run) or on a
// thread of its own (Start, then Get).
double TimeHeader(bool onItsOwnThread) {
  const zelvanlib::Search search = zelvanlib::Search(kQuery)
                                       .Dir(kDir)
                                       .Filter(kFilter)
                                       .Count(kLargeReply)
                                       .Timeout(std::chrono::milliseconds(kReplyTimeout));
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  const zelvanlib::Found found = onItsOwnThread ? search.Start().Get() : search.Run();
  QueryPerformanceCounter(&to);
  if (found.result != zelvanlib::FindResult::kOk || !found.names.empty()) {
    throw std::runtime_error(std::string(onItsOwnThread ? "Start().Get()" : "Run()") + ": result " +
                             std::to_string(static_cast<int>(found.result)) + ", " +
                             std::to_string(found.names.size()) + " names");
  }
  return Seconds(from, to);
}

// A thread that does nothing, started and joined: what the platform asks
// for any thread of its own.
double TimeEmptyThread() {
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  std::thread([] {}).join();
  QueryPerformanceCounter(&to);
  return Seconds(from, to);
}

// What a thread of its own, started and joined, adds to the quickest search.
void StartVsRun(const zelvan::test::ScratchDir& scratch, int calls) {
  ServicePeer peer("--reply-file " + Quoted(scratch.WriteFile("reply_async.json", ReplyText(0))));
  for (int i = 0; i < 3; ++i) {
    TimeHeader(true);
    TimeHeader(false);
  }
  std::vector<double> started, run, emptyThread;
  for (int i = 0; i < calls; ++i) {
    if (i % 2) started.push_back(TimeHeader(true));
    run.push_back(TimeHeader(false));
    if (!(i % 2)) started.push_back(TimeHeader(true));
    emptyThread.push_back(TimeEmptyThread());
  }
  const double startedMedian = Median(started), runMedian = Median(run);
  PrintLine(
      "async: Start().Get() vs Run() at 0 names %.2f  (median %.3f ms vs %.3f ms, %d calls each; an empty thread "
      "started and joined %.3f ms)",
      startedMedian / runMedian, startedMedian * 1e3, runMedian * 1e3, calls, Median(emptyThread) * 1e3);
}

// The C client of the Node.js package's line: FindW's median for the 0-name
// reply in this process of its own, written to FILE in seconds.
int FindWMedianChild(int calls, const std::string& outFile) {
  const zelvan::test::ScratchDir scratch;
  ServicePeer peer("--reply-file " + Quoted(scratch.WriteFile("reply_node.json", ReplyText(0))));
  for (int i = 0; i < 3; ++i) TimeOurs(0);
  std::vector<double> times;
  for (int i = 0; i < calls; ++i) times.push_back(TimeOurs(0));
  std::ofstream(outFile) << Median(times);
  return 0;
}

// A processor-bound program of the contention run. It checks now and then
// whether the benchmark is still there, so that it never outlives it.
int SpinChild(DWORD parent) {
  const zelvan::UniqueKernelHandle benchmark(OpenProcess(SYNCHRONIZE, FALSE, parent));
  if (!benchmark) return 1;
  volatile unsigned sink = 0;
  while (WaitForSingleObject(benchmark.get(), 0) == WAIT_TIMEOUT) {
    for (unsigned i = 0; i < 10000000; ++i) sink = sink + 1;
  }
  return 0;
}

// The two lowest cores this process may use.
DWORD_PTR TwoCores() {
  DWORD_PTR process = 0, system = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
  const DWORD_PTR first = process & (~process + 1);
  const DWORD_PTR rest = process & ~first;
  const DWORD_PTR second = rest & (~rest + 1);
  if (!second) throw std::runtime_error("the contention run needs two cores");
  return first | second;
}

// This process on the given cores until the object dies.
class PinnedProcess {
 public:
  explicit PinnedProcess(DWORD_PTR cores) {
    DWORD_PTR system = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &before_, &system);
    if (!SetProcessAffinityMask(GetCurrentProcess(), cores)) throw std::runtime_error("cannot pin the benchmark");
  }
  ~PinnedProcess() { SetProcessAffinityMask(GetCurrentProcess(), before_); }
  PinnedProcess(const PinnedProcess&) = delete;
  PinnedProcess& operator=(const PinnedProcess&) = delete;

 private:
  DWORD_PTR before_ = 0;
};

struct RoundFigures {
  double wall, median, p99;  // seconds
};

constexpr int kContentionThreads = 16, kContentionSearches = 20;

RoundFigures ContentionRound(SearchFunction search) {
  std::vector<std::vector<double>> times(kContentionThreads);
  std::atomic<int> failures{0};
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  std::vector<std::thread> threads;
  for (int t = 0; t < kContentionThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kContentionSearches; ++i) {
        Delivery delivery;
        LARGE_INTEGER begin, end;
        QueryPerformanceCounter(&begin);
        if (search(delivery, kReplyTimeout) != FIND_OK || delivery.calls != 1) ++failures;
        QueryPerformanceCounter(&end);
        times[t].push_back(Seconds(begin, end));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  QueryPerformanceCounter(&to);
  if (failures) throw std::runtime_error(std::to_string(failures) + " searches of the contention run failed");
  std::vector<double> all;
  for (const std::vector<double>& thread : times) all.insert(all.end(), thread.begin(), thread.end());
  std::sort(all.begin(), all.end());
  const size_t p99 = static_cast<size_t>(std::ceil(static_cast<double>(all.size()) * 0.99)) - 1;
  return {Seconds(from, to), Median(all), all[p99]};
}

// Many searches at once against a service that takes 20 ms to answer, on two
// cores that two processor-bound programs want as well: what a polling wait
// takes from the other searches and from the service.
void Contention(const zelvan::test::ScratchDir& scratch) {
  constexpr int kRounds = 3;
  const DWORD_PTR cores = TwoCores();
  ServicePeer peer("--reply-delay 20 --reply-file " + Quoted(scratch.WriteFile("reply_crowded.json", ReplyText(0))));
  char self[MAX_PATH];
  const std::string program(self, GetModuleFileNameA(nullptr, self, MAX_PATH));
  zelvan::test::ChildProcess spinA(program, "--spin " + std::to_string(GetCurrentProcessId()));
  zelvan::test::ChildProcess spinB(program, "--spin " + std::to_string(GetCurrentProcessId()));
  for (HANDLE process : {peer.process(), spinA.handle(), spinB.handle()}) {
    if (!SetProcessAffinityMask(process, cores)) throw std::runtime_error("cannot pin the contention run's programs");
  }
  const PinnedProcess pinned(cores);
  std::vector<double> wall[2], median[2], p99[2];  // [0] waiting, [1] polling
  for (int round = 0; round < kRounds; ++round) {
    // Alternating who goes first spreads drift over both.
    for (int k = 0; k < 2; ++k) {
      const int which = (round + k) % 2;
      const RoundFigures figures = ContentionRound(which ? PollingSearch : OurSearch);
      wall[which].push_back(figures.wall);
      median[which].push_back(figures.median);
      p99[which].push_back(figures.p99);
    }
  }
  PrintLine(
      "contention %dx%d on 2 cores: wall %.2f, p99 %.2f  (waiting vs polling, medians of %d rounds: wall %.2f s vs "
      "%.2f s, per search median %.1f ms vs %.1f ms, p99 %.1f ms vs %.1f ms)",
      kContentionThreads, kContentionSearches, Median(wall[0]) / Median(wall[1]), Median(p99[0]) / Median(p99[1]),
      kRounds, Median(wall[0]), Median(wall[1]), Median(median[0]) * 1e3, Median(median[1]) * 1e3, Median(p99[0]) * 1e3,
      Median(p99[1]) * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "--peak-memory") return PeakMemoryChild(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--spin") return SpinChild(std::strtoul(argv[2], nullptr, 10));
    if (argc == 4 && std::string(argv[1]) == "--findw-median") return FindWMedianChild(std::atoi(argv[2]), argv[3]);
    int calls = 200;
    if (argc == 3 && std::string(argv[1]) == "--calls") calls = std::max(1, std::atoi(argv[2]));
    const zelvan::test::ScratchDir scratch;
    const std::string request = RequestText();
    CheckSameRequest(scratch, request);
    Overhead(scratch, request, 0, calls);
    Overhead(scratch, request, 1000, calls);
    Overhead(scratch, request, kLargeReply, std::max(1, calls / 4));
    PrintReplyPhases(ReplyText(kLargeReply), 41);
    PeakMemory(scratch);
    WaitCost();
    WaitingVsPolling(scratch, calls);
    CancelLatency(std::max(1, calls / 4), FindExVsFindW(scratch, calls));
    StartVsRun(scratch, calls);
    Contention(scratch);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "e2e_bench: %s\n", failure.what());
    return 1;
  }
}
