/*
 * Owns the SDL window and its GL context from open() to close(), and reads drawn frames back as
 * pictures. open() builds up in stages, SDL, window, context, GL entry points, and once the
 * handles exist each failure goes through close(), which undoes whatever was made. GL calls such
 * as reading a frame need the context that open() leaves current. A screenshot passes through a
 * Frame in memory, so reading the pixels and writing the file can also be done separately.
 */
#include "platform/windowed/GameWindow.h"

#include <GL/glew.h>
#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kGlMajor = 3, kGlMinor = 3;
constexpr int kRgb = 3;
// GLEW 2.2 is built for GLX: under EGL (SDL's offscreen driver) glewInit
// reports a missing GLX display although the core entry points are loaded.
constexpr GLenum kGlewNoGlxDisplay = 4;
}  // namespace

// Keeps SDL's types out of the header. A null member means open() did not get that far, which
// close() allows for.
struct GameWindow::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

GameWindow::~GameWindow() { close(); }

bool GameWindow::open(const WindowOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are read as fingers, never twice
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot open a window: no display (") + SDL_GetError() +
                "); set DISPLAY, or run with --headless";
        return false;
    }
    // SDL falls back on drivers that show nothing; only an explicit SDL_VIDEODRIVER may choose them.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=offscreen the names match and opening goes on; with it unset, an
    // offscreen driver that SDL fell back on is refused.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        // The handles do not exist yet, so close() would return early: SDL is shut down directly.
        SDL_Quit();
        error = "cannot open a window: no display; set DISPLAY, or run with --headless "
                "(SDL_VIDEODRIVER=offscreen draws without one)";
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    handles_ = new Handles();
    int width = options.width, height = options.height;
    SDL_Rect usable;
    // A window larger than the desktop would hang off it: it shrinks to fit.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Each side shrinks on its own: 1920 x 1080 on a usable 1280 x 1000 becomes 1280 x 1000,
        // so the shape can change.
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    handles_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, flags);
    if (!handles_->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    handles_->context = SDL_GL_CreateContext(handles_->window);
    if (!handles_->context) {
        error = std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    // Must be set before glewInit(), so that GLEW loads entry points a core context does not
    // announce in the old extension string.
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    if (glew != GLEW_OK && glew != kGlewNoGlxDisplay) {
        error = std::string("cannot load OpenGL: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        close();
        return false;
    }
    // glewInit() can leave an error behind in a core context; it is drained here so that a later
    // check does not blame its own call.
    while (glGetError() != GL_NO_ERROR) {
    }
    fullscreen_ = options.fullscreen;
    setVsync(options.vsync);
    return true;
}

// The context goes before its window, and SDL last. Clearing the pointer makes a second call do
// nothing, as when the destructor follows a failed open().
void GameWindow::close() {
    if (!handles_) return;
    if (handles_->context) SDL_GL_DeleteContext(handles_->context);
    if (handles_->window) SDL_DestroyWindow(handles_->window);
    delete handles_;
    handles_ = nullptr;
    SDL_Quit();
}

void GameWindow::toggleFullscreen() {
    if (!handles_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(handles_->window, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GameWindow::setVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

void GameWindow::setRelativeMouse(bool on) {
    // SDL is called only on a change, so the wanted state can be passed again and again.
    if (bool(SDL_GetRelativeMouseMode()) != on) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

int GameWindow::width() const {
    int w = 0, h = 0;
    if (handles_) SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return w;
}

int GameWindow::height() const {
    int w = 0, h = 0;
    if (handles_) SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return h;
}

int GameWindow::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = handles_ ? SDL_GetWindowDisplayIndex(handles_->window) : 0;
    // A negative index means SDL could not tell the window's display; the first display is asked
    // instead.
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 0;
}

void GameWindow::swap() {
    if (handles_) SDL_GL_SwapWindow(handles_->window);
}

// Reads the back buffer, so call it after drawing and before swap(), which leaves that buffer's
// contents undefined.
bool GameWindow::readFrame(Frame& frame, std::string& error) const {
    frame.width = width();
    frame.height = height();
    if (frame.width <= 0 || frame.height <= 0) {
        error = "no window to take a screenshot of";
        return false;
    }
    // Three bytes a pixel: 1920 x 1080 takes 6,220,800. Widening before multiplying keeps the
    // product out of int range limits.
    frame.rgb.resize(std::size_t(frame.width) * std::size_t(frame.height) * kRgb);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // GL pads rows to 4 bytes by default: a 1366-pixel row of 4,098 bytes would take 4,100 and
    // overrun the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    return true;
}

bool GameWindow::writePng(const Frame& frame, const std::string& file, std::string& error) {
    // GL's rows run bottom up, a PNG's top down.
    stbi_flip_vertically_on_write(1);
    // The last argument is the row length in bytes, matching the unpadded rows of readFrame().
    if (frame.rgb.empty() || !stbi_write_png(file.c_str(), frame.width, frame.height, kRgb, frame.rgb.data(), frame.width * kRgb)) {
        error = file + ": cannot write the screenshot";
        return false;
    }
    return true;
}

bool GameWindow::saveScreenshot(const std::string& file, std::string& error) const {
    Frame frame;
    // Nothing is written when the read fails, and the error comes from the step that failed.
    return readFrame(frame, error) && writePng(frame, file, error);
}

std::string GameWindow::rendererName() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "unknown";
}
