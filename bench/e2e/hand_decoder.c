#include "bench/e2e/hand_decoder.h"

#include <emmintrin.h>
#include <stdlib.h>
#include <string.h>

#define LITERAL(text) text, sizeof text - 1

/* Moves *p past the literal when the text goes on with it. */
static int Take(const char **p, const char *end, const char *literal, size_t n) {
  if ((size_t)(end - *p) < n || memcmp(*p, literal, n) != 0) return 0;
  *p += n;
  return 1;
}

static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* The escape whose backslash is at p, written at out; where the string goes
   on, or NULL for a fault. */
static const char *Escape(const char *p, const char *end, unsigned short *out) {
  int i, digit;
  unsigned v = 0;
  if (end - p < 2) return NULL;
  switch (p[1]) {
    case '"':
    case '\\':
    case '/':
      *out = (unsigned short)p[1];
      return p + 2;
    case 'b':
      *out = '\b';
      return p + 2;
    case 'f':
      *out = '\f';
      return p + 2;
    case 'n':
      *out = '\n';
      return p + 2;
    case 'r':
      *out = '\r';
      return p + 2;
    case 't':
      *out = '\t';
      return p + 2;
    case 'u':
      if (end - p < 6) return NULL;
      for (i = 2; i < 6; ++i) {
        if ((digit = HexValue(p[i])) < 0) return NULL;
        v = v * 16 + (unsigned)digit;
      }
      *out = (unsigned short)v;
      return p + 6;
    default:
      return NULL;
  }
}

/* The string body at p widened to *out, its terminator after it; returns
   what follows the closing quote, or NULL. Every unit comes from at least one
   byte, so a buffer of one unit per byte of the text has room for the block
   stores. */
static const char *String(const char *p, const char *end, unsigned short **out) {
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), zero = _mm_setzero_si128();
  unsigned short *o = *out;
  for (;;) {
    if (end - p >= 16) {
      const __m128i v = _mm_loadu_si128((const __m128i *)p);
      /* v itself: the top bit of a byte above 0x7F stops the copy as well. */
      const unsigned stops = (unsigned)_mm_movemask_epi8(
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), v));
      _mm_storeu_si128((__m128i *)o, _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128((__m128i *)(o + 8), _mm_unpackhi_epi8(v, zero));
      if (!stops) {
        p += 16;
        o += 16;
        continue;
      }
      p += __builtin_ctz(stops);
      o += __builtin_ctz(stops);
    } else {
      for (; p < end && *p != '"' && *p != '\\' && !(*p & 0x80); ++p) *o++ = (unsigned char)*p;
      if (p == end) return NULL;
    }
    if (*p == '"') {
      *o++ = 0;
      *out = o;
      return p + 1;
    }
    if (*p != '\\' || !(p = Escape(p, end, o++))) return NULL;
  }
}

/* The count's digits, kept to their low 32 bits as the library keeps them. */
static const char *Count(const char *p, const char *end, int *total) {
  unsigned v = 0;
  const int negative = p < end && *p == '-';
  const char *digits = p += negative;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) v = v * 10 + (unsigned)(*p - '0');
  *total = (int)(negative ? 0u - v : v);
  return p > digits ? p : NULL;
}

static int Names(const char *p, const char *end, DecodedReply *reply) {
  const size_t length = (size_t)(end - p);
  unsigned short *out;
  /* The shortest element, {"FileName":""}, and its comma take 16 bytes. */
  reply->units = (unsigned short *)malloc(length * sizeof *reply->units);
  reply->items = (void **)malloc((length / 16 + 1) * sizeof *reply->items);
  if (!reply->units || !reply->items) return -1;
  out = reply->units;
  if (Take(&p, end, LITERAL("]}"))) return p == end ? 0 : -1;
  for (;;) {
    if (!Take(&p, end, LITERAL("{\"FileName\":\""))) return -1;
    reply->items[reply->count++] = out;
    if (!(p = String(p, end, &out)) || !Take(&p, end, LITERAL("}"))) return -1;
    if (Take(&p, end, LITERAL("]}"))) return p == end ? 0 : -1;
    if (!Take(&p, end, LITERAL(","))) return -1;
  }
}

int DecodeReply(const char *text, size_t length, DecodedReply *reply) {
  const char *p = text, *end = text + length;
  int total = 0;
  memset(reply, 0, sizeof *reply);
  if (!Take(&p, end, LITERAL("{\"count\":")) || !(p = Count(p, end, &total)) ||
      !Take(&p, end, LITERAL(",\"results\":[")))
    return -1;
  /* The library hands on no names at all for a total that is not positive. */
  if (total <= 0) return 0;
  reply->total = total;
  if (Names(p, end, reply) == 0) return 0;
  FreeDecodedReply(reply);
  return -1;
}

void FreeDecodedReply(DecodedReply *reply) {
  free(reply->units);
  free(reply->items);
  memset(reply, 0, sizeof *reply);
}
