// The loaders of the asset kinds that come from files of the assets folder:
// sound clips (WAV, Ogg), textures (PNG) and models (glTF binary).
#include <memory>

#include "platform/assets/ImageFile.h"
#include "platform/assets/ModelFile.h"
#include "platform/assets/SoundFile.h"
#include "platform/core/Assets.h"

namespace {

std::shared_ptr<const Asset> makeClip(const AssetRequest& r, std::string& error) {
    auto clip = std::make_shared<AudioClip>();
    if (r.isInline()) {
        // An inline clip has no file behind it, so its given name serves as the path too and its
        // length is taken from the request.
        clip->path = clip->name = r.inlineName;
        clip->length = r.length;
        return clip;
    }
    SoundInfo info;
    if (!readSoundInfo(assetFile(r.path), info, error)) return failedAsset(clip, r.path, error);
    clip->path = r.path;
    clip->name = assetStem(r.path);
    clip->length = info.seconds();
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
    Image image;
    // The image is decoded in full to prove the file sound, but just its size is kept; the pixels
    // are released when this function returns.
    if (!readImage(assetFile(r.path), image, error)) return failedAsset(texture, r.path, error);
    texture->path = r.path;
    texture->name = assetStem(r.path);
    texture->width = image.width;
    texture->height = image.height;
    return texture;
}

std::shared_ptr<const Asset> makeModel(const AssetRequest& r, std::string& error) {
    auto model = std::make_shared<Model>();
    if (r.isInline()) {
        // Null with the error set, whereas a file that cannot be read goes through failedAsset.
        error = "a model must name a file";
        return nullptr;
    }
    // A fresh Model is handed over because a read that fails midway may have left materials and
    // meshes in the first one.
    if (!readModelFile(assetFile(r.path), *model, error)) return failedAsset(std::make_shared<Model>(), r.path, error);
    model->path = r.path;
    model->name = assetStem(r.path);
    return model;
}

// The variable exists to run the lambda during static initialisation, which registers the three
// factories without a call from elsewhere.
[[maybe_unused]] const bool registered = [] {
    registerAssetFactory(AudioClip::kKind, makeClip);
    registerAssetFactory(Texture::kKind, makeTexture);
    registerAssetFactory(Model::kKind, makeModel);
    return true;
}();

}  // namespace
