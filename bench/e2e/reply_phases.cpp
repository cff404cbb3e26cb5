#include "bench/e2e/reply_phases.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "search/deliver_results.h"
#include "transport/byte_encoding.h"

namespace {

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart / frequency;
}

struct Phases {
  std::vector<double> copy, read, release;
};

double MedianMs(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2] * 1e3;
}

}  // namespace

void PrintReplyPhases(const std::string& reply, int rounds) {
  Phases phases;
  for (int i = 0; i < rounds; ++i) {
    double t = Now();
    // The endpoint's one copy of the message, which moves on as the payload.
    zelvan::TBytes payload(reply.begin(), reply.end());
    double next = Now();
    phases.copy.push_back(next - t);
    t = next;
    zelvan::SearchReply parsed = zelvan::ReadReplyPayload(payload);
    next = Now();
    phases.read.push_back(next - t);
    t = next;
    parsed = {};
    payload = {};
    phases.release.push_back(Now() - t);
  }
  std::printf("  in-process steps on that reply (median of %d): copy %.1f ms, read %.1f ms, release %.1f ms\n", rounds,
              MedianMs(phases.copy), MedianMs(phases.read), MedianMs(phases.release));
  std::fflush(stdout);
}
