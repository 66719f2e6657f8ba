/*
 * Loads assets through a table of factories by kind and shares the results through a cache.
 * loadAsset looks in the cache first and calls the factory only on a miss. failedAsset gives
 * loaders one place to decide whether a failure yields null or a placeholder.
 */
#include "platform/core/Assets.h"

#include <filesystem>
#include <map>

#include "platform/base/Log.h"

namespace fs = std::filesystem;

namespace {

std::string& folder() {
    static std::string assets = "assets";
    return assets;
}

// A static inside a function exists from its first use, so factories can be registered during
// static initialisation, in whatever order the files run.
std::map<std::string, AssetFactory>& factories() {
    static std::map<std::string, AssetFactory> table;
    return table;
}

std::map<std::string, std::shared_ptr<const Asset>>& cache() {
    static std::map<std::string, std::shared_ptr<const Asset>> loaded;
    return loaded;
}

std::string stem(const std::string& path) { return fs::path(path).stem().string(); }

bool& failuresFatal() {
    static bool fatal = true;
    return fatal;
}

template <class A>
std::shared_ptr<const Asset> makeFileAsset(const AssetRequest& r, std::string& error) {
    if (r.isInline()) {
        error = std::string("a ") + A::kKind + " must name a file";
        return nullptr;
    }
    // Only the file's existence is checked here; its content is not read.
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
    // emplace keeps an existing entry, so a factory registered for this kind before the first load
    // wins over the built-in one.
    factories().emplace("font", makeFileAsset<Font>);
    factories().emplace("mesh", makeFileAsset<MeshAsset>);
}

}  // namespace

void setAssetsFolder(const std::string& path) {
    folder() = path;
    // Keys hold the path as requested, without the folder, so old entries would otherwise answer
    // for files in the new folder. Assets already handed out live on through their shared
    // pointers.
    cache().clear();
}

const std::string& assetsFolder() { return folder(); }

void registerAssetFactory(const std::string& kind, AssetFactory factory) { factories()[kind] = std::move(factory); }

std::shared_ptr<const Asset> loadAsset(const AssetRequest& request, std::string& error) {
    registerBuiltIns();
    // Every part that tells requests apart goes into the key, so the same file asked for at two
    // sizes gets two entries.
    std::string key = request.kind + "|" + request.path + "|" + request.inlineName + "|" + std::to_string(request.length) +
                      "|" + std::to_string(request.width) + "x" + std::to_string(request.height);
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    auto factory = factories().find(request.kind);
    if (factory == factories().end()) {
        error = "no loader for " + request.kind + " assets";
        return nullptr;
    }
    auto asset = factory->second(request, error);
    // A null result is not cached, so the next request tries again; a placeholder is cached like a
    // loaded asset.
    if (asset) cache()[key] = asset;
    return asset;
}

void setAssetFailuresFatal(bool fatal) { failuresFatal() = fatal; }

// The caller fills error and passes a non-null placeholder. When failures are fatal, error is left
// for the caller to report; otherwise it is logged and cleared, so the load counts as a success.
std::shared_ptr<const Asset> failedAsset(std::shared_ptr<Asset> placeholder, const std::string& path, std::string& error) {
    if (failuresFatal()) return nullptr;
    Log::instance().error("asset " + error + "; using a placeholder");
    placeholder->path = placeholder->name = path;
    error.clear();
    return placeholder;
}

std::string assetFile(const std::string& path) { return (fs::path(assetsFolder()) / path).string(); }

std::string assetStem(const std::string& path) { return stem(path); }
