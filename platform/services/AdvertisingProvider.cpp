/*
 * Turns a provider name into an advertising service and installs it in place of the current one,
 * and keeps the game identifier in a setting of its own that a change of provider leaves
 * untouched.
 */
#include "platform/services/AdvertisingProvider.h"

#include <memory>

#include "platform/services/Advertising.h"
#include "platform/services/HouseAdvertising.h"
#include "platform/base/Log.h"

namespace {

constexpr const char* kNone = "none";
constexpr const char* kHouse = "house";
constexpr const char* kHeadless = "headless";

std::string& gameIdSetting() {
    static std::string id;
    return id;
}

std::unique_ptr<AdvertisingService> makeProvider(const std::string& name) {
    if (name == kNone) return std::make_unique<NoAdvertising>();
    if (name == kHouse) return std::make_unique<HouseAdvertising>();
    if (name == kHeadless) return std::make_unique<HeadlessAdvertising>();
    return nullptr;
}

}  // namespace

std::vector<std::string> advertisingProviderNames() { return {kNone, kHouse, kHeadless}; }

bool chooseAdvertisingProvider(const std::string& name) {
    std::unique_ptr<AdvertisingService> provider = makeProvider(name);
    // An unknown name has to stop here: setInstance takes a null as a request for NoAdvertising,
    // so passing it on would drop the provider in use.
    if (!provider) {
        Log::instance().error("unknown advertising provider \"" + name + "\"; expected none, house or headless");
        return false;
    }
    AdvertisingService::setInstance(std::move(provider));
    return true;
}

void setAdvertisingGameId(std::string gameId) { gameIdSetting() = std::move(gameId); }

const std::string& advertisingGameId() { return gameIdSetting(); }
