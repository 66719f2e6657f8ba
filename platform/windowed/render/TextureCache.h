#pragma once
// GPU textures for texture assets, loaded from their PNG files once per path.
// Inline placeholder textures are blank: they have no GPU texture.
#include <string>

class Texture;

class TextureCache {
public:
    static TextureCache& instance();

    // The GL texture name, or 0 for none (blank, or a file that cannot be read: logged once).
    unsigned glTexture(const Texture* texture);
    // The same for a PNG named by its path under the assets folder (model materials, terrain layers).
    unsigned glTextureFile(const std::string& path);
    // A 1 x 1 white texture, for drawing untextured things through textured shaders.
    unsigned white();
    // Frees every GPU texture (the GL context is going away).
    void clear();

private:
    TextureCache() = default;
    struct Entries;
    Entries& entries();
};
