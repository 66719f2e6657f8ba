#pragma once
// The engine's one random generator, seeded from the command line or the
// scenario so that a run can be replayed. The generator (xoshiro128**, seeded
// through splitmix64) and every mapping to a range are our own code, so the
// same seed gives the same numbers with any compiler and standard library.
#include <array>
#include <cstddef>
#include <cstdint>

class Random {
public:
    using State = std::array<std::uint32_t, 4>;

    static constexpr std::uint64_t defaultSeed = 1;

    Random();
    static Random& instance();

    void seed(std::uint64_t s);

    // A float in [min, max], both ends reachable; the order of the ends does not matter.
    float range(float minInclusive, float maxInclusive);
    // A whole number in [min, max), uniform without bias; min when max <= min.
    int range(int minInclusive, int maxExclusive);
    // A float in [0, 1], both ends reachable.
    float value();
    // An index in [0, size); -1 when size is 0. Sizes beyond int's range are capped to it.
    int index(std::size_t size);

    // Saved and restored around a scene switch so the sequence carries on.
    State state() const;
    // An all-zero state would yield zeros forever; it is replaced by the state of seed 0.
    void setState(const State& s);

private:
    std::uint32_t next();
    std::uint32_t below(std::uint32_t bound);

    State state_{};
};
