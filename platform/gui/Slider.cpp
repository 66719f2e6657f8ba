/*
 * Holds a value between two limits and tells subscribers when it changes. Until onCreate runs,
 * setValue stores what it is given; afterwards it clamps first and calls raiseValueChanged only on
 * a real change. Moving a limit later does not touch the value until the next write.
 */
#include "platform/gui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describe.h"
#include "platform/base/Log.h"

void Slider::describe(ClassBuilder<Slider>& c) {
    c.property("value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.setValue(v); })
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue);
}
REGISTER_COMPONENT(Slider);

// Scene files set the value and the limits in any order before creation.
void Slider::onCreate() {
    limitsApplied_ = true;
    // Assigned directly, so clamping at creation calls no listener.
    value_ = clamped(value_);
}

void Slider::setValue(float value) {
    if (std::isnan(value)) {
        Log::instance().error("Slider on \"" + object().name() + "\": value is not a number");
        return;
    }
    if (!limitsApplied_) {
        value_ = value;
        return;
    }
    const float next = clamped(value);
    if (next == value_) return;
    value_ = next;
    raiseValueChanged();
}

void Slider::onValueChanged(Listener listener) { listeners_.push_back({std::move(listener), {}, false}); }

void Slider::onValueChanged(Listener listener, const Lived& owner) {
    listeners_.push_back({std::move(listener), owner.lifeToken(), true});
}

float Slider::clamped(float value) const {
    // Reversed limits still work: minValue 5 and maxValue 1 clamp to 1 to 5.
    return clampf(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::raiseValueChanged() {
    std::erase_if(listeners_, [](const Subscription& s) {
        auto token = s.owner.lock();
        return s.owned && (!token || !token->alive);
    });
    // A listener may subscribe another one; call only those present now.
    const std::vector<Subscription> current = listeners_;
    for (const Subscription& s : current) {
        auto token = s.owner.lock();
        // Checked again because a listener called earlier in this loop may have destroyed the
        // owner of a later one.
        if (s.owned && (!token || !token->alive)) continue;
        if (s.listener) s.listener(value_);
    }
}
