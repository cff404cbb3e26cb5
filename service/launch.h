// Starting the search application.
#pragma once

namespace zelvan {

// Starts the application with " -tray" without waiting: zelvan.exe beside this
// module first, else the installed path. True when either names an existing
// file, whether or not the start then succeeds.
bool LaunchZelvan();

}  // namespace zelvan
