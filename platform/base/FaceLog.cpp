/*
 * A static set remembers printed lines, so a repeat prints nothing.
 */
#include "platform/base/FaceLog.h"

#include <iostream>
#include <set>

void FaceLog::note(const std::string& line) {
    static std::set<std::string> said;
    if (said.insert(line).second) std::cerr << "thicket: " << line << std::endl;
}
