#pragma once
// What the GUI layer drew, as JSON in window pixels, for tests and for the
// F12 shots: each call's kind, text, rect, font size and alignment.
#include <nlohmann/json.hpp>

#include "platform/gui/GuiCanvas.h"
#include "platform/windowed/GuiPainting.h"

nlohmann::json paintJson(const PaintList& paint, const GuiCanvas& canvas);
