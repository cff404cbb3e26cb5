#include "search/deliver_results.h"

#include <vector>

#include "platform/ansi_text.h"
#include "search/callback_guard.h"
#include "search/search_messages.h"

namespace zelvan {
namespace {

// One call of the host's callback over the pointer array (null when it is
// empty); the names it points to live until this returns.
void Call(void** items, size_t count, int32_t total, const SearchArguments& arguments) {
  if (!CallGuarded(arguments.callback, arguments.userData, count ? items : nullptr, static_cast<int32_t>(count),
                   total)) {
    throw CallbackFailed{};
  }
}

}  // namespace

SearchReply ReadReplyPayload(const Bytes& payload) {
  // The converter's text is the payload byte for byte, so the bytes are read
  // in place. Replies are as a rule pure ASCII (their writer escapes every
  // other character), and those are read without a UTF-16 copy at all.
  const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
  return IsAscii(text) ? ReadSearchReply(text) : ReadSearchReply(AnsiToUtf16(text));
}

void DeliverResults(Bytes payload, const SearchArguments& arguments) {
  SearchReply reply = ReadReplyPayload(payload);
  payload = Bytes();
  if (!arguments.callback) return;  // outside the contract: never call through null
  if (!reply.hasFiles) {
    Call(nullptr, 0, 0, arguments);
  } else if (arguments.wideResults) {
    // The names are handed over where they lie, with the reply's own array.
    Call(reply.names.Items(), reply.names.size(), reply.total, arguments);
  } else {
    std::vector<std::string> names(reply.names.size());
    std::vector<void*> items(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      names[i] = Utf16ToAnsi(reply.names[i]);
      items[i] = names[i].data();
    }
    Call(items.data(), items.size(), reply.total, arguments);
  }
}

}  // namespace zelvan
