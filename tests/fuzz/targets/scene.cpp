// The scene and template loader: any text is refused with a LoadError or loaded.
#include <cstdint>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/LoadError.h"
#include "platform/core/SceneLoader.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (setAssetsFolder(fuzz::assets()), true);
    (void)ready;
    try {
        SceneLoader::loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.scene.json");
    } catch (const LoadError&) {
    }
    return 0;
}
