/*
 * Reads a PNG file into RGBA bytes and shrinks such images by halves. Reading moves from cheap
 * checks to costly ones: file size, signature, header dimensions and then the full decode, with
 * each failure leaving through fail. The caller's image is written after the decode has succeeded,
 * so a failed read leaves it as it was. halveImage expects the same tightly packed rows and can be
 * fed its own result to go down a mip chain.
 */
#include "platform/assets/ImageFile.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// "not a PNG file: FILE", as the loader has always said, with the detail after.
bool fail(std::string& error, const std::string& file, const std::string& what, const std::string& detail = "") {
    // The result is false in each case, so a caller can set the message and leave in one
    // statement.
    error = what + ": " + file + (detail.empty() ? "" : " (" + detail + ")");
    return false;
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int kRgba = 4;

}  // namespace

bool readImage(const std::string& file, Image& image, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return fail(error, file, "not a PNG file", "cannot be read");
    // The limit also keeps such a size within the int that stb_image takes for a length.
    if (size > kMaxImageFileBytes) return fail(error, file, "PNG file too large", std::to_string(size) + " bytes");
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // stb_image decodes other formats as well, so the signature is what restricts this loader to
    // PNG.
    if (bytes.size() < 8 || !std::equal(kPngSignature, kPngSignature + 8, bytes.begin())) return fail(error, file, "not a PNG file", "no PNG signature");
    int width = 0, height = 0, channels = 0;
    // The header's size is checked before the pixels are allocated.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels))
        return fail(error, file, "corrupt PNG file", stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    // With both sides at the limit of 8192 the pixels take 8192 × 8192 × 4 bytes, which is 256
    // MiB.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return fail(error, file, "PNG image too large",
                    std::to_string(width) + " x " + std::to_string(height) + " pixels, over " + std::to_string(kMaxImageSide));
    // Asking for four channels makes the result RGBA whatever the file holds; channels reports the
    // file's own count and is not used for sizes.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, kRgba);
    if (!pixels)
        return fail(error, file, "corrupt PNG file", stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * kRgba);
    // The buffer belongs to stb_image and must go back to it once copied.
    stbi_image_free(pixels);
    return true;
}

Image halveImage(const Image& image) {
    Image half;
    // An odd side rounds down: of 5 columns, 0 to 3 are averaged into 2 and the last is left out,
    // which keeps the reads inside the source.
    half.width = std::max(1, image.width / 2);
    half.height = std::max(1, image.height / 2);
    half.rgba.resize(std::size_t(half.width) * std::size_t(half.height) * kRgba);
    // A side of one pixel has no neighbour to average with, so a 4 × 1 image becomes 2 × 1 from
    // blocks of two pixels.
    const int stepX = image.width > 1 ? 2 : 1, stepY = image.height > 1 ? 2 : 1;
    const int count = stepX * stepY;
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int c = 0; c < kRgba; ++c) {
                int sum = 0;
                for (int dy = 0; dy < stepY; ++dy)
                    for (int dx = 0; dx < stepX; ++dx)
                        sum += image.rgba[(std::size_t(y * stepY + dy) * std::size_t(image.width) + std::size_t(x * stepX + dx)) * kRgba + std::size_t(c)];
                // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4
                // = 3, where plain division would give 2.
                half.rgba[(std::size_t(y) * std::size_t(half.width) + std::size_t(x)) * kRgba + std::size_t(c)] =
                    static_cast<unsigned char>((sum + count / 2) / count);
            }
    return half;
}
