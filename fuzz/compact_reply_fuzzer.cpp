// The compact reply loop against the full reader: replies of the compact form
// built around the fuzzer's bytes (its count picked from a table of edges,
// its names any ASCII, quotes, backslashes and zeros among them, or bytes
// laid over the form anywhere). Whatever the loop takes, the full reader
// takes too and reads the same.
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "search/compact_reply.h"
#include "search/search_messages.h"

using namespace zelvan;

namespace {

constexpr const char* kCounts[] = {"1",
                                   "7",
                                   "100000",
                                   "0",
                                   "-1",
                                   "007",
                                   "2147483647",
                                   "2147483648",
                                   "4294967297",
                                   "999999999999999999",
                                   "1000000000000000000",
                                   "1e3",
                                   "1.0",
                                   "12ab",
                                   "18446744073709551617"};

// Byte 0 picks the count; byte 1, when odd, lays the rest over the built
// text from the offset in byte 2 instead of making names of it. Otherwise
// the rest are names, ASCII by their low seven bits, 0x80 and above ending a
// name.
std::string BuildReply(const uint8_t* data, size_t size) {
  std::string text = "{\"count\":";
  text += kCounts[size > 0 ? data[0] % std::size(kCounts) : 0];
  text += ",\"results\":[";
  const bool overlay = size > 1 && data[1] % 2;
  const size_t first = overlay ? 3 : 2;
  if (!overlay) {
    bool open = false;
    for (size_t i = first; i < size; ++i) {
      if (!open) {
        if (text.back() == '}') text += ',';
        text += "{\"FileName\":\"";
        open = true;
      }
      if (data[i] >= 0x80) {
        text += "\"}";
        open = false;
      } else {
        text += static_cast<char>(data[i]);
      }
    }
    if (open) text += "\"}";
  }
  text += "]}";
  if (overlay && size > 2) {
    for (size_t i = first, at = data[2] % text.size(); i < size && at < text.size(); ++i, ++at)
      text[at] = static_cast<char>(data[i] & 0x7F);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = BuildReply(data, size);
  const std::optional<SearchReply> compact = ReadCompactReply(text);
  if (!compact) return 0;
  SearchReply full;
  try {
    full = ReadSearchReply(std::u16string(text.begin(), text.end()));
  } catch (const json::JsonError&) {
    std::abort();
  }
  if (compact->hasFiles != full.hasFiles || compact->total != full.total || compact->names != full.names) std::abort();
  return 0;
}
