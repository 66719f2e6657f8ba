#pragma once
// The game's window: SDL with an OpenGL 3.3 core context, resizable, with a
// full-screen toggle and vsync on unless the settings turn it off.
#include <string>
#include <vector>

struct WindowOptions {
    // Shrunk to the desktop when it is smaller.
    int width = 1920;
    int height = 1080;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Thicket";
};

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // False with a reason when there is no display or no GL 3.3 core context.
    bool open(const WindowOptions& options, std::string& error);
    void close();

    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    void setVsync(bool on);
    // The mouse reports motion only, with the pointer hidden (mouse look).
    void setRelativeMouse(bool on);

    // The GL framebuffer's size in pixels.
    int width() const;
    int height() const;
    void swap();
    // The display's refresh rate in frames per second; 0 when it does not say.
    int refreshRate() const;
    struct Frame {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;  // rows bottom up
    };
    bool readFrame(Frame& frame, std::string& error) const;
    static bool writePng(const Frame& frame, const std::string& file, std::string& error);
    // Reads what the window shows into a PNG file.
    bool saveScreenshot(const std::string& file, std::string& error) const;
    // The GL renderer's name ("llvmpipe ...").
    std::string rendererName() const;

private:
    struct Handles;
    Handles* handles_ = nullptr;
    bool fullscreen_ = false;
};
