#include "platform/gui/TextLabel.h"

#include "platform/core/Describe.h"

void TextLabel::describe(ClassBuilder<TextLabel>& c) { c.field("text", &TextLabel::text); }
REGISTER_COMPONENT(TextLabel);
