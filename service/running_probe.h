// Whether the search application runs.
#pragma once

namespace zelvan {

// True while a top-level window of any class carries the running-marker title.
bool IsZelvanRunning();

}  // namespace zelvan
