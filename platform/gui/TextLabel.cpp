/*
 * Exposes the label's text and font size to scenes and registers the component class.
 */
#include "platform/gui/TextLabel.h"

#include "platform/core/Describe.h"

void TextLabel::describe(ClassBuilder<TextLabel>& c) { c.field("text", &TextLabel::text).field("fontSize", &TextLabel::fontSize); }
REGISTER_COMPONENT(TextLabel);
