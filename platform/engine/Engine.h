#pragma once
// The one place that starts and stops the engine. Starting makes the parts
// and adds them to the world's frame in frame order: input, physics,
// navigation, the GUI frame, advertising, then the end-of-frame preferences
// save; sound gets its silent backend. Stopping empties the world first
// (objects, kept objects, build scenes) while every part its components lean
// on is still there, then removes and destroys the parts in reverse order.
//
// The game, the scenario runner and the tests hold one Engine for as long as
// they play; the face that opens a window adds its own parts after it.
#include <memory>

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static bool running();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
