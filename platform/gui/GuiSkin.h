#pragma once
// A GUI skin: the styles labels, boxes and buttons draw with, and any number
// of named custom styles. An asset of kind "skin":
//   {"skin": "NAME"}          the built-in skin with one custom style, "custom"
//   {"asset": "skins/x.json"} a skin file:
//     {"label": STYLE, "box": STYLE, "button": STYLE, "customStyles": [STYLE, ...]}
//     STYLE: {"name", "fontSize", "textColor": [r, g, b, a], "alignment": "middleCenter" or its number,
//             "background": {"asset": PNG} or {"texture": N, "size": [w, h]}, "font": {"asset": FILE}, "fontStyle"}
//   Keys left out keep the built-in skin's values.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/gui/GuiStyle.h"

class GuiSkin : public Asset {
public:
    static constexpr const char* kKind = "skin";

    GuiSkin();

    GuiStyle label, box, button;
    std::vector<GuiStyle> customStyles;

    // The label, box or button style or a custom style by name; null when none has it.
    const GuiStyle* style(std::string_view styleName) const;

    // The skin calls draw with while no component has set one.
    static const GuiSkin& builtIn();
};

using SkinRef = std::shared_ptr<const GuiSkin>;

// The asset loader's factory for "skin" requests.
std::shared_ptr<const Asset> makeSkinAsset(const AssetRequest& request, std::string& error);
