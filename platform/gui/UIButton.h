#pragma once
// A menu button drawn with the immediate-mode GUI, so that clicks reach it.
// A click calls one operation by name on the first component of a class on
// a target object.
//
// Scene fields:
//   text     the caption
//   rect     (x, y, width, height) in GUI pixels from the top-left
//   onClick  {"to": "PATH:Class", "op": "Name", "args": [...]}; PATH is found
//            when clicked ("." and "./Child" from this button's object)
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Value.h"

class UIButton : public Component {
public:
    std::string text;
    Rect rect;

    static void describe(ClassBuilder<UIButton>& c);

    void onGui() override;
    // What a click does; logs an error when the target cannot be reached.
    void click();

    // The onClick field as JSON text ("null" when unset).
    std::string onClickText() const;
    bool setOnClick(const std::string& jsonText, std::string& error);

    struct ClickTarget {
        std::string path;
        std::string className;
        std::string operation;
        ValueList args;
    };

private:
    SceneObject* findTarget() const;

    bool hasTarget_ = false;
    ClickTarget target_;
};
