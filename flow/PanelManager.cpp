/*
 * Switches between animated panels. OpenPanel activates the new panel, closes the current one and
 * remembers the selection to restore; CloseCurrent clears the animator flag and leaves the
 * deactivation to a sequence that polls hasClosed once a frame. m_Open is the shared state, and
 * null means that no panel is open. The parameter id has to be fetched in onEnable before a panel
 * opens, since the flag is set and read through it.
 */
#include "flow/PanelManager.h"

#include "platform/components/Animator.h"
#include "platform/core/Describe.h"
#include "platform/gui/Selectable.h"
#include "platform/gui/UISelection.h"

namespace {
constexpr const char* kOpenParameter = "Open";
constexpr const char* kClosedState = "Closed";
}  // namespace

void PanelManager::describe(ClassBuilder<PanelManager>& c) {
    c.field("initiallyOpen", &PanelManager::initiallyOpen)
        .field("m_OpenParameterId", &PanelManager::m_OpenParameterId)
        .field("m_Open", &PanelManager::m_Open)
        .field("m_PreviouslySelected", &PanelManager::m_PreviouslySelected)
        .op<&PanelManager::OpenPanel>("OpenPanel")
        .op<&PanelManager::CloseCurrent>("CloseCurrent");
}
REGISTER_COMPONENT(PanelManager);

void PanelManager::onEnable() {
    m_OpenParameterId = Animator::parameterId(kOpenParameter);
    if (initiallyOpen) OpenPanel(initiallyOpen);
}

void PanelManager::OpenPanel(Ref<Animator> anim) {
    // Asking for the panel that is already open changes nothing, so its remembered selection is
    // not overwritten.
    if (!anim || m_Open == anim) return;
    SceneObject& panel = anim->object();
    panel.setActive(true);
    // Read before CloseCurrent, which itself changes the selection by restoring the control
    // remembered for the old panel.
    Ref<SceneObject> selectedBefore(UISelection::current());
    panel.setAsLastSibling();
    CloseCurrent();
    m_PreviouslySelected = selectedBefore;
    m_Open = anim;
    anim->setBool(m_OpenParameterId, true);
    selectFirstControlIn(panel);
}

void PanelManager::CloseCurrent() {
    if (!m_Open) return;
    m_Open->setBool(m_OpenParameterId, false);
    UISelection::select(m_PreviouslySelected.get());
    // Has to come before m_Open is cleared, because the sequence is handed its panel from it.
    startSequence(DisablePanelDelayed(m_Open));
    m_Open = nullptr;
}

// Waits for the closing animation: deactivating earlier would cut it short.
Sequence PanelManager::DisablePanelDelayed(Ref<Animator> anim) {
    while (anim) {
        if (hasClosed(*anim)) {
            anim->object().setActive(false);
            co_return;
        }
        co_await nextFrame();
    }
}

// Closed, settled, and not asked to open again meanwhile.
bool PanelManager::hasClosed(const Animator& anim) const {
    // A panel reopened during the wait has its flag set again, so the sequence does not hide it
    // and keeps polling until the panel next closes.
    return anim.currentStateIs(kClosedState) && !anim.inTransition() && !anim.getBool(m_OpenParameterId);
}

void PanelManager::selectFirstControlIn(SceneObject& panel) {
    if (Selectable* first = Selectable::firstUnder(panel)) UISelection::select(&first->object());
}
