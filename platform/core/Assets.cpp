#include "platform/core/Assets.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

std::string& folder() {
    static std::string assets = "assets";
    return assets;
}

std::map<std::string, AssetFactory>& factories() {
    static std::map<std::string, AssetFactory> table;
    return table;
}

std::map<std::string, std::shared_ptr<const Asset>>& cache() {
    static std::map<std::string, std::shared_ptr<const Asset>> loaded;
    return loaded;
}

std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t be32(const unsigned char* p) { return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

std::string stem(const std::string& path) { return fs::path(path).stem().string(); }

// A WAV file's length from its header: data bytes / (rate × block size).
bool wavLength(const std::string& file, float& seconds, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12) || std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE") {
        error = "not a WAV file: " + file;
        return false;
    }
    std::uint32_t rate = 0, blockAlign = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        std::string id(reinterpret_cast<char*>(chunk), 4);
        std::uint32_t size = le32(chunk + 4);
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) break;
            rate = le32(fmt + 4);
            blockAlign = le16(fmt + 12);
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            if (rate == 0 || blockAlign == 0) break;
            seconds = float(double(size) / double(blockAlign) / double(rate));
            return true;
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
    }
    error = "unreadable WAV header: " + file;
    return false;
}

bool pngSize(const std::string& file, int& width, int& height, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24];
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in.read(reinterpret_cast<char*>(header), 24) || !std::equal(signature, signature + 8, header) ||
        std::string(reinterpret_cast<char*>(header) + 12, 4) != "IHDR") {
        error = "not a PNG file: " + file;
        return false;
    }
    width = int(be32(header + 16));
    height = int(be32(header + 20));
    return true;
}

std::shared_ptr<const Asset> makeClip(const AssetRequest& r, std::string& error) {
    auto clip = std::make_shared<AudioClip>();
    if (r.isInline()) {
        clip->path = clip->name = r.inlineName;
        clip->length = r.length;
        return clip;
    }
    std::string file = (fs::path(assetsFolder()) / r.path).string();
    if (!wavLength(file, clip->length, error)) return nullptr;
    clip->path = r.path;
    clip->name = stem(r.path);
    return clip;
}

std::shared_ptr<const Asset> makeTexture(const AssetRequest& r, std::string& error) {
    auto texture = std::make_shared<Texture>();
    if (r.isInline()) {
        texture->path = texture->name = r.inlineName;
        texture->width = r.width;
        texture->height = r.height;
        return texture;
    }
    std::string file = (fs::path(assetsFolder()) / r.path).string();
    if (!pngSize(file, texture->width, texture->height, error)) return nullptr;
    texture->path = r.path;
    texture->name = stem(r.path);
    return texture;
}

template <class A>
std::shared_ptr<const Asset> makeFileAsset(const AssetRequest& r, std::string& error) {
    if (r.isInline()) {
        error = std::string("a ") + A::kKind + " must name a file";
        return nullptr;
    }
    if (!fs::exists(fs::path(assetsFolder()) / r.path)) {
        error = "no such asset file " + r.path;
        return nullptr;
    }
    auto asset = std::make_shared<A>();
    asset->path = r.path;
    asset->name = stem(r.path);
    return asset;
}

void registerBuiltIns() {
    static bool done = false;
    if (done) return;
    done = true;
    factories().emplace("clip", makeClip);
    factories().emplace("texture", makeTexture);
    factories().emplace("font", makeFileAsset<Font>);
    factories().emplace("mesh", makeFileAsset<MeshAsset>);
}

}  // namespace

void setAssetsFolder(const std::string& path) {
    folder() = path;
    cache().clear();
}

const std::string& assetsFolder() { return folder(); }

void registerAssetFactory(const std::string& kind, AssetFactory factory) { factories()[kind] = std::move(factory); }

std::shared_ptr<const Asset> loadAsset(const AssetRequest& request, std::string& error) {
    registerBuiltIns();
    std::string key = request.kind + "|" + request.path + "|" + request.inlineName + "|" + std::to_string(request.length) +
                      "|" + std::to_string(request.width) + "x" + std::to_string(request.height);
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    auto factory = factories().find(request.kind);
    if (factory == factories().end()) {
        error = "no loader for " + request.kind + " assets";
        return nullptr;
    }
    auto asset = factory->second(request, error);
    if (asset) cache()[key] = asset;
    return asset;
}
