// Reading a search reply, payload bytes to total + UTF-16 names, with our
// reader and with three general JSON libraries on the same payload. Ours reads
// the ASCII bytes in place, as the library does; the others parse the bytes
// and convert only the names. simdjson, the fastest of them, delivers what
// ours does: the total and the names in one UTF-16 buffer. Ends with one line
// per size: their median time divided by ours (and by the full reader's
// alone, on the replies with a blank in them), the peak heap use of our
// reading, and our rate on the end-to-end benchmark's reply, which that
// benchmark holds its in-DLL rate against (--rate-file=PATH keeps it there).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <rapidjson/document.h>
#include <simdjson.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bench/e2e/reply_text.h"
#include "search/search_messages.h"

namespace {

// Heap accounting, switched on only while memory is measured.
bool gCounting = false;
size_t gInUse = 0, gPeak = 0;

void* Allocate(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (gCounting) {
    gInUse += malloc_usable_size(p);
    if (gInUse > gPeak) gPeak = gInUse;
  }
  return p;
}

void Release(void* p) {
  if (p && gCounting) gInUse -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

struct Reply {
  int32_t total = 0;
  std::vector<std::u16string> names;
};

// A reply as the service writes it: Windows paths, so every name has escapes.
std::string MakePayload(int names) {
  std::string payload = "{\"count\":" + std::to_string(names) + ",\"results\":[";
  for (int i = 0; i < names; ++i) {
    if (i) payload += ',';
    payload += "{\"FileName\":\"C:\\\\Users\\\\someone\\\\Documents\\\\Project " + std::to_string(i % 97) +
               "\\\\src\\\\file" + std::to_string(i) + ".txt\"}";
  }
  return payload + "]}";
}

// Writes the UTF-16 of n UTF-8 bytes at out (room for n units), returns the
// end. ASCII, the usual case, goes straight through.
char16_t* Utf8ToUtf16(const char* s, size_t n, char16_t* out) {
  for (size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      *out++ = b;
      i += 1;
    } else if (b < 0xE0 && i + 1 < n) {
      *out++ = static_cast<char16_t>((b & 0x1F) << 6 | (s[i + 1] & 0x3F));
      i += 2;
    } else if (b < 0xF0 && i + 2 < n) {
      *out++ = static_cast<char16_t>((b & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F));
      i += 3;
    } else {
      *out++ = u'\uFFFD';
      i += 1;
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(const char* s, size_t n) {
  std::u16string out(n, u'\0');
  out.resize(Utf8ToUtf16(s, n, out.data()) - out.data());
  return out;
}

// Names one after another in one UTF-16 buffer, each zero-terminated, as
// ours delivers them. The buffer is not zero-filled as it grows.
class NameBuffer {
 public:
  void Reserve(size_t units) { Grow(units); }
  // Widens one UTF-8 name onto the end.
  void Append(std::string_view name) {
    if (capacity_ - size_ < name.size() + 1) Grow(std::max(2 * capacity_, size_ + name.size() + 1));
    starts_.push_back(size_);
    char16_t* end = Utf8ToUtf16(name.data(), name.size(), units_.get() + size_);
    *end++ = u'\0';
    size_ = end - units_.get();
  }
  std::vector<std::u16string> ToVector() const {
    std::vector<std::u16string> names;
    for (const size_t start : starts_) names.emplace_back(units_.get() + start);
    return names;
  }

 private:
  void Grow(size_t capacity) {
    std::unique_ptr<char16_t[]> units(new char16_t[capacity]);
    std::copy(units_.get(), units_.get() + size_, units.get());
    units_ = std::move(units);
    capacity_ = capacity;
  }

  std::unique_ptr<char16_t[]> units_;
  size_t size_ = 0, capacity_ = 0;
  std::vector<size_t> starts_;
};

struct OneBufferReply {
  int32_t total = 0;
  NameBuffer names;
};

// As the library reads a reply: the payload is ASCII (its writer escapes
// everything else), so it is read in place.
zelvan::SearchReply ReadOurs(const std::string& payload) { return zelvan::ReadSearchReply(std::string_view(payload)); }

Reply ReadRapidJson(const std::string& payload) {
  rapidjson::Document d;
  d.Parse(payload.data(), payload.size());
  Reply reply;
  if (d.HasParseError() || !d.IsObject()) return reply;
  const auto count = d.FindMember("count");
  if (count != d.MemberEnd() && count->value.IsInt64()) reply.total = static_cast<int32_t>(count->value.GetInt64());
  const auto results = d.FindMember("results");
  if (results == d.MemberEnd() || !results->value.IsArray()) return reply;
  reply.names.reserve(results->value.Size());
  for (const auto& element : results->value.GetArray()) {
    const auto name = element.IsObject() ? element.FindMember("FileName") : element.MemberEnd();
    reply.names.push_back(element.IsObject() && name != element.MemberEnd() && name->value.IsString()
                              ? Utf8ToUtf16(name->value.GetString(), name->value.GetStringLength())
                              : std::u16string());
  }
  return reply;
}

Reply ReadNlohmann(const std::string& payload) {
  const nlohmann::json d = nlohmann::json::parse(payload, nullptr, false);
  Reply reply;
  if (!d.is_object()) return reply;
  if (const auto count = d.find("count"); count != d.end() && count->is_number_integer())
    reply.total = static_cast<int32_t>(count->get<int64_t>());
  const auto results = d.find("results");
  if (results == d.end() || !results->is_array()) return reply;
  reply.names.reserve(results->size());
  for (const auto& element : *results) {
    const auto name = element.is_object() ? element.find("FileName") : element.end();
    if (element.is_object() && name != element.end() && name->is_string()) {
      const auto& s = name->get_ref<const std::string&>();
      reply.names.push_back(Utf8ToUtf16(s.data(), s.size()));
    } else {
      reply.names.emplace_back();
    }
  }
  return reply;
}

// On demand, as that library is meant to be used: one parser kept across
// replies, the payload read in place (its strings keep the padding the
// parser needs beyond the text), the names widened as they are met.
OneBufferReply ReadSimdjson(const std::string& payload) {
  static simdjson::ondemand::parser parser;
  OneBufferReply reply;
  simdjson::ondemand::document d;
  simdjson::ondemand::object object;
  if (parser.iterate(simdjson::padded_string_view(payload)).get(d) || d.get_object().get(object)) return reply;
  for (auto member : object) {
    std::string_view key;
    if (member.unescaped_key().get(key)) return {};
    if (key == "count") {
      int64_t count;
      reply.total = member.value().get_int64().get(count) ? 0 : static_cast<int32_t>(count);
    } else if (key == "results") {
      simdjson::ondemand::array results;
      if (member.value().get_array().get(results)) return {};
      reply.names.Reserve(payload.size());
      for (auto element : results) {
        std::string_view name;
        simdjson::ondemand::object file;
        if (!element.get_object().get(file)) {
          for (auto field : file) {
            std::string_view fieldKey;
            if (field.unescaped_key().get(fieldKey)) return {};
            if (fieldKey == "FileName" && field.value().get_string().get(name)) name = {};
          }
        }
        reply.names.Append(name);
      }
    }
  }
  return reply;
}

const int kSizes[] = {10, 1000, 100000};
std::map<int, std::string> gPayloads;
// The same replies with one blank after the opening brace: the compact loop
// turns them away at once, so that these time the full reader alone.
std::map<int, std::string> gSpacedPayloads;
constexpr int kEndToEndNames = 100000;
const std::string gEndToEndReply = ReplyText(kEndToEndNames);

template <class Read>
void Bench(benchmark::State& state, Read read, const std::string& payload) {
  for (auto _ : state) {
    auto reply = read(payload);
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.size()));
}

template <class Read>
void Bench(benchmark::State& state, Read read) {
  Bench(state, read, gPayloads.at(static_cast<int>(state.range(0))));
}

// Keeps each run's median time, by reader and size.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name == "median")
        medians[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, std::map<std::string, double>> medians;
};

// Peak heap of reading the payload (the reply included), beyond what was in
// use before.
size_t PeakOfReading(const std::string& payload) {
  gInUse = gPeak = 0;
  gCounting = true;
  {
    const zelvan::SearchReply reply = ReadOurs(payload);
    benchmark::DoNotOptimize(reply);
  }
  gCounting = false;
  return gPeak;
}

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

struct FreshRead {
  double rate;    // MB/s
  double faults;  // page faults a read
};

// Our reading of the end-to-end reply with its memory fresh from the system,
// as the Windows heap gives a large block (it hands large blocks back when
// they are freed): this heap would otherwise serve each read from what the
// last one freed, whose pages are already there. Before each read the heap
// returns its free pages, and large blocks are mapped and unmapped each time.
FreshRead FreshMemoryRead(const std::string& payload) {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  std::vector<double> seconds;
  long faults = 0;
  constexpr int kReads = 15;
  for (int i = 0; i < kReads; ++i) {
    malloc_trim(0);
    const long before = PageFaults();
    const auto start = std::chrono::steady_clock::now();
    {
      const zelvan::SearchReply reply = ReadOurs(payload);
      benchmark::DoNotOptimize(reply);
    }
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    faults += PageFaults() - before;
  }
  std::sort(seconds.begin(), seconds.end());
  return {payload.size() / seconds[seconds.size() / 2] / 1e6, static_cast<double>(faults) / kReads};
}

// Takes --rate-file=PATH out of the arguments.
std::string RateFile(std::vector<char*>& args) {
  const std::string_view flag = "--rate-file=";
  const auto found =
      std::find_if(args.begin(), args.end(), [&](const char* arg) { return std::string_view(arg).starts_with(flag); });
  if (found == args.end()) return {};
  const std::string path(*found + flag.size());
  args.erase(found);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  for (const int n : kSizes) {
    gPayloads[n] = MakePayload(n);
    gPayloads[n].reserve(gPayloads[n].size() + simdjson::SIMDJSON_PADDING);
    // Every reader must see the same reply, or the race means nothing.
    const auto ours = ReadOurs(gPayloads[n]);
    const auto rapid = ReadRapidJson(gPayloads[n]);
    const auto nlohmann = ReadNlohmann(gPayloads[n]);
    const auto simd = ReadSimdjson(gPayloads[n]);
    gSpacedPayloads[n] = "{ " + gPayloads[n].substr(1);
    const auto spaced = ReadOurs(gSpacedPayloads[n]);
    if (ours.total != n || spaced.total != n || spaced.names != ours.names || ours.names != rapid.names ||
        ours.names != nlohmann.names || ours.names != simd.names.ToVector() || rapid.total != n ||
        nlohmann.total != n || simd.total != n) {
      std::fprintf(stderr, "readers disagree on the %d-name reply\n", n);
      return 1;
    }
  }
  for (const int n : kSizes) {
    for (const auto& [name, read] : {std::pair<const char*, Reply (*)(const std::string&)>{"rapidjson", ReadRapidJson},
                                     {"nlohmann", ReadNlohmann}}) {
      benchmark::RegisterBenchmark(name, [read = read](benchmark::State& s) { Bench(s, read); })->Arg(n);
    }
    benchmark::RegisterBenchmark("simdjson", [](benchmark::State& s) { Bench(s, ReadSimdjson); })->Arg(n);
    benchmark::RegisterBenchmark("ours", [](benchmark::State& s) { Bench(s, ReadOurs); })->Arg(n);
    benchmark::RegisterBenchmark("ours-full-reader", [n](benchmark::State& s) {
      Bench(s, ReadOurs, gSpacedPayloads.at(n));
    })->Arg(n);
  }
  benchmark::RegisterBenchmark("ours-end-to-end-reply", [](benchmark::State& s) {
    Bench(s, ReadOurs, gEndToEndReply);
  })->Arg(kEndToEndNames);
  std::vector<char*> args(argv, argv + argc);
  const std::string rateFile = RateFile(args);
  std::string repetitions = "--benchmark_repetitions=9";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  // The machine is shared: shuffled repetitions spread others' load over
  // every contender rather than on whichever runs while it lasts.
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions.data(), aggregates.data(), interleave.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n");
  for (const int n : kSizes) {
    const std::string arg = std::to_string(n);
    const double ours = reporter.medians["ours"][arg];
    std::printf("reply-read %d names: speedup vs rapidjson %.2f, vs nlohmann %.2f, vs simdjson %.2f\n", n,
                reporter.medians["rapidjson"][arg] / ours, reporter.medians["nlohmann"][arg] / ours,
                reporter.medians["simdjson"][arg] / ours);
  }
  for (const int n : kSizes) {
    const std::string arg = std::to_string(n);
    std::printf("reply-read %d names, a reply with blanks (the full reader): speedup vs simdjson %.2f\n", n,
                reporter.medians["simdjson"][arg] / reporter.medians["ours-full-reader"][arg]);
  }
  const std::string& payload = gPayloads.at(100000);
  const double mb = 1 << 20;
  const size_t peak = PeakOfReading(payload);
  std::printf("peak heap reading 100000 names: payload %.1f MiB; beyond it %.1f MiB (%.2fx payload)\n",
              payload.size() / mb, peak / mb, static_cast<double>(peak) / payload.size());

  const double warm =
      gEndToEndReply.size() / (reporter.medians["ours-end-to-end-reply"][std::to_string(kEndToEndNames)] * 1e-9) / 1e6;
  const FreshRead fresh = FreshMemoryRead(gEndToEndReply);
  std::printf(
      "reply-read natively, the end-to-end reply (%d names, %.1f MB): %.0f MB/s; on fresh memory %.0f MB/s (%.0f page "
      "faults a read)\n",
      kEndToEndNames, gEndToEndReply.size() / 1e6, warm, fresh.rate, fresh.faults);
  if (!rateFile.empty()) {
    std::FILE* out = std::fopen(rateFile.c_str(), "w");
    if (!out) return 1;
    std::fprintf(out, "%.1f %.1f\n", warm, fresh.rate);
    std::fclose(out);
  }
  return 0;
}
