/* The minimal client with the work every client must do on top: the reply's
   names decoded into fresh UTF-16 memory with an array of pointers to them
   (bench/e2e/hand_decoder.h), handed to a callback once, then freed. What is
   left between this and FindW is the library's own cost. */
#ifndef DECODING_SEARCH_H
#define DECODING_SEARCH_H

#include "zelvanlib.h"

#ifdef __cplusplus
extern "C" {
#endif

/* BaselineSearch's arguments and results, and -3 when the reply is not in
   the service's form; the callback is called as FindW calls it (NULL items
   when there are none), and only when the result is 0. */
int DecodingSearch(const char *request, unsigned long length, unsigned long timeoutMs, TFindCallback callback,
                   void *userData);

#ifdef __cplusplus
}
#endif

#endif /* DECODING_SEARCH_H */
