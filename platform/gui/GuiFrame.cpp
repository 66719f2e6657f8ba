#include "platform/gui/GuiFrame.h"

#include "platform/gui/GuiContext.h"
#include "platform/gui/GuiRecord.h"
#include "platform/input/Input.h"

namespace {

constexpr int kDragButton = 0;

// Visited in tick order; a handler may disable or deactivate a later one.
// Only classes that draw a GUI: the others' empty default would cost a call each.
std::vector<Ref<Component>> componentsWithGui() {
    std::vector<Ref<Component>> list;
    for (Component* c : World::get().guiComponents()) list.emplace_back(c);
    return list;
}

}  // namespace

GuiFrame& GuiFrame::instance() { return EnginePart<GuiFrame>::get(); }

// The assembly adds it to the frame; it drives the world's GUI phase while it lives.
GuiFrame::GuiFrame() {
    World::get().setGuiDriver([this](const std::function<void()>&) { runPasses(); });
}

GuiFrame::~GuiFrame() { World::get().setDefaultGuiDriver(); }

void GuiFrame::runPasses() {
    const InputFace& mouse = Input::plain();
    Vec2 click;
    const bool clicked = GuiRecord::instance().takeQueuedClick(click);
    if (clicked || !mouse.mouseHeld(kDragButton)) GuiContext::instance().releaseDrag();
    if (clicked) {
        runPass(GuiEvent::MouseDown, click, false);
        runPass(GuiEvent::MouseUp, click, false);
    }
    GuiRecord::instance().beginRecordedPass();
    runPass(GuiEvent::Repaint, mouse.mousePosition(), !clicked && mouse.mousePressed(kDragButton));
    GuiRecord::instance().endRecordedPass();
}

void GuiFrame::runPass(GuiEvent event, Vec2 point, bool dragPress) {
    GuiContext& context = GuiContext::instance();
    context.beginPass(event, point, dragPress);
    const bool modal = overlay_.modal && overlay_.modal();
    if (event == GuiEvent::Repaint || !modal)
        for (const Ref<Component>& c : componentsWithGui()) {
            if (!c || !c->activeAndEnabled()) continue;
            context.beginComponent();
            c->onGui();
        }
    if (overlay_.draw) {
        context.beginComponent();
        context.overlay = true;
        overlay_.draw();
    }
    context.endPass();
}

void GuiFrame::reset() {
    GuiRecord::instance().clear();
    GuiContext::instance().reset();
}
