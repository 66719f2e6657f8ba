#pragma once
// Assets that fields refer to: clips, textures, fonts, skins, meshes, models. Loaded
// once per path and shared, so they outlive the scene that named them.
#include <functional>
#include <memory>
#include <string>

class Asset {
public:
    virtual ~Asset() = default;
    std::string path;  // as written in the scene ("sounds/shot.wav"), or the inline name
    std::string name;  // file name without folder and extension, or the inline name
};

class AudioClip : public Asset {
public:
    static constexpr const char* kKind = "clip";
    float length = 0.0f;  // seconds
};

class Texture : public Asset {
public:
    static constexpr const char* kKind = "texture";
    int width = 0;
    int height = 0;
};

class Font : public Asset {
public:
    static constexpr const char* kKind = "font";
};

class MeshAsset : public Asset {
public:
    static constexpr const char* kKind = "mesh";
};

using ClipRef = std::shared_ptr<const AudioClip>;
using TextureRef = std::shared_ptr<const Texture>;
using FontRef = std::shared_ptr<const Font>;

// What a scene asks for: a file of the assets folder, or an inline placeholder
// ({"clip": N, "length": S}, {"texture": N, "size": [w, h]}, {"skin": N}).
struct AssetRequest {
    std::string kind;  // "clip", "texture", "font", "skin", "mesh"
    std::string path;  // relative to the assets folder; empty for inline assets
    std::string inlineName;
    float length = 0.0f;
    int width = 0, height = 0;
    bool isInline() const { return path.empty(); }
};
using AssetFactory = std::function<std::shared_ptr<const Asset>(const AssetRequest&, std::string& error)>;
void registerAssetFactory(const std::string& kind, AssetFactory factory);
// Loads (once per kind and path) or makes an inline asset; null with a reason on failure.
std::shared_ptr<const Asset> loadAsset(const AssetRequest& request, std::string& error);

// The scenario runner refuses a scene whose asset file is missing or corrupt
// (the default). The game instead logs why and carries on with a placeholder:
// the fallback shape, a blank texture, a silent clip.
void setAssetFailuresFatal(bool fatal);
// For loaders: the placeholder (path and name set to `path`, error logged and
// cleared) when failures are not fatal, else null with the error kept.
std::shared_ptr<const Asset> failedAsset(std::shared_ptr<Asset> placeholder, const std::string& path, std::string& error);
// The file behind an asset path, and its name without folder and extension.
std::string assetFile(const std::string& path);
std::string assetStem(const std::string& path);

// Set by the front end; the loader reads asset files relative to it.
void setAssetsFolder(const std::string& folder);
const std::string& assetsFolder();
