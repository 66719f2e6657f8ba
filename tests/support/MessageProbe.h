#pragma once
// Test component: counts the named messages it receives, and sends some.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"

class ClassInfo;

class MessageProbe : public Component {
public:
    static void describe(ClassBuilder<MessageProbe>& c);

    int pings = 0;
    int hits = 0;
    float lastAmount = 0.0f;
    int lastWhole = 0;
    bool sentAfter = false;
    Ref<SceneObject> target;
    std::string message = "Ping";

    void Ping() { ++pings; }
    void Hit(float amount) {
        ++hits;
        lastAmount = amount;
    }
    void Count(int amount) { lastWhole = amount; }
    // Sends `message` to `target` with a required receiver, then carries on.
    void SendRequired();
    void SendUpwards();
    void Broadcast();
};
