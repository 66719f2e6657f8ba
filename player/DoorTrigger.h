#pragma once
// A door switch (a ToggleSwitch): each use opens a closed door or closes an
// open one, then ignores further uses for waitTime seconds.
//
// Scene fields (and those of ToggleSwitch):
//   door         carries an animation player with the clips "Open" and "Close"
//   opened       the door is open
#include "player/ToggleSwitch.h"

class DoorTrigger : public ToggleSwitch {
public:
    Ref<SceneObject> door;
    bool opened = false;

    static void describe(ClassBuilder<DoorTrigger>& c);

    void Open();
    void Close();

private:
    void toggle() override;
    void playDoorClip(const char* clip);
};
