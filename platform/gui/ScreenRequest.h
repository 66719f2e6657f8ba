#pragma once
// A screen of the front end that a scene button asks for ("settings"). The
// windowed face opens it; headless runs only remember the last request.
#include <string>
#include <utility>

class ScreenRequest {
public:
    static void request(std::string screen) { pending() = std::move(screen); }
    // The pending request, cleared; "" when none.
    static std::string take() { return std::exchange(pending(), std::string()); }
    static constexpr const char* kSettings = "settings";

private:
    static std::string& pending() {
        static std::string screen;
        return screen;
    }
};
