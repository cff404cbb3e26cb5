// The reply reader on any text: no crash, no undefined behaviour, the same
// answer as reading the reply's rules off the full parsed value, and for
// ASCII input the same answer from the byte form.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_text.h"
#include "json/json.h"
#include "search/search_messages.h"

using namespace zelvan;

namespace {

SearchReply FromValue(const json::Value& reply) {
  SearchReply expected;
  const json::Value* count = reply.Find(u"count");
  const auto total = static_cast<int32_t>(static_cast<uint32_t>(count ? count->AsInt64() : 0));
  const json::Value* results = reply.Find(u"results");
  if (total <= 0 || !results || results->kind() != json::Kind::kArray) return expected;
  expected.hasFiles = true;
  expected.total = total;
  for (const json::Value& element : results->Items()) {
    const json::Value* name = element.Find(u"FileName");
    expected.names.Append(!name                                 ? u""
                          : name->kind() == json::Kind::kString ? name->AsString()
                                                                : json::WriteCompactPlain(*name));
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = FuzzText(data, size);
  bool parsed = true, read = true;
  json::Value value;
  SearchReply reply;
  try {
    value = json::Parse(text);
  } catch (const json::JsonError&) {
    parsed = false;
  }
  try {
    reply = ReadSearchReply(text);
  } catch (const json::JsonError&) {
    read = false;
  }
  if (parsed != read) std::abort();
  // ASCII input also goes through the reader's byte form, which must agree.
  if (std::all_of(data, data + size, [](uint8_t b) { return b < 0x80; })) {
    bool readBytes = true;
    SearchReply fromBytes;
    try {
      fromBytes = ReadSearchReply(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const json::JsonError&) {
      readBytes = false;
    }
    if (readBytes != read || (read && (fromBytes.hasFiles != reply.hasFiles || fromBytes.total != reply.total ||
                                       fromBytes.names != reply.names)))
      std::abort();
  }
  if (!parsed) return 0;
  const SearchReply expected = FromValue(value);
  if (reply.hasFiles != expected.hasFiles || reply.total != expected.total || reply.names != expected.names)
    std::abort();
  return 0;
}
