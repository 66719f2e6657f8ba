#pragma once
// PNG textures through stb_image, checked whole at load so that a corrupt
// file is named once, at load, instead of drawing blank later.
#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // width × height × 4
};

inline constexpr std::uintmax_t kMaxImageFileBytes = 32u << 20;
inline constexpr int kMaxImageSide = 8192;

// False with "what is wrong: FILE (detail)".
bool readImage(const std::string& file, Image& image, std::string& error);
