#pragma once
// The effects' one way to pick a clip from a scene list, so that every pick
// draws from the engine's seeded generator and an empty list yields nothing.
#include <cstddef>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/base/Random.h"

// One entry chosen uniformly at random; null for an empty list.
inline ClipRef pickRandomClip(const std::vector<ClipRef>& clips) {
    const int index = Random::instance().index(clips.size());
    return index < 0 ? nullptr : clips[std::size_t(index)];
}
