// The preferences store opening whatever is on disk, then saving over it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/base/Prefs.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ignored;
    std::filesystem::remove(fuzz::scratch() / "prefs.json.bad", ignored);
    fuzz::writeInput(data, size, "prefs.json");
    Prefs& prefs = Prefs::instance();
    prefs.open(fuzz::scratch());
    prefs.getString("name");
    prefs.getInt("level");
    prefs.setInt("level", prefs.getInt("level") + 1);
    prefs.save();
    prefs.close();
    return 0;
}
