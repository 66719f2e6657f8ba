#pragma once
// thicket-sim's long-run commands:
//   --soak LEVEL [--minutes N] [--seed S] [--assets DIR]
//       plays LEVEL (a scene file, or a name under assets/scenes) headless for N
//       minutes of game time, the enemies active, sampling resident memory and
//       checking every transform for NaN; prints the state hash at the end.
//   --hash SCENARIO [runner options]
//       plays a scenario as usual, then prints the state hash of the world.
// The hash covers every object's name, activity and world transform (the
// floats' bits), the frame count and the random generator's state, so two
// runs agree only when they played the same game.
#include <cstdint>

bool isSoakCommand(int argc, const char* const* argv);
int runSoakCommand(int argc, const char* const* argv);

// The state hash of the world as it is now.
std::uint64_t worldStateHash();
