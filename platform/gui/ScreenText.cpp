/*
 * Exposes the text field to scenes and registers the component class.
 */
#include "platform/gui/ScreenText.h"

#include "platform/core/Describe.h"

void ScreenText::describe(ClassBuilder<ScreenText>& c) { c.field("text", &ScreenText::text); }
REGISTER_COMPONENT(ScreenText);
