#pragma once
// Reads a scenario file and checks all of it before anything runs: its own
// keys and kinds, the start scene and every build scene, every address,
// operation, load target and click. The first fault throws a LoadError
// "FILE: PLACE: FAULT" (PLACE a JSON pointer, or line:column for a syntax error).
#include <string>

#include "platform/headless/Scenario.h"

// Paths in the scenario are relative to its folder, except those starting
// with "assets/", which name files of the assets folder (set beforehand).
Scenario readScenario(const std::string& file);

// How many frames `seconds: S` advances: the fewest whose total reaches S.
int framesForSeconds(double seconds, double frameTime);
