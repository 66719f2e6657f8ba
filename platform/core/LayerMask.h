#pragma once
#include <cstdint>

// Bit n is layer n. "All layers" and "default layers" are the same here.
struct LayerMask {
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;
    std::uint32_t bits = kAll;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static constexpr LayerMask allBut(int layer) { return {kAll & ~(1u << layer)}; }
    bool operator==(const LayerMask&) const = default;
};
