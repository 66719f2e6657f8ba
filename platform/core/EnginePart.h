#pragma once
// A part of the engine that its one assembly (platform/engine/Engine) makes
// at start and destroys at stop: `instance()` of each part returns the one the
// running engine holds. Reaching a part while no engine runs is a
// programming error, reported and fatal, never a silent fresh part.
#include <typeinfo>

[[noreturn]] void engineNotRunning(const char* part);

template <class T>
class EnginePart {
public:
    static T& get() {
        if (!current_) engineNotRunning(typeid(T).name());
        return *current_;
    }
    static bool installed() { return current_ != nullptr; }
    // Only the assembly installs and removes parts.
    static void install(T* part) { current_ = part; }

private:
    static inline T* current_ = nullptr;
};
