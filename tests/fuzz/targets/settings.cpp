// The settings file the player is told to edit: read whole or fault by fault,
// never thrown out of.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/windowed/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Settings settings;
    std::vector<std::string> faults;
    if (Settings::fromJson(std::string(reinterpret_cast<const char*>(data), size), settings, faults)) {
        Settings again;
        std::vector<std::string> none;
        Settings::fromJson(settings.toJson(), again, none);
    }
    return 0;
}
