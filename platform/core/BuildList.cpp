/*
 * Turns a JSON list of scene paths into loaded scenes, or into light entries holding just a name
 * and build index. Both routes first resolve and check the whole list, so a missing file stops the
 * work before the first scene is read. The light route skims each file's text with a forward-only
 * cursor and falls back to the full loader whenever the skim declines, so declining costs time but
 * loses nothing.
 */
#include "platform/core/BuildList.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/core/Assets.h"
#include "platform/core/JsonReader.h"

namespace fs = std::filesystem;

namespace {

// The list's entries as paths, each checked to be a regular file.
std::vector<fs::path> sceneFiles(const std::string& file) {
    const JsonReader in(file);
    const Json list = in.readFile();
    in.list(list, "", "a list of scene files");
    std::vector<fs::path> paths;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = pointerAt("", i);
        const fs::path path = fs::path(assetsFolder()) / in.nonEmptyText(list[i], place, "a scene file");
        if (!fs::is_regular_file(path)) in.fail(place, "no such scene file " + path.string());
        paths.push_back(path);
    }
    return paths;
}

// A forward reader over JSON text that understands just enough to walk the
// top-level object: strings without escapes, and nesting skipped by brackets.
class Skimmer {
public:
    explicit Skimmer(const std::string& text) : text_(text) {}

    bool at(char c) {
        spaces();
        return at_ < text_.size() && text_[at_] == c;
    }
    bool take(char c) {
        if (!at(c)) return false;
        ++at_;
        return true;
    }
    bool done() {
        spaces();
        return at_ == text_.size();
    }
    // A string with no escapes (an escaped name is left to the full parse).
    std::optional<std::string> plainString() {
        if (!take('"')) return std::nullopt;
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            // The cast keeps UTF-8 bytes of 0x80 and above from counting as negative, and so as
            // control characters, where char is signed.
            if (text_[at_] == '\\' || static_cast<unsigned char>(text_[at_]) < 0x20) return std::nullopt;
            ++at_;
        }
        if (at_ == text_.size()) return std::nullopt;
        // The length uses the old position and the increment then steps past the closing quote:
        // for "ab" at the start of the text, start is 1 and at_ is 3, giving two characters and
        // leaving at_ at 4.
        return text_.substr(start, at_++ - start);
    }
    std::optional<int> plainWhole() {
        spaces();
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        const std::size_t digits = at_;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
        // Nine digits at most keep std::stoi within a 32-bit int. A lone minus has no digits and
        // is refused, as is 07, while 0 passes.
        if (at_ == digits || at_ - digits > 9 || (text_[digits] == '0' && at_ - digits > 1)) return std::nullopt;
        // Without this, 3.5 would be read as 3 and the cursor left on the point.
        if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) return std::nullopt;
        return std::stoi(text_.substr(start, at_ - start));
    }
    // Any value, passed over; its insides are the full parse's to check.
    bool skipValue() {
        spaces();
        if (at_ >= text_.size()) return false;
        if (text_[at_] == '"') return skipString();
        if (text_[at_] != '{' && text_[at_] != '[') {
            while (at_ < text_.size() && !isEnd(text_[at_])) ++at_;
            return true;
        }
        // Depth for {"a":[1]} runs 1, 2, 1, 0, and the value ends at 0. Strings are passed over
        // whole, so a bracket inside one is not counted.
        int depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                if (!skipString()) return false;
                continue;
            }
            ++at_;
            if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return true;
        }
        return false;
    }

private:
    void spaces() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    static bool isEnd(char c) { return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool skipString() {
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
        if (at_ >= text_.size()) return false;
        ++at_;
        return true;
    }

    // Held by reference: the text must outlive the Skimmer.
    const std::string& text_;
    std::size_t at_ = 0;
};

// A file that cannot be opened gives an empty string, which the skim declines, so the full loader
// handles it.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The outputs are written only on success; a caller's values survive a false return.
bool skimSceneHeader(const std::string& text, std::string& name, int& buildIndex) {
    Skimmer in(text);
    if (!in.take('{')) return false;
    std::optional<std::string> foundName;
    std::optional<int> foundIndex;
    if (!in.at('}')) {
        do {
            const std::optional<std::string> key = in.plainString();
            if (!key || !in.take(':')) return false;
            if (*key == "scene") {
                // A repeated key is declined rather than resolved by picking one of the two
                // values.
                if (foundName) return false;
                foundName = in.plainString();
                if (!foundName) return false;
            } else if (*key == "buildIndex") {
                if (foundIndex) return false;
                foundIndex = in.plainWhole();
                if (!foundIndex) return false;
            } else if (!in.skipValue()) {
                return false;
            }
        } while (in.take(','));
    }
    // Text after the closing brace or an absent name declines the file; an absent index just means
    // 0.
    if (!in.take('}') || !in.done() || !foundName) return false;
    name = *foundName;
    buildIndex = foundIndex.value_or(0);
    return true;
}

std::vector<std::shared_ptr<const SceneDefinition>> loadBuildList(const std::string& file) {
    std::vector<std::shared_ptr<const SceneDefinition>> scenes;
    for (const fs::path& path : sceneFiles(file)) scenes.push_back(SceneLoader::loadFile(path.string()));
    return scenes;
}

std::vector<BuildListEntry> listBuildScenes(const std::string& file) {
    std::vector<BuildListEntry> entries;
    for (const fs::path& path : sceneFiles(file)) {
        BuildListEntry entry;
        entry.file = path.string();
        if (!skimSceneHeader(fileText(path), entry.name, entry.buildIndex)) {
            entry.scene = SceneLoader::loadFile(entry.file);
            // The loaded scene stays in the entry, so the work of the full parse is not thrown
            // away.
            entry.name = entry.scene->name();
            entry.buildIndex = entry.scene->buildIndex();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}
