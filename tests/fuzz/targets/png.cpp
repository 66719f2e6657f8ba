// The texture reader.
#include <cstdint>
#include <string>

#include "platform/assets/ImageFile.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::writeInput(data, size, "fuzz.png");
    Image image;
    std::string error;
    // The result is ignored because a refusal is as valid an outcome as a decoded image.
    readImage(file, image, error);
    return 0;
}
