/*
 * Turns the OpenSettings operation into a request for the settings screen; the menu builds no
 * screen itself.
 */
#include "flow/SettingsMenu.h"

#include "platform/core/Describe.h"
#include "platform/gui/ScreenRequest.h"

void SettingsMenu::describe(ClassBuilder<SettingsMenu>& c) { c.op<&SettingsMenu::OpenSettings>("OpenSettings"); }
REGISTER_COMPONENT(SettingsMenu);

void SettingsMenu::OpenSettings() { ScreenRequest::request(ScreenRequest::kSettings); }
