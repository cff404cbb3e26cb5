/*
 * Both overloads run a Reader over the whole text, then take the finished value from the
 * DomBuilder it fed.
 */
#include "json/parse.h"

#include "json/dom_builder.h"
#include "json/reader.h"

namespace zelvan::json {

Value Parse(std::u16string_view text) {
  DomBuilder builder;
  Reader<DomBuilder>(text, builder).Run();
  return builder.Take();
}

Value Parse(std::string_view asciiText) {
  DomBuilder builder;
  Reader<DomBuilder, char>(asciiText, builder).Run();
  return builder.Take();
}

}  // namespace zelvan::json
