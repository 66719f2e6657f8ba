/*
 * Reads a regular file whole and parses its text into ordered JSON, throwing faults as LoadError.
 * The text goes through checkJsonText before the library parses it, and lineAndColumn turns a byte
 * position from either step into a place. escapeJsonPointer serves the other kind of place, the
 * path to a value.
 */
#include "platform/core/JsonFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/JsonTextCheck.h"
#include "platform/core/LoadError.h"

std::string readTextFile(const std::string& path) {
    // A device or a pipe would be read to its end, or forever.
    std::error_code ec;
    if (std::filesystem::status(path, ec).type() != std::filesystem::file_type::regular)
        throw LoadError(path, "", std::filesystem::exists(path, ec) ? "not a regular file" : "cannot read the file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path, "", "cannot read the file");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::ordered_json parseJsonText(const std::string& text, const std::string& file) {
    // The check counts bytes from 0 and lineAndColumn from 1, hence the + 1.
    if (auto fault = checkJsonText(text)) throw LoadError(file, lineAndColumn(text, fault->byte + 1), fault->fault);
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::parse_error& e) {
        std::string what = e.what();
        auto cut = what.find("syntax error");
        throw LoadError(file, lineAndColumn(text, e.byte), cut == std::string::npos ? "syntax error" : what.substr(cut));
    } catch (const nlohmann::ordered_json::exception& e) {
        std::string what = e.what();
        auto cut = what.find("] ");
        throw LoadError(file, "", cut == std::string::npos ? what : what.substr(cut + 2));
    }
}

// Walks the bytes in front of the position: for "a\nb" and byte 3 it passes two and gives "2:1".
// Columns count bytes, so a multi-byte character advances the column by more than one.
std::string lineAndColumn(const std::string& text, std::size_t parserByte) {
    std::size_t end = parserByte > 0 ? parserByte - 1 : 0;
    int line = 1, column = 1;
    for (std::size_t i = 0; i < end && i < text.size(); ++i) {
        column = text[i] == '\n' ? 1 : column + 1;
        if (text[i] == '\n') ++line;
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// One pass over the key, so the '~' of an escape is not escaped again: "a/~" becomes "a~1~0".
std::string escapeJsonPointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}
