// What a test and test_peer --hold-launch-turn share.
#pragma once

namespace zelvan::test {

// Title of the window test_peer shows once it holds the turn to launch.
inline constexpr char kTurnHeldTitle[] = "zelvan_test_launch_turn_held";

}  // namespace zelvan::test
