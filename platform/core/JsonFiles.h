#pragma once
// Reading the engine's JSON files with errors that name the file and the
// place: a JSON pointer, or line:column for a syntax error. For platform .cpp
// files only; game code never sees the JSON library.
#include <string>

#include <nlohmann/json.hpp>

// Throws LoadError when the file cannot be read.
std::string readTextFile(const std::string& path);
// Throws LoadError "FILE: LINE:COLUMN: syntax error ..." on bad JSON.
nlohmann::ordered_json parseJsonText(const std::string& text, const std::string& file);

// "LINE:COLUMN" of the parser's error position (its 1-based byte count).
std::string lineAndColumn(const std::string& text, std::size_t parserByte);

std::string escapeJsonPointer(const std::string& key);
inline std::string pointerAt(const std::string& pointer, const std::string& key) {
    return pointer + "/" + escapeJsonPointer(key);
}
inline std::string pointerAt(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}
