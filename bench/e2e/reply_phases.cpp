#include "bench/e2e/reply_phases.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/e2e/bench_line.h"
#include "bench/e2e/hand_decoder.h"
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
  return static_cast<double>(now.QuadPart) / frequency;
}

struct Phases {
  std::vector<double> copy, read, release, hand;
};

double MedianMs(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2] * 1e3;
}

// The read step as a rate, beside the native reader's on the same text, which
// the reply-read benchmark leaves in ZELVAN_NATIVE_READ_RATE ("M F": MB/s on
// a warm heap, and on fresh memory as a heap gives it that hands large
// blocks back to the system, as this one does).
void PrintReadRate(size_t bytes, double readMs) {
  const double rate = static_cast<double>(bytes) / (readMs * 1e3);
  double warm = 0, fresh = 0;
  const char* native = std::getenv("ZELVAN_NATIVE_READ_RATE");
  if (!native || std::sscanf(native, "%lf %lf", &warm, &fresh) != 2) {
    PrintLine("reply-read in the DLL: %.0f MB/s, native not measured (make bench measures it)", rate);
  } else {
    PrintLine(
        "reply-read in the DLL: %.0f MB/s, native %.0f MB/s  (%.2fx the native time per byte; native on fresh "
        "memory %.0f MB/s)",
        rate, warm, warm / rate, fresh);
  }
}

// The library's reading against the hand decoder's on the same payload. The
// heap gives either its large blocks fresh from the system and hands them
// back when they are freed, so both pay for first touching their pages.
double HandDecoding(const zelvan::Bytes& payload) {
  DecodedReply names;
  const double t = Now();
  const int result = DecodeReply(reinterpret_cast<const char*>(payload.data()), payload.size(), &names);
  const double seconds = Now() - t;
  FreeDecodedReply(&names);
  if (result != 0) {
    std::fprintf(stderr, "the hand decoder rejected the reply\n");
    std::exit(1);
  }
  return seconds;
}

}  // namespace

void PrintReplyPhases(const std::string& reply, int rounds) {
  Phases phases;
  for (int i = 0; i < rounds; ++i) {
    double t = Now();
    // The endpoint's one copy of the message, which moves on as the payload.
    zelvan::Bytes payload(reply.begin(), reply.end());
    double next = Now();
    phases.copy.push_back(next - t);
    // Each reader goes first in turn.
    if (i % 2) phases.hand.push_back(HandDecoding(payload));
    t = Now();
    zelvan::SearchReply parsed = zelvan::ReadReplyPayload(payload);
    next = Now();
    phases.read.push_back(next - t);
    t = next;
    parsed = {};
    phases.release.push_back(Now() - t);
    if (!(i % 2)) phases.hand.push_back(HandDecoding(payload));
  }
  PrintLine("  in-process steps on that reply (median of %d): copy %.1f ms, read %.1f ms, release %.1f ms", rounds,
            MedianMs(phases.copy), MedianMs(phases.read), MedianMs(phases.release));
  PrintLine("reply-read in the DLL vs hand decoder: %.2f  (median %.1f ms vs %.1f ms, both on fresh memory)",
            MedianMs(phases.read) / MedianMs(phases.hand), MedianMs(phases.read), MedianMs(phases.hand));
  PrintReadRate(reply.size(), MedianMs(phases.read));
}
