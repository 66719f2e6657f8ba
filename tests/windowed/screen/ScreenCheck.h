#pragma once
// What the window tests share: the executables, reading files, running a
// command, and judging screenshots (text pixels against their background).
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace screencheck {

namespace fs = std::filesystem;

inline const std::string kThicket = THICKET_EXE;
inline const std::string kSim = THICKET_SIM_EXE;
inline const fs::path kTests = WINDOWED_TESTS_DIR;
inline const fs::path kGameAssets = GAME_ASSETS_DIR;
inline const fs::path kTestAssets = kTests / "assets";
// Text is white on the sky, the ground or a button: far brighter than what it is drawn on.
inline constexpr int kInkContrast = 80;
inline constexpr int kLeastInk = 30;

struct Outcome {
    int exit = -1;
    std::string out, err;
};

inline std::string read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    int channel(int x, int y, int c) const { return rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3 + std::size_t(c)]; }
    int luminance(int x, int y) const {
        const unsigned char* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
    }
};

inline Image load(const fs::path& file) {
    Image image;
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 3);
    if (!pixels) return image;
    image.rgb.assign(pixels, pixels + std::size_t(image.width) * std::size_t(image.height) * 3);
    stbi_image_free(pixels);
    return image;
}

// Pixels of a region that stand out from its typical (median) brightness: glyphs of text.
inline int inkIn(const Image& image, float x, float y, float w, float h) {
    const int x0 = std::max(0, int(x)), y0 = std::max(0, int(y));
    const int x1 = std::min(image.width, int(x + w)), y1 = std::min(image.height, int(y + h));
    std::vector<int> values;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) values.push_back(image.luminance(px, py));
    if (values.empty()) return 0;
    std::vector<int> sorted = values;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const int background = sorted[sorted.size() / 2];
    return int(std::count_if(values.begin(), values.end(), [&](int v) { return std::abs(v - background) > kInkContrast; }));
}

inline int distinctColours(const Image& image) {
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3 * 7)
        colours.insert((image.rgb[i] << 16) | (image.rgb[i + 1] << 8) | image.rgb[i + 2]);
    return int(colours.size());
}


// Runs a shell command with its output caught.
inline Outcome runCommand(const std::string& command, const fs::path& folder) {
    Outcome r;
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    const int status = std::system((command + " >" + quoted(out.string()) + " 2>" + quoted(err.string())).c_str());
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read(out);
    r.err = read(err);
    return r;
}

}  // namespace screencheck
