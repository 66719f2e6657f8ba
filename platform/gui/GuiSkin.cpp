/*
 * Turns an asset request into a GUI skin, either made on the spot from a name or read from a JSON
 * file under the assets folder. makeSkinAsset chooses between the two; for a file, the text is
 * checked and parsed, then SkinReader walks the object and writes each value over a skin that
 * already holds the built-in styles. The reader reports a fault by throwing it with its place, and
 * readSkinFile turns that into an error text and a null result, so a half-filled skin never leaves
 * it.
 */
#include "platform/gui/GuiSkin.h"

#include "platform/base/JsonTextCheck.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/JsonFiles.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kInlineCustomStyle = "custom";
constexpr int kMaxFontStyle = 3;
constexpr std::array<const char*, 9> kAlignmentNames = {
    "upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
    "middleRight", "lowerLeft", "lowerCenter", "lowerRight"};

GuiStyle namedStyle(std::string name, TextAlignment alignment) {
    GuiStyle style;
    style.name = std::move(name);
    style.alignment = alignment;
    return style;
}

// A fault in a skin file: where in it, and what was expected.
struct SkinFault : std::runtime_error {
    SkinFault(std::string place, const std::string& fault) : std::runtime_error(fault), place(std::move(place)) {}
    std::string place;
};

// Reads one skin file's JSON into a skin, naming the JSON pointer of the first fault.
class SkinReader {
public:
    void read(const json& file, GuiSkin& skin) {
        if (!file.is_object()) throw SkinFault("", "expected a skin object");
        for (auto& [key, value] : file.items()) {
            const std::string at = "/" + key;
            // Keys are matched exactly and a stray one is a fault, so a misspelt key is reported
            // with its place instead of being silently ignored.
            if (key == "label") readStyle(value, at, skin.label);
            else if (key == "box") readStyle(value, at, skin.box);
            else if (key == "button") readStyle(value, at, skin.button);
            else if (key == "customStyles") readCustomStyles(value, at, skin.customStyles);
            else throw SkinFault(at, "unknown key \"" + key + "\" (expected label, box, button or customStyles)");
        }
    }

private:
    void readCustomStyles(const json& list, const std::string& at, std::vector<GuiStyle>& styles) {
        if (!list.is_array()) throw SkinFault(at, "expected a list of styles");
        for (std::size_t i = 0; i < list.size(); ++i) {
            // A custom style starts from the plain GuiStyle defaults, not from label, box or
            // button, and is appended in file order, which decides who wins when two share a name.
            GuiStyle style;
            readStyle(list[i], at + "/" + std::to_string(i), style);
            styles.push_back(std::move(style));
        }
    }

    void readStyle(const json& j, const std::string& at, GuiStyle& style) {
        if (!j.is_object()) throw SkinFault(at, "expected a style object");
        for (auto& [key, value] : j.items()) {
            const std::string where = at + "/" + key;
            if (key == "name") style.name = text(value, where);
            else if (key == "fontSize") style.fontSize = whole(value, where, 0, 1000);
            else if (key == "textColor") style.textColor = colour(value, where);
            else if (key == "alignment") style.alignment = alignment(value, where);
            else if (key == "background") style.background = asset<Texture>(value, where);
            else if (key == "font") style.font = asset<Font>(value, where);
            else if (key == "fontStyle") style.fontStyle = whole(value, where, 0, kMaxFontStyle);
            else throw SkinFault(where, "unknown style key \"" + key + "\"");
        }
    }

    static std::string text(const json& j, const std::string& at) {
        if (!j.is_string()) throw SkinFault(at, "expected a text");
        return j.get<std::string>();
    }

    static int whole(const json& j, const std::string& at, int lo, int hi) {
        const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
        // Comparing the number with its whole part lets 12.0 through and refuses 12.5.
        if (!j.is_number() || j.get<double>() != double(j.get<long long>()))
            throw SkinFault(at, "expected a whole number " + range);
        const long long n = j.get<long long>();
        if (n < lo || n > hi) throw SkinFault(at, "expected a whole number " + range);
        return int(n);
    }

    static Color colour(const json& j, const std::string& at) {
        if (!j.is_array() || j.size() < 3 || j.size() > 4) throw SkinFault(at, "expected a colour [r, g, b, a]");
        // Alpha starts at 1, so [1, 0, 0] gives an opaque red.
        std::array<float, 4> c = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number() || j[i].get<double>() < 0.0 || j[i].get<double>() > 1.0)
                throw SkinFault(at + "/" + std::to_string(i), "expected a colour component 0 to 1");
            c[i] = jsonFloat(j[i]);
        }
        return {c[0], c[1], c[2], c[3]};
    }

    // Both forms yield a position in kAlignmentNames, which must therefore keep the order of
    // TextAlignment: 4 and "middleCenter" give the same result. A number written as 4.0 is not an
    // integer to the JSON library and ends in the fault below.
    static TextAlignment alignment(const json& j, const std::string& at) {
        if (j.is_number_integer()) {
            const int n = whole(j, at, 0, int(kAlignmentNames.size()) - 1);
            return TextAlignment(n);
        }
        if (j.is_string())
            for (std::size_t i = 0; i < kAlignmentNames.size(); ++i)
                if (j.get<std::string>() == kAlignmentNames[i]) return TextAlignment(i);
        throw SkinFault(at, "expected an alignment (upperLeft ... lowerRight) or its number 0 to 8");
    }

    template <class A>
    static std::shared_ptr<const A> asset(const json& j, const std::string& at) {
        // An explicit null clears the reference, unlike a key left out, which keeps what the style
        // had.
        if (j.is_null()) return nullptr;
        AssetRequest request;
        request.kind = A::kKind;
        // The size() tests refuse extra keys in either form; the second form, a named texture with
        // a size, is open to textures only.
        if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
            request.path = j["asset"].get<std::string>();
        } else if (request.kind == std::string(Texture::kKind) && j.is_object() && j.size() == 2 &&
                   j.contains("texture") && j["texture"].is_string() && j.contains("size") && j["size"].is_array() &&
                   j["size"].size() == 2 && j["size"][0].is_number_integer() && j["size"][1].is_number_integer()) {
            request.inlineName = j["texture"].get<std::string>();
            request.width = j["size"][0].get<int>();
            request.height = j["size"][1].get<int>();
        } else {
            throw SkinFault(at, std::string("expected a ") + A::kKind + " reference {\"asset\": PATH}");
        }
        std::string error;
        // The cast gives null both when loading failed and when the loaded asset is of another
        // type; the loader's own error text is preferred when it left one.
        auto loaded = std::dynamic_pointer_cast<const A>(loadAsset(request, error));
        if (!loaded) throw SkinFault(at, error.empty() ? std::string("expected a ") + A::kKind : error);
        return loaded;
    }
};

std::shared_ptr<const Asset> makeInlineSkin(const AssetRequest& request) {
    auto skin = std::make_shared<GuiSkin>();
    skin->path = skin->name = request.inlineName;
    skin->customStyles.push_back(namedStyle(kInlineCustomStyle, TextAlignment::upperLeft));
    return skin;
}

std::shared_ptr<const Asset> readSkinFile(const AssetRequest& request, std::string& error) {
    const std::string file = (fs::path(assetsFolder()) / request.path).string();
    std::ifstream in(file);
    if (!in) {
        error = request.path + ": no such skin file";
        return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto skin = std::make_shared<GuiSkin>();
    skin->path = request.path;
    skin->name = fs::path(request.path).stem().string();
    if (auto fault = checkJsonText(text)) {
        // The added one brings this byte offset to the count from one that parse_error::byte uses
        // below.
        error = request.path + ": " + lineAndColumn(text, fault->byte + 1) + ": " + fault->fault;
        return nullptr;
    }
    // The order of the catches matters: parse_error derives from json::exception, so it must come
    // first or its position in the text would be lost.
    try {
        SkinReader().read(json::parse(text), *skin);
    } catch (const json::parse_error& e) {
        error = request.path + ": " + lineAndColumn(text, e.byte) + ": not valid JSON";
        return nullptr;
    } catch (const json::exception&) {
        error = request.path + ": /: not valid JSON";
        return nullptr;
    } catch (const SkinFault& fault) {
        // An empty place means the file's root and is shown as "/". A font size of 2000 for the
        // button reads "skins/x.json: /button/fontSize: expected a whole number 0 to 1000".
        error = request.path + ": " + (fault.place.empty() ? "/" : fault.place) + ": " + fault.what();
        return nullptr;
    }
    return skin;
}

// Skins load through the same loader as every other asset.
[[maybe_unused]] const bool kSkinFactoryRegistered = (registerAssetFactory(GuiSkin::kKind, makeSkinAsset), true);

}  // namespace

// These names are what style() searches by; a skin file that gives one of the three another "name"
// makes it findable under that name instead.
GuiSkin::GuiSkin()
    : label(namedStyle("label", TextAlignment::upperLeft)),
      box(namedStyle("box", TextAlignment::upperCenter)),
      button(namedStyle("button", TextAlignment::middleCenter)) {}

// The three fixed styles are searched first, so a custom style named "box" is hidden while the box
// style keeps its name. The pointer leads into this skin: it lasts no longer than the skin, and
// one to a custom style may dangle once customStyles grows.
const GuiStyle* GuiSkin::style(std::string_view styleName) const {
    for (const GuiStyle* own : {&label, &box, &button})
        if (own->name == styleName) return own;
    for (const GuiStyle& custom : customStyles)
        if (custom.name == styleName) return &custom;
    return nullptr;
}

const GuiSkin& GuiSkin::builtIn() {
    static const GuiSkin skin;
    return skin;
}

std::shared_ptr<const Asset> makeSkinAsset(const AssetRequest& request, std::string& error) {
    if (request.kind != GuiSkin::kKind) {
        error = "expected a skin request, got " + request.kind;
        return nullptr;
    }
    return request.isInline() ? makeInlineSkin(request) : readSkinFile(request, error);
}
