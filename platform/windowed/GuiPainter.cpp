#include "platform/windowed/GuiPainter.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/assets/ImageFile.h"
#include "platform/core/Assets.h"
#include "platform/core/Clock.h"
#include "platform/gui/GuiCanvas.h"
#include "platform/gui/GuiContext.h"
#include "platform/windowed/FrontScreens.h"
#include "platform/windowed/render/TextureCache.h"
#include "platform/base/FaceLog.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// Normal, bold, italic, bold and italic: the fontStyle numbers.
constexpr std::array<const char*, 4> kFontFiles = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                                    "DejaVuSans-BoldOblique.ttf"};
// Text is rasterised at the nearest size at or above the size it is drawn at
// in window pixels (the GUI size times the canvas scale), so it stays sharp
// from 800 x 600 to 3840 x 2160.
constexpr std::array<float, 12> kAtlasSizes = {12.0f, 14.0f, 16.0f, 18.0f, 20.0f, 24.0f,
                                              28.0f, 32.0f, 40.0f, 48.0f, 64.0f, 80.0f};
// Smaller text is unreadable; a small window draws it at this size at least.
constexpr float kLeastTextPixels = 12.0f;
constexpr float kLeastWrapWidth = 200.0f;
constexpr float kShadowPixels = 2.0f;  // window pixels
constexpr Color kShadowColour{0.0f, 0.0f, 0.0f, 0.55f};
// A button's label unless its style says otherwise: menu buttons are read from the sofa.
constexpr int kButtonFontSize = 26;
constexpr float kPadding = 4.0f;
constexpr float kRounding = 4.0f;
constexpr float kTitleHeight = 22.0f;
const ImVec4 kBoxColour{0.05f, 0.06f, 0.08f, 0.62f};
const ImVec4 kButtonColour{0.20f, 0.24f, 0.30f, 0.88f};
const ImVec4 kButtonHover{0.30f, 0.36f, 0.45f, 0.92f};
const ImVec4 kBorderColour{1.0f, 1.0f, 1.0f, 0.35f};
const ImVec4 kBarColour{0.80f, 0.16f, 0.12f, 0.95f};

using FontSet = std::array<ImFont*, kAtlasSizes.size()>;
// GUI pictures up to this size go into the glyphs' atlas: the HUD's text and
// pictures are then one texture, and Dear ImGui draws them in one call.
constexpr int kPackedSide = 256;

// The built-in DejaVu set of a font style, among the sets keyed by file.
std::string builtInKey(int fontStyle) {
    std::string key(1, '#');
    key += char('0' + fontStyle);
    return key;
}

ImU32 tinted(ImVec4 base, Color tint) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(base.x * tint.r, base.y * tint.g, base.z * tint.b, base.w * tint.a));
}

ImU32 tinted(Color base, Color tint) { return tinted(ImVec4(base.r, base.g, base.b, base.a), tint); }

PaintKind kindOf(const std::string& kind) {
    if (kind == "box") return PaintKind::Box;
    if (kind == "button") return PaintKind::Button;
    if (kind == "texture") return PaintKind::Texture;
    if (kind == "window") return PaintKind::Window;
    return PaintKind::Label;
}

ImTextureID textureId(unsigned glTexture) { return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(glTexture)); }

// Where a block of text of `size` sits inside `rect` for an alignment.
ImVec2 alignedText(Rect rect, ImVec2 size, TextAlignment alignment, float padding) {
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    const float x = column == 0 ? rect.x + padding
                  : column == 1 ? rect.x + (rect.width - size.x) * 0.5f
                                : rect.xMax() - size.x - padding;
    const float y = row == 0 ? rect.y + padding
                  : row == 1 ? rect.y + (rect.height - size.y) * 0.5f
                             : rect.yMax() - size.y - padding;
    return {x, y};
}

bool isIdentity(const Mat4& m) {
    static const Mat4 identity;
    return std::equal(std::begin(m.m), std::end(m.m), std::begin(identity.m));
}

// The GUI matrix turns everything drawn since `first` about the screen's top-left.
void transformSince(ImDrawList* list, int first, const Mat4& m) {
    if (isIdentity(m)) return;
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        ImVec2& p = list->VtxBuffer[i].pos;
        const Vec4 moved = m * Vec4{p.x, p.y, 0.0f, 1.0f};
        p = ImVec2(moved.x, moved.y);
    }
}

// A font file's faces in the atlas. A size is rasterised only once some text
// asks for it (a 1280 x 720 window reads three or four of the twelve), and the
// file is read once for all its sizes: the full set of four styles at twelve
// sizes was a 4,096-square atlas, 64 MB in the GL driver alone.
struct FontFile {
    std::vector<char> ttf;  // empty: missing or unreadable
    FontSet sizes{};        // null where not rasterised yet
};

// TrueType, OpenType or a collection: the tags the rasteriser accepts.
bool looksLikeFont(const std::vector<char>& data) {
    if (data.size() < 12) return false;
    const std::string tag(data.begin(), data.begin() + 4);
    return tag == std::string("\0\1\0\0", 4) || tag == "true" || tag == "OTTO" || tag == "ttcf" || tag == "typ1" ||
           tag == std::string("1\0\0\0", 4);
}

std::vector<char> readFontFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!looksLikeFont(data)) data.clear();
    return data;
}

std::size_t sizeIndex(float size) {
    for (std::size_t i = 0; i < kAtlasSizes.size(); ++i)
        if (kAtlasSizes[i] >= size) return i;
    return kAtlasSizes.size() - 1;
}

}  // namespace

struct GuiPainter::Fonts {
    std::map<std::string, FontFile> byFile;  // the built-in DejaVu set per style, keyed "#0".."#3"
    std::set<std::string> pending, failed;
    std::set<std::pair<std::string, std::size_t>> wanted;  // sizes to rasterise before the next frame
    bool reportedMissingDejaVu = false;

    FontFile load(const std::string& file) {
        FontFile font;
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) font.ttf = readFontFile(file);
        return font;
    }

    void addSize(const std::string& key, std::size_t index) {
        FontFile& font = byFile[key];
        if (font.ttf.empty() || font.sizes[index]) return;
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the file's bytes stay here, shared by its sizes
        std::snprintf(config.Name, sizeof config.Name, "%s, %.0fpx", key.c_str(), double(kAtlasSizes[index]));
        font.sizes[index] = ImGui::GetIO().Fonts->AddFontFromMemoryTTF(font.ttf.data(), int(font.ttf.size()),
                                                                     kAtlasSizes[index], &config);
    }

    void loadBuiltIns() {
        for (std::size_t style = 0; style < kFontFiles.size(); ++style) {
            FontFile font = load(std::string(kFontFolder) + kFontFiles[style]);
            if (font.ttf.empty() && !reportedMissingDejaVu) {
                reportedMissingDejaVu = true;
                FaceLog::error(std::string("font ") + kFontFolder + kFontFiles[style] +
                                      ": missing (install fonts-dejavu-core); using the GUI toolkit's own font");
            }
            byFile[builtInKey(int(style))] = std::move(font);
        }
        // The toolkit's own default (the first font added): the frame-time and touch overlays draw with it.
        addSize(builtInKey(0), 0);
    }

    // A picture in the atlas: its place there (a one-pixel copy of its edge
    // around it, so that filtering never reaches a neighbour), or none (too
    // large, unreadable: it keeps its own texture).
    struct Packed {
        int rect = -1;
        Image image;
        ImVec2 uv0, uv1;
    };
    std::map<unsigned, std::string> imageFiles;  // GL texture -> its file, for those seen in a paint call
    std::map<unsigned, Packed> packed;
    std::set<unsigned> pendingImages;

    void noteImage(unsigned texture, const Texture* asset) {
        if (texture && asset && !packed.count(texture)) imageFiles.emplace(texture, asset->path);
    }

    void addImage(ImDrawList* list, unsigned texture, ImVec2 a, ImVec2 b, ImU32 colour) {
        auto it = packed.find(texture);
        if (it != packed.end() && it->second.rect >= 0) {
            list->AddImage(ImGui::GetIO().Fonts->TexID, a, b, it->second.uv0, it->second.uv1, colour);
            return;
        }
        if (it == packed.end() && imageFiles.count(texture)) pendingImages.insert(texture);
        list->AddImage(textureId(texture), a, b, {0, 0}, {1, 1}, colour);
    }

    void packPending() {
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        for (unsigned texture : pendingImages) {
            Packed& p = packed[texture];
            std::string error;
            if (!readImage(assetFile(imageFiles[texture]), p.image, error) || p.image.width > kPackedSide ||
                p.image.height > kPackedSide || p.image.width <= 0 || p.image.height <= 0)
                continue;
            p.rect = atlas.AddCustomRectRegular(p.image.width + 2, p.image.height + 2);
        }
        pendingImages.clear();
    }

    // After the atlas is built: the pictures' pixels into its texture data, and their places.
    void fillPacked() {
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
        if (!pixels) return;
        for (auto& [texture, p] : packed) {
            if (p.rect < 0) continue;
            const ImFontAtlasCustomRect& r = *atlas.GetCustomRectByIndex(p.rect);
            const int w = p.image.width, h = p.image.height;
            for (int y = -1; y <= h; ++y)
                for (int x = -1; x <= w; ++x) {
                    const int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
                    const unsigned char* from = &p.image.rgba[std::size_t((sy * w + sx) * 4)];
                    unsigned char* to = &pixels[std::size_t(((r.Y + 1 + y) * width + (r.X + 1 + x)) * 4)];
                    std::copy(from, from + 4, to);
                }
            p.uv0 = ImVec2(float(r.X + 1) / float(width), float(r.Y + 1) / float(height));
            p.uv1 = ImVec2(float(r.X + 1 + w) / float(width), float(r.Y + 1 + h) / float(height));
        }
    }

    // The file a style's text is drawn from: its skin's font once read, else DejaVu in its style.
    std::string fileFor(const GuiStyle& style) {
        if (style.font) {
            auto it = byFile.find(style.font->path);
            if (it != byFile.end() && !it->second.ttf.empty()) return it->first;
            if (it == byFile.end() && !failed.count(style.font->path)) pending.insert(style.font->path);
        }
        return builtInKey(clampi(style.fontStyle, 0, 3));
    }

    // Notes the face a text needs, so that it is in the atlas before the frame that draws it.
    void want(const GuiStyle& style, float size) {
        const std::string key = fileFor(style);
        const std::size_t index = sizeIndex(size);
        if (!byFile[key].ttf.empty() && !byFile[key].sizes[index]) wanted.emplace(key, index);
    }

    ImFont* pick(const GuiStyle& style, float size) {
        const std::string key = fileFor(style);
        const FontFile& font = byFile[key];
        if (font.ttf.empty()) return ImGui::GetFont();
        const std::size_t index = sizeIndex(size);
        if (font.sizes[index]) return font.sizes[index];
        // Not rasterised yet (it is there from the next frame): the nearest size that is.
        wanted.emplace(key, index);
        for (std::size_t step = 1; step < kAtlasSizes.size(); ++step) {
            if (index + step < kAtlasSizes.size() && font.sizes[index + step]) return font.sizes[index + step];
            if (index >= step && font.sizes[index - step]) return font.sizes[index - step];
        }
        return ImGui::GetFont();
    }
};

GuiPainter::GuiPainter() : fonts_(std::make_unique<Fonts>()) {
    fonts_->loadBuiltIns();
    ImGui::GetIO().Fonts->Build();
}

GuiPainter::~GuiPainter() {
    uninstall();
    // The atlas outlives the painter; it must not keep pointers to the font files' bytes kept here.
    ImGui::GetIO().Fonts->ClearInputData();
}

void GuiPainter::install() {
    GuiContext::instance().setPainter([this](const GuiPaint& paint) { catchCall(paint); });
}

void GuiPainter::uninstall() { GuiContext::instance().setPainter(nullptr); }

void GuiPainter::addWidgets(PaintList widgets) { widgets_ = std::move(widgets); }

void GuiPainter::catchCall(const GuiPaint& paint) {
    // The first call of a frame's pass starts a new list.
    if (Clock::frameCount() != passFrame_) {
        passFrame_ = Clock::frameCount();
        building_.clear();
    }
    PaintedCall call;
    call.kind = kindOf(paint.call.kind);
    call.rect = paint.call.rect;
    call.offset = paint.call.windowOffset + paint.canvasOffset;
    call.frontScreen = paint.overlay;
    call.matrix = paint.call.matrix;
    call.text = paint.call.text;
    call.style = paint.style;
    call.color = paint.color;
    call.image = TextureCache::instance().glTexture(paint.image);
    call.background = TextureCache::instance().glTexture(paint.style.background.get());
    fonts_->noteImage(call.image, paint.image);
    fonts_->noteImage(call.background, paint.style.background.get());
    building_.push_back(std::move(call));
}

// The scene's widgets (pictures, texts, bars) lie under the pass's calls, so
// that a screen drawn in the pass (the loading screen, a menu) covers them;
// a sign on a button lies over the button it belongs to.
std::vector<const PaintedCall*> GuiPainter::paintOrder() const {
    std::vector<const PaintedCall*> order;
    order.reserve(widgets_.size() + pass_.size());
    for (const PaintedCall& c : widgets_)
        if (!c.onButton) order.push_back(&c);
    for (const PaintedCall& c : pass_) order.push_back(&c);
    for (const PaintedCall& c : widgets_)
        if (c.onButton) order.push_back(&c);
    return order;
}

PaintList GuiPainter::lastPaint() const {
    PaintList all;
    for (const PaintedCall* c : paintOrder()) all.push_back(*c);
    return all;
}

// The text pixels a call is drawn at (its GUI size, at least the readable
// least): the same size for the faces made ready and for the drawing.
float GuiPainter::textSize(const PaintedCall& c, float scale) {
    const int unsized = c.kind == PaintKind::Button ? kButtonFontSize : kDefaultFontSize;
    const float asked = float(c.style.fontSize > 0 ? c.style.fontSize : unsized);
    return std::max(asked, kLeastTextPixels / scale);
}

void GuiPainter::wantFaces() {
    const float scale = GuiCanvas::current().scale;
    const auto want = [&](const PaintList& calls) {
        for (const PaintedCall& c : calls)
            if (!c.text.empty()) fonts_->want(c.style, textSize(c, scale) * scale);
    };
    want(widgets_);
    if (passFrame_ == Clock::frameCount()) want(building_);
}

void GuiPainter::prepareFonts() {
    wantFaces();
    if (!fonts_->pending.empty()) {
        for (const std::string& path : fonts_->pending) {
            FontFile font = fonts_->load((fs::path(assetsFolder()) / path).string());
            if (font.ttf.empty()) {
                fonts_->failed.insert(path);
                FaceLog::error("font " + path + ": not a TrueType font file; using DejaVu Sans");
                continue;
            }
            fonts_->byFile[path] = std::move(font);
        }
        fonts_->pending.clear();
        wantFaces();  // the skins' own fonts, now read
    }
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (!fonts_->wanted.empty() || !fonts_->pendingImages.empty()) {
        for (const auto& [key, index] : fonts_->wanted) fonts_->addSize(key, index);
        fonts_->wanted.clear();
        fonts_->packPending();
        atlas.Build();
        fonts_->fillPacked();
        // Before the first frame the toolkit makes the texture itself, from what was just built.
        if (textureMade_) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
        }
    }
    // The GL texture holds the pixels now; a later change builds them again.
    if (textureMade_) atlas.ClearTexData();
}

void GuiPainter::paint() {
    textureMade_ = true;  // the toolkit's frame has begun, so its font texture exists
    // A frame whose GUI pass drew nothing leaves nothing from the frame before.
    if (passFrame_ == Clock::frameCount()) pass_ = building_;
    else pass_.clear();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float scale = GuiCanvas::current().scale;
    for (const PaintedCall* call : paintOrder()) {
        const PaintedCall& c = *call;
        const int first = list->VtxBuffer.Size;
        const Rect r{c.rect.x + c.offset.x, c.rect.y + c.offset.y, c.rect.width, c.rect.height};
        const ImVec2 a(r.x, r.y), b(r.xMax(), r.yMax());
        const float fontSize = textSize(c, scale);
        auto text = [&](Rect area, float padding, float wrap) {
            if (c.text.empty()) return;
            ImFont* font = fonts_->pick(c.style, fontSize * scale);
            const ImVec2 size = font->CalcTextSizeA(fontSize, FLT_MAX, wrap, c.text.c_str());
            const ImVec2 at = alignedText(area, size, c.style.alignment, padding);
            // A dark shadow keeps light text readable on the sky and on bright ground.
            const float shadow = kShadowPixels / scale;
            Color dark = kShadowColour;
            dark.a *= c.style.textColor.a;
            list->AddText(font, fontSize, ImVec2(at.x + shadow, at.y + shadow), tinted(dark, c.color), c.text.c_str(),
                          nullptr, wrap);
            list->AddText(font, fontSize, at, tinted(c.style.textColor, c.color), c.text.c_str(), nullptr, wrap);
        };
        auto background = [&](ImVec4 builtIn) {
            if (c.background) fonts_->addImage(list, c.background, a, b, tinted(ImVec4(1, 1, 1, 1), c.color));
            else {
                list->AddRectFilled(a, b, tinted(builtIn, c.color), kRounding);
                list->AddRect(a, b, tinted(kBorderColour, c.color), kRounding);
            }
        };
        switch (c.kind) {
            // A label too narrow for a line of text (the loading caption's 50 pixels) keeps it on one line.
            case PaintKind::Label: text(r, 0.0f, r.width >= kLeastWrapWidth ? r.width : 0.0f); break;
            case PaintKind::Box:
                background(c.style.name == FrontScreens::kFillStyle ? kBarColour : kBoxColour);
                text(r, kPadding, 0.0f);
                break;
            case PaintKind::Button: {
                const bool hover = (isIdentity(c.matrix) && mouse.x >= a.x && mouse.x < b.x && mouse.y >= a.y && mouse.y < b.y) ||
                                   (focused_ && r.x == focused_->x && r.y == focused_->y && r.width == focused_->width);
                background(hover ? kButtonHover : kButtonColour);
                text(r, kPadding, 0.0f);
                break;
            }
            case PaintKind::Texture:
                if (c.image) fonts_->addImage(list, c.image, a, b, tinted(ImVec4(1, 1, 1, 1), c.color));
                break;
            case PaintKind::Window:
                background(kBoxColour);
                list->AddRectFilled(a, ImVec2(b.x, a.y + kTitleHeight), tinted(kButtonColour, c.color), kRounding);
                text(Rect{r.x, r.y, r.width, kTitleHeight}, kPadding, 0.0f);
                break;
            case PaintKind::Bar:
                list->AddRectFilled(a, b, tinted(kBoxColour, c.color), kRounding);
                list->AddRectFilled(a, ImVec2(a.x + r.width * clamp01(c.fill), b.y), tinted(kBarColour, c.color), kRounding);
                text(r, kPadding, 0.0f);
                break;
        }
        transformSince(list, first, c.matrix);
    }
}
