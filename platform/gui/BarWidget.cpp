/*
 * Registers the bar widget and exposes its value and maximum as named fields.
 */
#include "platform/gui/BarWidget.h"

#include "platform/core/Describe.h"

void BarWidget::describe(ClassBuilder<BarWidget>& c) {
    c.field("value", &BarWidget::value).field("maxValue", &BarWidget::maxValue);
}
REGISTER_COMPONENT(BarWidget);
