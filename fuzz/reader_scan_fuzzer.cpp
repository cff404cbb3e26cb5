// The reader's block scans against their plain form: each scan at every
// offset of the input, in both forms of the text, and the whole reader with
// either scan, which must read any text alike, failures and their messages
// included; so must a sink that has string values decoded where it keeps
// them (in a place of exactly the room asked for, so that a write past it is
// caught). The byte form also gets bytes of 0x80 and more, which it must take
// as units that match nothing.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_text.h"
#include "json/dom_builder.h"
#include "json/reader.h"
#include "json/scan.h"
#include "json/writer.h"

using namespace zelvan::json;

namespace {

struct Targets {
  char16_t a, b, c, d;
};
constexpr Targets kTargetSets[] = {
    {u'"', u'\\', 0, 0}, {u'\'', u'\\', 0, 0}, {u' ', u'\t', u'\n', u'\r'}, {u'\n', u'\r', 0, 0}, {u'*', 0, 0, 0}};

template <class Char>
void CompareScans(std::basic_string_view<Char> text) {
  constexpr int kBlock = scan::kBlock<Char>;
  for (size_t i = 0; i + kBlock <= text.size(); ++i) {
    const Char* p = text.data() + i;
    for (const Targets& t : kTargetSets) {
      if (scan::Fast::Match(p, t.a, t.b, t.c, t.d) != scan::Plain::Match(p, t.a, t.b, t.c, t.d)) std::abort();
      char16_t fast[kBlock], plain[kBlock];
      if (scan::Fast::CopyMatch(p, fast, t.a, t.b, t.c) != scan::Plain::CopyMatch(p, plain, t.a, t.b, t.c))
        std::abort();
      if (std::u16string_view(fast, kBlock) != std::u16string_view(plain, kBlock)) std::abort();
      scan::Fast::Copy(p, fast);
      if (std::u16string_view(fast, kBlock) != std::u16string_view(plain, kBlock)) std::abort();
    }
  }
}

// Every other string value in a place of its own, the rest in the reader's.
class InPlaceBuilder : public DomBuilder {
 public:
  char16_t* StringRoom(size_t n) {
    if (++offers_ % 2) return nullptr;
    room_ = std::make_unique<char16_t[]>(n);
    return room_.get();
  }
  void String(std::u16string_view s) {
    if (room_ && s.data() != room_.get()) std::abort();
    DomBuilder::String(s);
    room_.reset();
  }

 private:
  int offers_ = 0;
  std::unique_ptr<char16_t[]> room_;
};

template <class Char, class Scan, class Builder = DomBuilder>
std::u16string Read(std::basic_string_view<Char> text) {
  try {
    Builder builder;
    Reader<Builder, Char, Scan>(text, builder).Run();
    return WriteCompactPlain(builder.Take());
  } catch (const JsonError& e) {
    const std::string_view what = e.what();
    return u"failed: " + std::u16string(what.begin(), what.end());
  }
}

template <class Char>
void CompareReaders(std::basic_string_view<Char> text) {
  const std::u16string plain = Read<Char, scan::Plain>(text);
  if (Read<Char, scan::Fast>(text) != plain || Read<Char, scan::Fast, InPlaceBuilder>(text) != plain ||
      Read<Char, scan::Plain, InPlaceBuilder>(text) != plain)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string wide = FuzzText(data, size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CompareScans(std::u16string_view(wide));
  CompareScans(bytes);
  CompareReaders(std::u16string_view(wide));
  CompareReaders(bytes);
  return 0;
}
