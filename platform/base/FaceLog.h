#pragma once
// What the windowed face has to say about itself (no sound device, a missing
// font, a shader the driver refused) goes to standard error, once per line,
// and never into the engine's log: the log is game state that scenario checks
// read, and it must be the same in both faces.
#include <string>

class FaceLog {
public:
    static void note(const std::string& line);
    static void error(const std::string& what) { note("error: " + what); }
};
