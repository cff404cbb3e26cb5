// The reader on any text: no crash, no undefined behaviour, and whatever it
// accepts both writers write as text that reads back to the same value.
#include <cstdlib>

#include "fuzz/fuzz_text.h"
#include "json/json.h"

using namespace zelvan::json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Value v;
  try {
    v = Parse(FuzzText(data, size));
  } catch (const JsonError&) {
    return 0;
  }
  const std::string compact = WriteCompact(v);
  for (const char c : compact) {
    if (static_cast<unsigned char>(c) > 0x7F) std::abort();
  }
  if (WriteCompact(Parse(compact)) != compact) std::abort();
  const std::u16string plain = WriteCompactPlain(v);
  if (WriteCompactPlain(Parse(plain)) != plain) std::abort();
  return 0;
}
