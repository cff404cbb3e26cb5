// Whether a path names a file (not a directory) that is there.
#pragma once

#include <string>

namespace zelvan {

// Attributes that can be read and do not mark a directory. A file whose
// attributes cannot be read for another reason than its absence (locked
// system files, for one) counts when a directory search finds it as a file.
// An empty path never counts.
bool IsExistingFile(const std::wstring& path);

}  // namespace zelvan
