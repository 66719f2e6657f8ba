/*
 * Turns image files into GL textures and remembers the resulting name by path. glTexture filters
 * out textures without a file and passes the rest to glTextureFile, which loads only on a miss:
 * read, upload, then one smaller level after another. The map and the white texture live in one
 * static Entries, whose GL names are freed only by clear, so that has to run while the GL context
 * is current.
 */
#include "platform/windowed/render/TextureCache.h"

#include <GL/glew.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/assets/ImageFile.h"
#include "platform/core/Assets.h"
#include "platform/base/FaceLog.h"

struct TextureCache::Entries {
    std::map<std::string, GLuint> byPath;  // 0: tried and failed
    GLuint white = 0;
};

namespace {

constexpr int kRgba = 4;

// Acts on the bound texture. One with a single level needs the plain linear filter: GL's default
// expects mipmaps and would treat it as incomplete.
void setSampling(bool mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

GLuint upload(const unsigned char* pixels, int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    setSampling(false);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// The image and its whole mip chain, each level made from the one before.
GLuint uploadWithMipmaps(Image image) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    for (int level = 0;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
        // The chain must reach 1 x 1 to be complete: 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1, four
        // levels in all. A side that has reached 1 has to stay 1 while the other shrinks.
        if (image.width == 1 && image.height == 1) break;
        image = halveImage(image);
    }
    setSampling(true);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

GLuint loadPng(const std::string& path) {
    Image image;
    std::string error;
    if (!readImage(assetFile(path), image, error)) {
        FaceLog::error("texture " + error);
        return 0;
    }
    return uploadWithMipmaps(std::move(image));
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::Entries& TextureCache::entries() {
    static Entries all;
    return all;
}

unsigned TextureCache::glTexture(const Texture* texture) {
    // An inline placeholder's path is its name; a file's path keeps its extension.
    if (!texture || texture->path.empty() || texture->path == texture->name) return 0;
    return glTextureFile(texture->path);
}

unsigned TextureCache::glTextureFile(const std::string& path) {
    if (path.empty()) return 0;
    auto& byPath = entries().byPath;
    auto it = byPath.find(path);
    if (it != byPath.end()) return it->second;
    const GLuint name = loadPng(path);
    // A failed load is stored as 0 too, so the file is not read or logged again until clear.
    byPath.emplace(path, name);
    return name;
}

unsigned TextureCache::white() {
    if (!entries().white) {
        const unsigned char pixel[kRgba] = {255, 255, 255, 255};
        entries().white = upload(pixel, 1, 1);
    }
    return entries().white;
}

// Names handed out earlier are invalid after this; later requests load again, including paths that
// failed before.
void TextureCache::clear() {
    for (auto& [path, name] : entries().byPath)
        if (name) glDeleteTextures(1, &name);
    entries().byPath.clear();
    if (entries().white) glDeleteTextures(1, &entries().white);
    entries().white = 0;
}
