/*
 * Turns the settings file into a Settings value and back, forgiving mistakes one entry at a time.
 * Loading repairs out-of-range numbers, checks and parses the text, then walks the entries; the
 * small parsers throw a LoadError with its place, and the walk around them lists it and goes on.
 * An entry is stored only after its parser returns, so a bad one leaves the earlier value
 * standing. Text that cannot be read at all is moved aside and replaced by defaults. Saving writes
 * the complete set to a temporary file and renames it into place.
 */
#include "platform/windowed/Settings.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "platform/base/JsonTextCheck.h"
#include "platform/base/TextFormat.h"
#include "platform/core/JsonFiles.h"
#include "platform/core/JsonReader.h"
#include "platform/input/InputNames.h"
#include "platform/windowed/InputVocabulary.h"
#include "platform/windowed/TouchControls.h"

namespace fs = std::filesystem;
using json = Json;  // the checked reader's ordered JSON

namespace {

// Written by toJson and compared by read; a different version is listed as a fault, but the other
// entries are still read.
constexpr int kVersion = 1;

// The engine's checked reader; a fault is a LoadError with its place, caught per entry below.
const JsonReader& reader() {
    static const JsonReader r(Settings::kFileName);
    return r;
}

// Being noreturn, it lets callers use a checked value straight after the test, as quality does
// with its optional.
[[noreturn]] void fault(const std::string& at, const std::string& what) { reader().fail(at, what); }

const json& object(const json& j, const std::string& at) { return reader().object(j, at); }
bool flag(const json& j, const std::string& at) { return reader().flag(j, at); }
std::string text(const json& j, const std::string& at) { return reader().text(j, at); }

// All or nothing: one bad input throws and the whole list is dropped, with the place naming its
// index, such as "/bindings/buttons/NAME/1" for the second. An empty array is accepted and gives
// an empty list.
std::vector<std::string> inputs(const json& j, const std::string& at) {
    if (!j.is_array()) fault(at, "expected a list of inputs such as \"key:space\", \"mouse:0\", \"pad:a\"");
    std::vector<std::string> list;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string where = at + "/" + std::to_string(i);
        const std::string input = text(j[i], where);
        // The general shape is tested first, so that the vocabulary check below only has to judge
        // the name.
        if (!isDeviceInput(input)) fault(where, "expected an input \"key:NAME\", \"mouse:N\" or \"pad:NAME\", got \"" + input + "\"");
        const std::string wrong = InputVocabulary::check(input);
        if (!wrong.empty()) fault(where, wrong);
        list.push_back(input);
    }
    return list;
}

std::string nearestOf(const std::string& name, const std::vector<std::string>& names) {
    return " (nearest: \"" + InputVocabulary::nearest(name, names) + "\")";
}

// Copies the fixed table into owned strings, the form the nearest-name search takes.
template <std::size_t N>
std::vector<std::string> names(const std::array<std::string_view, N>& list) {
    return {list.begin(), list.end()};
}

// Reads the entries of an object one by one: a bad one is listed and the rest go on.
template <class Read>
void eachEntry(const json& j, const std::string& at, std::vector<std::string>& faults, Read read) {
    // The object test runs outside the try, so a value of the wrong type is a single fault for the
    // enclosing eachEntry to list. At the top level fromJson has already made sure of an object.
    for (auto& [key, value] : object(j, at).items()) {
        try {
            read(key, value, at + "/" + key);
        } catch (const LoadError& e) {
            faults.push_back(e.place + ": " + e.fault);
        }
    }
}

// Works on its own copy, which starts as the present binding: keys the file leaves out keep their
// values, and a fault anywhere throws the copy away. This is a plain loop, so one bad key costs
// the whole axis, though not the other axes.
AxisBinding axis(const json& j, const std::string& at, AxisBinding binding) {
    for (auto& [key, value] : object(j, at).items()) {
        const std::string where = at + "/" + key;
        if (key == "positive") binding.positive = inputs(value, where);
        else if (key == "negative") binding.negative = inputs(value, where);
        else if (key == "sticks") binding.sticks = inputs(value, where);
        else if (key == "pointer") {
            binding.pointer = text(value, where);
            if (binding.pointer != "" && binding.pointer != "x" && binding.pointer != "y" && binding.pointer != "wheel")
                fault(where, "expected \"x\", \"y\", \"wheel\" or \"\"");
        } else fault(where, "unknown key \"" + key + "\" (expected positive, negative, sticks or pointer)");
    }
    return binding;
}

// Nested eachEntry calls keep the damage small: a bad action, key or axis is listed alone while
// its neighbours are still read.
void readBindings(const json& j, const std::string& at, Bindings& b, std::vector<std::string>& faults) {
    eachEntry(j, at, faults, [&](const std::string& key, const json& value, const std::string& where) {
        if (key == "buttons") {
            eachEntry(value, where, faults, [&](const std::string& name, const json& list, const std::string& place) {
                if (!InputNames::listed(InputNames::kButtons, name))
                    fault(place, "unknown action \"" + name + "\"" + nearestOf(name, names(InputNames::kButtons)));
                // The right side runs first, so a fault leaves the map untouched. The file's list
                // replaces the default one and is not merged with it; [] leaves the action without
                // inputs.
                b.buttons[name] = inputs(list, place);
            });
        } else if (key == "keys") {
            eachEntry(value, where, faults, [&](const std::string& name, const json& list, const std::string& place) {
                // The entry's name is itself a keyboard key, so it gets the prefix that check
                // expects and must be a lower-case name too.
                const std::string wrong = InputVocabulary::check("key:" + name);
                if (!wrong.empty()) fault(place, wrong);
                b.keys[name] = inputs(list, place);
            });
        } else if (key == "axes") {
            eachEntry(value, where, faults, [&](const std::string& name, const json& binding, const std::string& place) {
                if (!InputNames::listed(InputNames::kAxes, name))
                    fault(place, "unknown axis \"" + name + "\"" + nearestOf(name, names(InputNames::kAxes)));
                // Passes the present binding in, so that a file giving only "sticks" keeps the
                // default positive and negative inputs.
                b.axes[name] = axis(binding, place, b.axes[name]);
            });
        } else {
            fault(where, "unknown key \"" + key + "\"" + nearestOf(key, {"buttons", "keys", "axes"}));
        }
    });
}

// Both ends are allowed. The type test must come first, because get<double> on a string would
// throw the JSON library's own exception, which eachEntry does not catch. The range is compared as
// double, before narrowing to float.
float number(const json& j, const std::string& at, float least, float most) {
    if (!j.is_number() || j.get<double>() < least || j.get<double>() > most)
        fault(at, "expected a number from " + formatGeneral(least) + " to " + formatGeneral(most));
    return jsonFloat(j);
}

// Gives the level's complete set of values, including a render scale that read may replace
// afterwards.
RenderQuality quality(const json& j, const std::string& at) {
    const std::string name = text(j, at);
    auto level = RenderQuality::level(name);
    if (!level) fault(at, "expected \"low\", \"medium\" or \"high\", got \"" + name + "\"");
    return *level;
}

// The message spells its bounds out, unlike number's, so it has to be changed together with the
// constants.
float renderScale(const json& j, const std::string& at) {
    if (!j.is_number() || j.get<double>() < RenderQuality::kMinRenderScale || j.get<double>() > RenderQuality::kMaxRenderScale)
        fault(at, "expected a number from 0.25 to 1");
    return jsonFloat(j);
}

// Fills a copy like axis does: an unknown provider also discards a gameId given beside it, and the
// earlier pair stays.
AdvertisingSettings advertising(const json& j, const std::string& at, AdvertisingSettings ads) {
    for (auto& [key, value] : object(j, at).items()) {
        const std::string where = at + "/" + key;
        if (key == "provider") {
            ads.provider = text(value, where);
            if (ads.provider != "none" && ads.provider != "house")
                fault(where, "expected \"none\" or \"house\", got \"" + ads.provider + "\"");
        } else if (key == "gameId") {
            ads.gameId = text(value, where);
        } else {
            fault(where, "unknown key \"" + key + "\" (expected provider or gameId)");
        }
    }
    return ads;
}

// Serves only the suggestion for a misspelt key; what is accepted is decided by the chain in read.
// A new setting needs an entry in both, and in toJson to be saved.
const std::vector<std::string> kTopKeys = {"version",     "invertY",    "vsync",      "fullscreen",
                                           "fieldOfView", "scopeSensitivity", "frameCap", "quality",
                                           "renderScale", "advertising", "bindings", "touchLayout"};
constexpr int kMostFrames = 1000;

void read(const json& file, Settings& s, std::vector<std::string>& faults) {
    // Held back until all entries are read, because "quality" assigns the whole level, scale
    // included. With "renderScale" 0.5 written before "quality", storing it at once would lose the
    // 0.5.
    std::optional<float> scale;
    eachEntry(file, "", faults, [&](const std::string& key, const json& value, const std::string& at) {
        if (key == "version") {
            if (value != kVersion) fault(at, "expected 1");
        } else if (key == "invertY") s.invertY = flag(value, at);
        else if (key == "vsync") s.vsync = flag(value, at);
        else if (key == "fullscreen") s.fullscreen = flag(value, at);
        else if (key == "fieldOfView") s.fieldOfView = number(value, at, Settings::kMinFieldOfView, Settings::kMaxFieldOfView);
        else if (key == "scopeSensitivity")
            s.scopeSensitivity = number(value, at, Settings::kMinScopeSensitivity, Settings::kMaxScopeSensitivity);
        else if (key == "frameCap") {
            // A fraction such as 60.5 is refused, not rounded. 0 is valid and means the display's
            // rate.
            if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > kMostFrames)
                fault(at, "expected a whole number of frames per second from 0 (the display's rate) to 1000");
            s.frameCap = value.get<int>();
        } else if (key == "quality") s.quality = quality(value, at);
        else if (key == "renderScale") scale = renderScale(value, at);
        else if (key == "advertising") s.advertising = advertising(value, at, s.advertising);
        else if (key == "bindings") readBindings(value, at, s.bindings, faults);
        else if (key == "touchLayout") {
            eachEntry(value, at, faults, [&](const std::string& name, const json& centre, const std::string& place) {
                const std::vector<std::string> controls = TouchControls::names();
                if (std::find(controls.begin(), controls.end(), name) == controls.end())
                    fault(place, "unknown control \"" + name + "\"" + nearestOf(name, controls));
                // The order matters: array and size are tested before the elements are touched,
                // and their type before their value is read. [0, 1] passes, as both ends of the
                // range count.
                if (!centre.is_array() || centre.size() != 2 || !centre[0].is_number() || !centre[1].is_number() ||
                    centre[0].get<double>() < 0 || centre[0].get<double>() > 1 || centre[1].get<double>() < 0 || centre[1].get<double>() > 1)
                    fault(place, "expected [x, y], fractions of the screen from 0 to 1");
                s.touchLayout[name] = {jsonFloat(centre[0]), jsonFloat(centre[1])};
            });
        }
        else fault(at, "unknown key \"" + key + "\"" + nearestOf(key, kTopKeys));
    });
    // The player's own scale is kept as it is, in a small window too.
    if (scale) {
        // Reached only with a valid scale; after a faulty one the level's own scale stays.
        s.quality.renderScale = *scale;
        s.quality.leastRenderHeight = 0;
    }
}

json touchLayoutJson(const std::map<std::string, Vec2>& layout) {
    // Starts as an object so that an empty layout is written as {} and not as null.
    json j = json::object();
    for (const auto& [name, at] : layout) j[name] = {at.x, at.y};
    return j;
}

// Must write the same four keys that axis accepts, or a saved file would bring up faults when
// loaded.
json axisJson(const AxisBinding& a) {
    return {{"positive", a.positive}, {"negative", a.negative}, {"sticks", a.sticks}, {"pointer", a.pointer}};
}

// Covers the characters a JSON number can be made of, so the scan stops at the comma, bracket or
// space that follows it.
bool isNumberCharacter(char c) {
    return c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9');
}

// A number past double's range would refuse the whole file; it reads as null
// instead, so that only its entry falls back, with that entry's own fault line.
// The padding keeps every later line and column where it was.
std::string hugeNumbersAsNull(std::string text) {
    static const std::string kNull = "null";
    // Each round replaces the first number at fault and checks again, so several in one file are
    // all handled.
    while (auto fault = checkJsonText(text)) {
        // Relies on the checker's wording: a fault that does not begin with "number " ends the
        // loop and is left for fromJson to report.
        if (fault->fault.rfind("number ", 0) != 0) break;
        std::size_t end = fault->byte;
        while (end < text.size() && isNumberCharacter(text[end])) ++end;
        const std::size_t length = end - fault->byte;
        // "null" needs four characters, and a shorter run would make the padding length below wrap
        // around. A number too large for double takes at least five, as in 1e309.
        if (length < kNull.size()) break;
        // 1e999 becomes "null" and one space, the same five characters. For "fieldOfView" that
        // null then fails in number, and the field keeps its default.
        text.replace(fault->byte, length, kNull + std::string(length - kNull.size(), ' '));
    }
    return text;
}

}  // namespace

// Fills in over the values settings already holds. False means that the text was no usable object:
// settings is then unchanged and exactly one fault was added. Faults in single entries still give
// true.
bool Settings::fromJson(const std::string& original, Settings& settings, std::vector<std::string>& faults) {
    json file;
    const std::string textIn = hugeNumbersAsNull(original);
    // Runs ahead of the parser so that the fault can be told by line and column.
    if (auto fault = checkJsonText(textIn)) {
        faults.push_back(lineAndColumn(textIn, fault->byte + 1) + ": " + fault->fault);
        return false;
    }
    try {
        file = reader().parse(textIn);
    } catch (const LoadError& e) {
        faults.push_back(e.place + ": not valid JSON: " + e.fault);
        return false;
    } catch (const json::exception&) {
        faults.push_back("/: not valid JSON");
        return false;
    }
    if (!file.is_object()) {
        faults.push_back("/: expected an object");
        return false;
    }
    read(file, settings, faults);
    return true;
}

std::string Settings::toJson() const {
    // Made as an object first, so that having no axes gives {} and not null.
    json axes = json::object();
    for (const auto& [name, a] : bindings.axes) axes[name] = axisJson(a);
    json file = {
        {"version", kVersion},
        {"invertY", invertY},
        {"vsync", vsync},
        {"fullscreen", fullscreen},
        {"fieldOfView", fieldOfView},
        {"scopeSensitivity", scopeSensitivity},
        {"frameCap", frameCap},
        {"touchLayout", touchLayoutJson(touchLayout)},
        {"quality", quality.name},
        {"advertising", {{"provider", advertising.provider}, {"gameId", advertising.gameId}}},
        {"bindings", {{"buttons", bindings.buttons}, {"keys", bindings.keys}, {"axes", axes}}},
    };
    // Only a scale the player chose is written: a level change alone must change the scale.
    const auto level = RenderQuality::level(quality.name);
    // The exact comparison of floats works because a scale nobody chose is a plain copy of the
    // level's. A quality name without a level has nothing to fall back on, so its scale is
    // written.
    if (!level || level->renderScale != quality.renderScale) file["renderScale"] = quality.renderScale;
    return file.dump(2) + "\n";
}

bool Settings::save(const fs::path& file, std::string& error) const {
    std::error_code ignored;
    // The result can be ignored: if the folder is still missing, opening the temporary file fails
    // and is reported below.
    fs::create_directories(file.parent_path(), ignored);
    // Written whole then renamed, like the preferences store, so a crash leaves no half file.
    const fs::path temporary = file.string() + ".tmp";
    std::ofstream out(temporary);
    out << toJson();
    // Closed before the test, because the last buffered bytes are written here and a full disk may
    // show only now.
    out.close();
    std::error_code renamed;
    if (out) fs::rename(temporary, file, renamed);
    // Covers a failed open, write, close or rename. The temporary file is removed, and the
    // settings file already there has not been touched.
    if (!out || renamed) {
        fs::remove(temporary, ignored);
        error = file.string() + ": cannot write the settings";
        return false;
    }
    return true;
}

// Gives usable settings in every branch and reports trouble through faults, which the caller's
// list collects. A file that cannot be opened is taken as a first start, and the defaults are
// written out.
Settings Settings::loadOrCreate(const fs::path& file, std::vector<std::string>& faults) {
    std::ifstream in(file);
    Settings settings;
    std::string error;
    if (!in) {
        if (!settings.save(file, error)) faults.push_back(error + " (the defaults are used)");
        return settings;
    }
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Windows does not let a file be renamed while this stream holds it open.
    in.close();
    // Collected apart from the caller's list, so that each line can be given the file's path and
    // what became of the entry.
    std::vector<std::string> found;
    if (fromJson(contents, settings, found)) {
        for (const std::string& fault : found) faults.push_back(file.string() + ": " + fault + "; that entry keeps its default");
        return settings;
    }
    // Nothing readable: keep the player's file beside a fresh one.
    const fs::path bad = file.string() + kBadSuffix;
    std::error_code moved;
    fs::rename(file, bad, moved);
    settings = Settings{};
    // If the move failed, save is not tried, so the player's file is not overwritten with
    // defaults. found has a first element here because fromJson adds a fault whenever it returns
    // false.
    if (moved || !settings.save(file, error))
        faults.push_back(file.string() + ": " + found.front() + "; using the default settings (the file could not be replaced)");
    else
        faults.push_back(file.string() + ": " + found.front() + "; kept as " + bad.filename().string() +
                         ", a new one holds the default settings");
    return settings;
}
