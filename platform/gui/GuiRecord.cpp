/*
 * Keeps the calls being recorded apart from the last finished pass, so a reader of lastPass() sees
 * a whole pass even while the next one is being built, and holds one click until it is taken.
 */
#include "platform/gui/GuiRecord.h"

#include <utility>

GuiRecord& GuiRecord::instance() {
    static GuiRecord record;
    return record;
}

void GuiRecord::queueClick(Vec2 point) {
    // A second click queued before the first is taken replaces it.
    click_ = point;
    clickQueued_ = true;
}

bool GuiRecord::takeQueuedClick(Vec2& point) {
    if (!clickQueued_) return false;
    point = click_;
    clickQueued_ = false;
    return true;
}

Vec2 GuiRecord::screenCentre(const GuiDrawCall& call) {
    const Vec2 centre = call.rect.center() + call.windowOffset;
    const Vec4 onScreen = call.matrix * Vec4{centre.x, centre.y, 0.0f, 1.0f};
    return {onScreen.x, onScreen.y};
}

void GuiRecord::beginRecordedPass() {
    building_.clear();
    recording_ = true;
}

void GuiRecord::endRecordedPass() {
    if (!recording_) return;
    recording_ = false;
    last_ = std::move(building_);
    building_.clear();
}

void GuiRecord::record(GuiDrawCall call) {
    if (recording_) building_.push_back(std::move(call));
}

void GuiRecord::clear() {
    building_.clear();
    last_.clear();
    recording_ = false;
    clickQueued_ = false;
}
