/* The cheapest decoding of a reply that a client of its own could write: it
   knows the one form the service writes, {"count":N,"results":[{"FileName":
   "..."},...]}, compact and ASCII, and turns it into UTF-16 names in one
   fresh buffer with an array of pointers to them, 16 bytes at a time. It
   takes nothing else: the end-to-end benchmark holds the library's reading
   against this. */
#ifndef HAND_DECODER_H
#define HAND_DECODER_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DecodedReply {
  int total;             /* the reply's count */
  int count;             /* names in items; 0 when total is not positive */
  void **items;          /* count pointers into units, or NULL */
  unsigned short *units; /* the names one after another, each zero-terminated */
} DecodedReply;

/* 0 and the reply's names; -1 when text is not a reply in the service's
   form (reply then holds nothing). */
int DecodeReply(const char *text, size_t length, DecodedReply *reply);

void FreeDecodedReply(DecodedReply *reply);

#ifdef __cplusplus
}
#endif

#endif /* HAND_DECODER_H */
