#include "platform/windowed/Settings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/JsonFiles.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int kVersion = 1;

struct SettingsFault : std::runtime_error {
    SettingsFault(std::string place, const std::string& what) : std::runtime_error(what), place(std::move(place)) {}
    std::string place;
};

const json& object(const json& j, const std::string& at) {
    if (!j.is_object()) throw SettingsFault(at, "expected an object");
    return j;
}

bool flag(const json& j, const std::string& at) {
    if (!j.is_boolean()) throw SettingsFault(at, "expected true or false");
    return j.get<bool>();
}

std::string text(const json& j, const std::string& at) {
    if (!j.is_string()) throw SettingsFault(at, "expected a text");
    return j.get<std::string>();
}

std::vector<std::string> inputs(const json& j, const std::string& at) {
    if (!j.is_array()) throw SettingsFault(at, "expected a list of inputs such as \"key:space\", \"mouse:0\", \"pad:a\"");
    std::vector<std::string> list;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string where = at + "/" + std::to_string(i);
        const std::string input = text(j[i], where);
        if (!isDeviceInput(input)) throw SettingsFault(where, "expected an input \"key:NAME\", \"mouse:N\" or \"pad:NAME\", got \"" + input + "\"");
        list.push_back(input);
    }
    return list;
}

AxisBinding axis(const json& j, const std::string& at, AxisBinding binding) {
    for (auto& [key, value] : object(j, at).items()) {
        const std::string where = at + "/" + key;
        if (key == "positive") binding.positive = inputs(value, where);
        else if (key == "negative") binding.negative = inputs(value, where);
        else if (key == "sticks") binding.sticks = inputs(value, where);
        else if (key == "pointer") {
            binding.pointer = text(value, where);
            if (binding.pointer != "" && binding.pointer != "x" && binding.pointer != "y" && binding.pointer != "wheel")
                throw SettingsFault(where, "expected \"x\", \"y\", \"wheel\" or \"\"");
        } else throw SettingsFault(where, "unknown key \"" + key + "\" (expected positive, negative, sticks or pointer)");
    }
    return binding;
}

void readBindings(const json& j, const std::string& at, Bindings& b) {
    for (auto& [key, value] : object(j, at).items()) {
        const std::string where = at + "/" + key;
        if (key == "buttons") {
            for (auto& [name, list] : object(value, where).items()) b.buttons[name] = inputs(list, where + "/" + name);
        } else if (key == "keys") {
            for (auto& [name, list] : object(value, where).items()) b.keys[name] = inputs(list, where + "/" + name);
        } else if (key == "axes") {
            for (auto& [name, binding] : object(value, where).items())
                b.axes[name] = axis(binding, where + "/" + name, b.axes[name]);
        } else {
            throw SettingsFault(where, "unknown key \"" + key + "\" (expected buttons, keys or axes)");
        }
    }
}

RenderQuality quality(const json& j, const std::string& at) {
    const std::string name = text(j, at);
    auto level = RenderQuality::level(name);
    if (!level) throw SettingsFault(at, "expected \"low\", \"medium\" or \"high\", got \"" + name + "\"");
    return *level;
}

float renderScale(const json& j, const std::string& at) {
    if (!j.is_number() || j.get<double>() < RenderQuality::kMinRenderScale || j.get<double>() > RenderQuality::kMaxRenderScale)
        throw SettingsFault(at, "expected a number from 0.25 to 1");
    return j.get<float>();
}

AdvertisingSettings advertising(const json& j, const std::string& at, AdvertisingSettings ads) {
    for (auto& [key, value] : object(j, at).items()) {
        const std::string where = at + "/" + key;
        if (key == "provider") {
            ads.provider = text(value, where);
            if (ads.provider != "none" && ads.provider != "house")
                throw SettingsFault(where, "expected \"none\" or \"house\", got \"" + ads.provider + "\"");
        } else if (key == "gameId") {
            ads.gameId = text(value, where);
        } else {
            throw SettingsFault(where, "unknown key \"" + key + "\" (expected provider or gameId)");
        }
    }
    return ads;
}

void read(const json& file, Settings& s) {
    std::optional<float> scale;
    for (auto& [key, value] : object(file, "").items()) {
        const std::string at = "/" + key;
        if (key == "version") {
            if (value != kVersion) throw SettingsFault(at, "expected 1");
        } else if (key == "invertY") s.invertY = flag(value, at);
        else if (key == "vsync") s.vsync = flag(value, at);
        else if (key == "quality") s.quality = quality(value, at);
        else if (key == "renderScale") scale = renderScale(value, at);
        else if (key == "advertising") s.advertising = advertising(value, at, s.advertising);
        else if (key == "bindings") readBindings(value, at, s.bindings);
        else throw SettingsFault(at, "unknown key \"" + key + "\" (expected version, invertY, vsync, quality, renderScale, advertising or bindings)");
    }
    if (scale) s.quality.renderScale = *scale;
}

json axisJson(const AxisBinding& a) {
    return {{"positive", a.positive}, {"negative", a.negative}, {"sticks", a.sticks}, {"pointer", a.pointer}};
}

}  // namespace

bool Settings::fromJson(const std::string& textIn, Settings& settings, std::string& error) {
    Settings read_ = Settings{};
    try {
        read(json::parse(textIn), read_);
    } catch (const json::parse_error& e) {
        error = lineAndColumn(textIn, e.byte) + ": not valid JSON";
        return false;
    } catch (const SettingsFault& fault) {
        error = (fault.place.empty() ? "/" : fault.place) + ": " + fault.what();
        return false;
    }
    settings = std::move(read_);
    return true;
}

std::string Settings::toJson() const {
    json axes = json::object();
    for (const auto& [name, a] : bindings.axes) axes[name] = axisJson(a);
    json file = {
        {"version", kVersion},
        {"invertY", invertY},
        {"vsync", vsync},
        {"quality", quality.name},
        {"advertising", {{"provider", advertising.provider}, {"gameId", advertising.gameId}}},
        {"bindings", {{"buttons", bindings.buttons}, {"keys", bindings.keys}, {"axes", axes}}},
    };
    // Only a scale the player chose is written: a level change alone must change the scale.
    const auto level = RenderQuality::level(quality.name);
    if (!level || level->renderScale != quality.renderScale) file["renderScale"] = quality.renderScale;
    return file.dump(2) + "\n";
}

Settings Settings::loadOrCreate(const fs::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        Settings defaults;
        std::error_code ignored;
        fs::create_directories(file.parent_path(), ignored);
        // Written whole then renamed, like the preferences store, so a crash leaves no half file.
        const fs::path temporary = file.string() + ".tmp";
        std::ofstream out(temporary);
        out << defaults.toJson();
        out.close();
        if (!out || (fs::rename(temporary, file, ignored), ignored))
            error = file.string() + ": cannot write the default settings";
        return defaults;
    }
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Settings settings;
    std::string fault;
    if (!fromJson(contents, settings, fault)) {
        error = file.string() + ": " + fault + "; using the default settings";
        return Settings{};
    }
    return settings;
}
