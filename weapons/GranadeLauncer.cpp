/*
 * Writes the grenade count of a projectile launcher into a screen text, at creation and again at
 * each call of Gui; without a text it does nothing.
 */
#include "weapons/GranadeLauncer.h"

#include "platform/base/TextFormat.h"
#include "platform/core/Describe.h"
#include "platform/gui/ScreenText.h"

namespace {
constexpr const char* kCounterCaption = "Grenade:  ";
}  // namespace

void GranadeLauncer::describe(ClassBuilder<GranadeLauncer>& c) {
    c.inherit<ProjectileLauncher>().field("grenadeGUI", &GranadeLauncer::grenadeGUI);
}
REGISTER_COMPONENT(GranadeLauncer);

void GranadeLauncer::onCreate() { Gui(); }

void GranadeLauncer::Gui() {
    if (grenadeGUI) grenadeGUI->text = kCounterCaption + formatGeneral(ammoCount);
}
