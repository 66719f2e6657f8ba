#pragma once
// Opens one menu panel at a time: the open panel is drawn on top, its "Open"
// animator flag is set and its first control selected; the panel it replaces
// closes through its animator and is deactivated once its "Closed" state is
// reached.
//
// Scene fields:
//   initiallyOpen         the panel opened when this component is enabled
//   m_OpenParameterId     the animator id of "Open", taken when enabled
//   m_Open                the panel now open
//   m_PreviouslySelected  the control selected before it opened, selected again when it closes
#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"

class Animator;

class PanelManager : public Component {
public:
    Ref<Animator> initiallyOpen;
    int m_OpenParameterId = 0;
    Ref<Animator> m_Open;
    Ref<SceneObject> m_PreviouslySelected;

    static void describe(ClassBuilder<PanelManager>& c);

    void onEnable() override;

    void OpenPanel(Ref<Animator> anim);
    void CloseCurrent();

private:
    Sequence DisablePanelDelayed(Ref<Animator> anim);
    bool hasClosed(const Animator& anim) const;
    static void selectFirstControlIn(SceneObject& panel);
};
