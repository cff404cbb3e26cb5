/*
 * Runs one baseline search, decodes the reply and passes the names to the callback on the calling
 * thread.
 */
#include "bench/e2e/decoding_search.h"

#include "bench/e2e/baseline_search.h"
#include "bench/e2e/hand_decoder.h"

int DecodingSearch(const char *request, unsigned long length, unsigned long timeoutMs, TFindCallback callback,
                   void *userData) {
  BaselineReply reply;
  DecodedReply names;
  int decoded;
  const int result = BaselineSearch(request, length, timeoutMs, &reply);
  if (result != 0) {
    /* Harmless without a reply, since BaselineSearch sets data to NULL first. */
    BaselineFree(&reply);
    return result;
  }
  decoded = DecodeReply(reply.data ? reply.data : "", reply.length, &names);
  /* The bytes go as soon as the names are out, as the library's do. */
  BaselineFree(&reply);
  if (decoded != 0) return -3;
  /* The names are freed once this returns, so the callback must copy what it keeps. */
  callback(userData, names.count ? names.items : NULL, names.count, names.total, 0);
  FreeDecodedReply(&names);
  return 0;
}
