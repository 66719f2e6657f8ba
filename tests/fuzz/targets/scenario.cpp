// The scenario reader, with the scenes it names.
#include <cstdint>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/LoadError.h"
#include "platform/headless/Scenario.h"
#include "platform/headless/ScenarioReader.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initialiser sets the assets folder once per process, on the first input.
    static const bool ready = (setAssetsFolder(fuzz::assets()), true);
    (void)ready;
    const std::string file = fuzz::writeInput(data, size, "fuzz-scenario.json");
    // A LoadError is an expected refusal; any other exception escapes and ends the run.
    try {
        readScenario(file);
    } catch (const LoadError&) {
    }
    return 0;
}
