#include "reply_phases.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ansiText.h"
#include "searchMessages.h"
#include "uEncoding.h"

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
  std::vector<double> copies, toText, toUtf16, parse, release;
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
    // The endpoint's record of the message, then the receiver's own array.
    std::vector<char> record(reply.begin(), reply.end());
    const zelvan::TBytes payload(record.begin(), record.end());
    double next = Now();
    phases.copies.push_back(next - t);
    t = next;
    const std::string text = zelvan::AnsiDefault().BytesToText(payload);
    next = Now();
    phases.toText.push_back(next - t);
    t = next;
    std::u16string wide = zelvan::AnsiToUtf16(text);
    next = Now();
    phases.toUtf16.push_back(next - t);
    t = next;
    zelvan::SearchReply parsed = zelvan::ReadSearchReply(wide);
    next = Now();
    phases.parse.push_back(next - t);
    t = next;
    parsed = {};
    wide = {};
    phases.release.push_back(Now() - t);
  }
  std::printf(
      "  in-process steps on that reply (median of %d): copies %.1f ms, bytes to text %.1f ms, to UTF-16 %.1f ms, "
      "parse %.1f ms, release %.1f ms\n",
      rounds, MedianMs(phases.copies), MedianMs(phases.toText), MedianMs(phases.toUtf16), MedianMs(phases.parse),
      MedianMs(phases.release));
  std::fflush(stdout);
}
