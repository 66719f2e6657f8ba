/*
 * Produces repeatable numbers from four 32-bit words of state. seed() expands one 64-bit value
 * into those words, next() advances them once per draw, and the public functions map its draws to
 * their ranges. The order of calls therefore affects every later result.
 */
#include "platform/base/Random.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace {

// value() takes the top 24 bits of a draw: every step is exactly a float.
constexpr int unitBits = 24;
// The largest 24-bit draw is 16777215, and dividing it by this same number gives exactly 1.
constexpr float unitSteps = float((1u << unitBits) - 1u);

std::uint64_t splitmix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool allZero(const Random::State& s)
{
    return std::all_of(s.begin(), s.end(), [](std::uint32_t w) { return w == 0; });
}

} // namespace

Random::Random()
{
    seed(defaultSeed);
}

Random& Random::instance()
{
    static Random random;
    return random;
}

void Random::seed(std::uint64_t s)
{
    std::uint64_t mixer = s;
    const std::uint64_t first = splitmix64(mixer);
    const std::uint64_t second = splitmix64(mixer);
    state_ = {std::uint32_t(first), std::uint32_t(first >> 32), std::uint32_t(second), std::uint32_t(second >> 32)};
    if (allZero(state_))
        state_[0] = 1;
}

std::uint32_t Random::next()
{
    const std::uint32_t result = std::rotl(state_[1] * 5u, 7) * 9u;
    const std::uint32_t shifted = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = std::rotl(state_[3], 11);
    return result;
}

// Lemire's multiply-and-reject: uniform in [0, bound) for bound > 0.
std::uint32_t Random::below(std::uint32_t bound)
{
    std::uint64_t product = std::uint64_t(next()) * bound;
    auto low = std::uint32_t(product);
    if (low < bound) {
        // This is 2^32 mod bound in 32-bit arithmetic. For bound 6 it is 4, so products whose low
        // half is 0 to 3 are drawn again; keeping them would favour some results.
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = std::uint64_t(next()) * bound;
            low = std::uint32_t(product);
        }
    }
    return std::uint32_t(product >> 32);
}

float Random::value()
{
    return float(next() >> (32 - unitBits)) / unitSteps;
}

float Random::range(float minInclusive, float maxInclusive)
{
    const float t = value();
    const float result = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding in the sum may step just past an end.
    return std::clamp(result, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

int Random::range(int minInclusive, int maxExclusive)
{
    // Returns without a draw, so an empty interval leaves the sequence where it was.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Subtracting in int could overflow; the widest span, 4294967295, still fits 32 unsigned bits.
    const auto span = std::uint32_t(std::int64_t(maxExclusive) - std::int64_t(minInclusive));
    return int(std::int64_t(minInclusive) + std::int64_t(below(span)));
}

int Random::index(std::size_t size)
{
    if (size == 0)
        return -1;
    return range(0, int(std::min<std::size_t>(size, INT_MAX)));
}

Random::State Random::state() const
{
    return state_;
}

void Random::setState(const State& s)
{
    if (allZero(s)) {
        seed(0);
        return;
    }
    state_ = s;
}
