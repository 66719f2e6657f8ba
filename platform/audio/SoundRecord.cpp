/*
 * Appends plays in call order to one list shared process-wide.
 */
#include "platform/audio/SoundRecord.h"

#include <utility>

SoundRecord& SoundRecord::instance() {
    static SoundRecord record;
    return record;
}

void SoundRecord::add(SoundPlay play) { plays_.push_back(std::move(play)); }
