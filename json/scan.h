// Block scans for the reader. A block is the 16 bytes of text at a pointer:
// 16 ASCII bytes or 8 UTF-16 code units, a unit's bit in a mask being 1 << i
// for the unit i places in. Each scan has a plain form, which says what it
// does, and where the compiler offers SSE2 (always on x86-64, on i686 with
// -msse2) a vector form that the tests and a fuzzer hold to the plain one.
// Both read exactly one block: the caller makes sure that it lies in the text.
// Targets are ASCII (the byte form's units are bytes).
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define ZELVAN_JSON_SSE2 1
#include <emmintrin.h>
#endif

namespace zelvan::json::scan {

template <class Char>
constexpr int kBlock = 16 / sizeof(Char);

template <class Char>
char16_t Unit(Char c) {
  return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

// The position of the first set bit, for a mask that has one.
inline int First(uint32_t mask) { return std::countr_zero(mask); }

struct Plain {
  // The units equal to a, b, c or d.
  template <class Char>
  static uint32_t Match(const Char* p, char16_t a, char16_t b, char16_t c, char16_t d) {
    uint32_t mask = 0;
    for (int i = 0; i < kBlock<Char>; ++i) {
      const char16_t u = Unit(p[i]);
      if (u == a || u == b || u == c || u == d) mask |= uint32_t{1} << i;
    }
    return mask;
  }

  // The block's units written to out as UTF-16.
  template <class Char>
  static void Copy(const Char* p, char16_t* out) {
    for (int i = 0; i < kBlock<Char>; ++i) out[i] = Unit(p[i]);
  }

  // Copy, and the units equal to a, b or c.
  template <class Char>
  static uint32_t CopyMatch(const Char* p, char16_t* out, char16_t a, char16_t b, char16_t c) {
    Copy(p, out);
    return Match(p, a, b, c, c);
  }
};

// One block's step of copying a string body: copies the block at p to out
// and moves both past the units before its first quote, backslash or zero.
// True when the block held one of those, which then lies at p.
template <class Scan, class Char>
[[gnu::always_inline]] inline bool CopyToStop(const Char*& p, char16_t*& out, char16_t quote) {
  const uint32_t stops = Scan::CopyMatch(p, out, quote, u'\\', 0);
  if (!stops) {
    p += kBlock<Char>;
    out += kBlock<Char>;
    return false;
  }
  const int stop = First(stops);
  p += stop;
  out += stop;
  return true;
}

#ifdef ZELVAN_JSON_SSE2
struct Sse2 {
  static uint32_t Match(const char* p, char16_t a, char16_t b, char16_t c, char16_t d) {
    return Bytes(Load(p), a, b, c, d);
  }
  static uint32_t Match(const char16_t* p, char16_t a, char16_t b, char16_t c, char16_t d) {
    return Units(Load(p), a, b, c, d);
  }

  static void Copy(const char* p, char16_t* out) { Widen(Load(p), out); }
  static void Copy(const char16_t* p, char16_t* out) { Store(out, Load(p)); }

  static uint32_t CopyMatch(const char* p, char16_t* out, char16_t a, char16_t b, char16_t c) {
    const __m128i v = Load(p);
    Widen(v, out);
    return Bytes(v, a, b, c, c);
  }
  static uint32_t CopyMatch(const char16_t* p, char16_t* out, char16_t a, char16_t b, char16_t c) {
    const __m128i v = Load(p);
    Store(out, v);
    return Units(v, a, b, c, c);
  }

 private:
  static __m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void Store(char16_t* out, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v); }
  static void Widen(__m128i bytes, char16_t* out) {
    const __m128i zero = _mm_setzero_si128();
    Store(out, _mm_unpacklo_epi8(bytes, zero));
    Store(out + 8, _mm_unpackhi_epi8(bytes, zero));
  }

  static uint32_t Bytes(__m128i v, char16_t a, char16_t b, char16_t c, char16_t d) {
    const auto is = [v](char16_t t) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(t))); };
    return static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(is(a), is(b)), _mm_or_si128(is(c), is(d)))));
  }
  // Each unit's comparison is packed to one byte, so that a unit has one bit.
  static uint32_t Units(__m128i v, char16_t a, char16_t b, char16_t c, char16_t d) {
    const auto is = [v](char16_t t) { return _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(t))); };
    const __m128i any = _mm_or_si128(_mm_or_si128(is(a), is(b)), _mm_or_si128(is(c), is(d)));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(any, any))) & 0xFF;
  }
};
using Fast = Sse2;
#else
using Fast = Plain;
#endif

}  // namespace zelvan::json::scan
