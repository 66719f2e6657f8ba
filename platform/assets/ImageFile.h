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

// The next level of a mip chain: half the size in each direction (at least
// one pixel), each pixel the mean of the block of two by two it covers (one
// by two along a side already one pixel wide). Made here rather than by the
// GL driver: a software driver compiles a blit program for its first
// generated chain, a tenth of a second of a level's load.
Image halveImage(const Image& image);
