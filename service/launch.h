// Starting the search application.
#pragma once

namespace zelvan {

enum class LaunchResult {
  kNotFound,    // no executable to start
  kNotStarted,  // one was found, and the shell refused to start it
  kStarted,     // the shell started it; its window comes, or not, later
};

// Starts the application with " -tray" without waiting: zelvan.exe beside this
// module first, else the installed path.
LaunchResult LaunchZelvan();

}  // namespace zelvan
