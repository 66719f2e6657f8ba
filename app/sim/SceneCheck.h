#pragma once
// thicket-sim --check FILE...: loads each scene headless and reports, one line
// each, what would break the game in it: what the loader refuses (references,
// templates, components, fields), the tags and names the game searches for
// that are missing or doubled, objects buried in the terrain, walkers off the
// navigation mesh, and an objective list that does not hold exactly one marker
// per objective kind present.
#include <iosfwd>
#include <string>
#include <vector>

struct SceneCheckOptions {
    std::vector<std::string> files;
    std::string assetsFolder;
};

// Exit code: 0 when every scene is clean, 1 when a problem was reported, 2 for bad arguments.
int runSceneCheck(const SceneCheckOptions& options, std::ostream& out);
bool parseSceneCheckArguments(int argc, char** argv, SceneCheckOptions& options, std::string& error);
