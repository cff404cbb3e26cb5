#include "deliverResults.h"

#include <vector>

#include "ansiText.h"
#include "searchMessages.h"

namespace zelvan {
namespace {

// The names in the form the host asked for, and the pointer array over them.
// Both live until the callback has returned.
template <typename Text>
void CallWith(std::vector<Text> names, int32_t total, const SearchArguments& arguments) {
  std::vector<void*> items;
  items.reserve(names.size());
  for (Text& name : names) items.push_back(name.data());
  if (!CallGuarded(arguments.Callback, arguments.UserData, items.empty() ? nullptr : items.data(),
                   static_cast<int32_t>(items.size()), total)) {
    throw ECallbackFailed{};
  }
}

}  // namespace

void DeliverResults(TBytes payload, const SearchArguments& arguments) {
  // The converter's text is the payload byte for byte, so the bytes are read
  // in place rather than copied into a text first, and released as soon as
  // they are converted: a large reply then costs one copy less at its peak.
  std::u16string text = AnsiToUtf16(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
  payload = TBytes();
  SearchReply reply = ReadSearchReply(text);
  text = std::u16string();
  if (!arguments.Callback) return;  // outside the contract: never call through null
  if (!reply.HasFiles) {
    if (!CallGuarded(arguments.Callback, arguments.UserData, nullptr, 0, 0)) throw ECallbackFailed{};
  } else if (arguments.WideResults) {
    CallWith(std::move(reply.Names), reply.Total, arguments);
  } else {
    std::vector<std::string> names;
    names.reserve(reply.Names.size());
    for (const std::u16string& name : reply.Names) names.push_back(Utf16ToAnsi(name));
    CallWith(std::move(names), reply.Total, arguments);
  }
}

}  // namespace zelvan
