/*
 * Checks the device half of a binding against SDL's own name tables and words the complaint when a
 * name is not in them. A check splits the input at its colon, picks the table for that device and
 * looks for an exact match. A miss in the key or pad table goes through the edit distance search,
 * so the message can offer the closest real name.
 */
#include "platform/windowed/InputVocabulary.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr int kMouseButtons = 5;

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Levenshtein distance kept in a single row: before round i, row[j] is the cost of turning the
// first i - 1 letters of a into the first j of b. "jmp" against "jump" ends at 1, one insertion.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The upper-left cell is overwritten as the row advances, so its old value is carried
        // here.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string unknown(const char* what, const std::string& name, const std::vector<std::string>& names) {
    return std::string("unknown ") + what + " \"" + name + "\" (nearest: \"" + InputVocabulary::nearest(name, names) + "\")";
}

}  // namespace

namespace InputVocabulary {

// Built once, on the first call, because check asks for the list with each key it looks up.
std::vector<std::string> keyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        // Scancode names are a fixed table (no video system needed) and match the key names the face reads.
        for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
            const std::string name = lowercase(SDL_GetScancodeName(SDL_Scancode(code)));
            // Scancodes without a name give an empty string, which must not become a valid key.
            if (!name.empty() && !contains(list, name)) list.push_back(name);
        }
        return list;
    }();
    return names;
}

std::vector<std::string> padNames() {
    std::vector<std::string> list;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b))) list.push_back(name);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        if (const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(a))) list.push_back(name);
    return list;
}

// Ties keep the earlier name, since only a smaller distance replaces it; an empty list gives "".
std::string nearest(const std::string& name, const std::vector<std::string>& names) {
    std::string best;
    std::size_t bestDistance = std::string::npos;
    const std::string wanted = lowercase(name);
    for (const std::string& candidate : names) {
        const std::size_t d = editDistance(wanted, lowercase(candidate));
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

// Key names match in lower case only: "key:Space" is refused, with "space" as the nearest.
std::string check(const std::string& input) {
    const std::string bare = !input.empty() && input[0] == '-' ? input.substr(1) : input;
    const auto colon = bare.find(':');
    // Without a colon the whole text is the device and the name is empty.
    const std::string device = bare.substr(0, colon), name = colon == std::string::npos ? "" : bare.substr(colon + 1);
    if (device == "key") return contains(keyNames(), name) ? "" : unknown("key", name, keyNames());
    if (device == "pad") {
        // "pad:leftx+" and "pad:leftx-" hold a key while a stick is pushed that way.
        const bool direction = name.size() > 1 && (name.back() == '+' || name.back() == '-');
        const std::string control = direction ? name.substr(0, name.size() - 1) : name;
        return contains(padNames(), control) ? "" : unknown("pad button", name, padNames());
    }
    if (device == "mouse") {
        // One digit exactly, so "04" is refused.
        const bool digit = name.size() == 1 && name[0] >= '0' && name[0] < char('0' + kMouseButtons);
        return digit ? "" : "unknown mouse button \"" + name + "\" (expected 0 to 4)";
    }
    return "expected an input \"key:NAME\", \"mouse:N\" or \"pad:NAME\", got \"" + input + "\"";
}

}  // namespace InputVocabulary
