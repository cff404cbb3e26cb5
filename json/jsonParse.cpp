/*
 * Turns JSON text into a Value tree in one pass.
 */
#include "json.h"
#include "jsonDomBuilder.h"
#include "jsonReader.h"

namespace zelvan::json {

Value Parse(std::u16string_view text) {
  DomBuilder builder;
  // Throws EJsonError on text it rejects, so no partial tree is returned.
  Reader<DomBuilder>(text, builder).Run();
  return builder.Take();
}

}  // namespace zelvan::json
