#pragma once
// A slider widget: a value between two limits that the player drags. Every
// write, by a drag, by code or by a scene step, is clamped to the limits and
// raises the value-changed event, with the clamped value, only when the value
// changes.
//
// Scene fields:
//   value               the current value; written before creation it is clamped at creation
//   minValue, maxValue  the limits
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;

    static void describe(ClassBuilder<Slider>& c);

    float value() const { return value_; }
    void setValue(float value);

    using Listener = std::function<void(float value)>;
    void onValueChanged(Listener listener);
    // A listener that stops being called once its owner is destroyed.
    void onValueChanged(Listener listener, const Lived& owner);

    void onCreate() override;

private:
    struct Subscription {
        Listener listener;
        std::weak_ptr<LifeToken> owner;
        bool owned;
    };
    float clamped(float value) const;
    void raiseValueChanged();

    float value_ = 0.0f;
    bool limitsApplied_ = false;
    std::vector<Subscription> listeners_;
};
