#pragma once
// The loading screen, on the object named "LoadingObject": on LoadNextLevel it
// covers the screen with its background, keeps itself across the load and
// loads `levelName` in the background, drawing a bar with the progress and,
// once the level is up, removing itself `startDelay` seconds later.
//
// Scene fields:
//   backgroundImage          full-screen picture while loading
//   fontType                 font of the texts
//   levelName                the scene to load
//   loadingAudio             looped while loading, when set
//   loadingBarHeight         pixels (25)
//   loadingBarImage          the filled part of the bar; emptyBarImage the rest
//   loadingBarPosition       the bar's top-left (x, y); fractions of the screen when `normalized`
//   loadingText              caption above the bar ("Loading Now...")
//   loadingTextColor, loadingTextFont (font style), loadingTextSize (5)
//   showProgressPercentage   the rounded percentage on the bar (true)
//   startDelay               seconds the finished screen stays (1)
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/gui/GuiStyle.h"

struct SceneLoad;
class ScreenTexture;

class LoadingComponent : public Component {
public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

    // The running scene load; not a scene value.
    std::shared_ptr<SceneLoad> asy;
    TextureRef backgroundImage;
    FontRef fontType;
    std::string levelName;
    ClipRef loadingAudio;
    float loadingBarHeight = 25.0f;
    TextureRef loadingBarImage;
    Vec2 loadingBarPosition;
    std::string loadingText = "Loading Now...";
    Color loadingTextColor = Color::white();
    FontStyle loadingTextFont = FontStyle::Normal;
    int loadingTextSize = 5;
    bool normalized = false;
    bool showProgressPercentage = true;
    float startDelay = 1.0f;
    // Built at first tick from the fields above.
    GuiStyle style;
    GuiStyle textStyle;
    TextureRef emptyBarImage;
    GuiStyle emptyStyle;

    static void describe(ClassBuilder<LoadingComponent>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onGui() override;

    void LoadNextLevel();

private:
    void prepareAudio();
    ScreenTexture& screenTexture();
    void buildStyles();
    void coverScreen();
    void playLoadingAudio();
    void removeOnceLoaded();

    Rect barArea() const;
    float progress() const;
    void drawCaption(const Rect& bar);
    void drawBar(const Rect& bar);
    void drawPercentage(const Rect& bar);

    bool removalRequested_ = false;
};
