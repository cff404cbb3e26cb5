/*
 * Sends one search request through a fresh endpoint and spins on that endpoint's message queue
 * until a message completes the exchange or time runs out. The endpoint's data callback fills a
 * receiver on the stack, whose payload is then handed to the delivery step together with the
 * caller's arguments.
 */
#include "bench/e2e/polling_search.h"

#include <windows.h>

#include <string>

#include "contract/search_application.h"
#include "search/comm_receiver.h"
#include "search/deliver_results.h"
#include "search/endpoint_name.h"
#include "search/search_arguments.h"
#include "search/search_messages.h"
#include "transport/endpoint.h"

namespace {

// Null gives an empty string; the cast relies on wchar_t being 16 bits wide, as on Windows.
std::u16string Wide(const wchar_t* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

// The benchmark's service is always up, so there is nothing to launch.
int Search(const zelvan::SearchArguments& arguments) {
  int result = FIND_OK;
  // Declared before the endpoint so that it is destroyed after it: onData holds a reference to it.
  zelvan::CommReceiver receiver;
  zelvan::Endpoint endpoint;
  if (!endpoint.IsPeerPresent(zelvan::kServerWindowName)) return FIND_SEND_FAILED;
  endpoint.SetName(zelvan::EndpointName(endpoint.Handle()));
  endpoint.onData = [&receiver](zelvan::Endpoint&, std::string from, zelvan::Bytes buf) {
    zelvan::ReceiverOnData(receiver, std::move(from), std::move(buf));
  };
  const DWORD start = GetTickCount();
  if (!endpoint.SendText(zelvan::kServerWindowName, zelvan::WriteSearchRequest(arguments.request))) {
    return FIND_SEND_FAILED;
  }
  for (;;) {
    MSG message;
    if (PeekMessageA(&message, endpoint.Handle(), 0, 0, PM_REMOVE) && endpoint.Dispatch(message)) break;
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (GetTickCount() - start > arguments.timeout) {
      result = FIND_TIMEOUT;
      break;
    }
  }
  // Reached after a timeout too, unlike the early returns above, which deliver nothing.
  zelvan::DeliverResults(std::move(receiver.payload), arguments);
  return result;
}

}  // namespace

int PollingFindW(const wchar_t* queryStr, TFindCallback callback, void* userData, const wchar_t* queryDir,
                 const wchar_t* excludeDir, const wchar_t* queryFilter, int queryCount, int queryFrom,
                 ZelvanBool spaceOr, ZelvanBool wholeWords, ZelvanBool caseSensitive, ZelvanBool includeDir,
                 ZelvanBool includeFiles, unsigned short timeout) {
  const zelvan::SearchArguments a = zelvan::MakeSearchArguments(
      {Wide(queryStr), Wide(queryDir), Wide(excludeDir), Wide(queryFilter)}, queryCount, queryFrom,
      zelvan::FlagBits(spaceOr, wholeWords, caseSensitive, includeDir, includeFiles), callback, userData, timeout,
      true);
  try {
    return Search(a);
  } catch (...) {
    return FIND_FAILED;
  }
}
