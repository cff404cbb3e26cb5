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
  // in place. Replies are as a rule pure ASCII (their writer escapes every
  // other character), and those are read without a UTF-16 copy at all.
  const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
  SearchReply reply = IsAscii(text) ? ReadSearchReply(text) : ReadSearchReply(AnsiToUtf16(text));
  payload = TBytes();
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
