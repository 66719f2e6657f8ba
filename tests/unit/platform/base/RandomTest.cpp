/*
 * Tests the random generator in two ways: exact sequences and states for known seeds, and the
 * spread of many draws over a range. The exact tests seed two generators or save and restore one
 * state, then compare what follows. The spread tests use generators that were never seeded by
 * hand; these start from a fixed default seed, so their counts are the same on each run and a
 * failure can be repeated. Only the last test touches the shared instance.
 */
#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// With this many draws, a range of ten values expects 2000 of each.
constexpr int draws = 20000;

std::vector<float> valuesFrom(Random& random, int count)
{
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.value());
    return values;
}

// A range of 2^30 maps a raw draw r to r >> 2 with no rejection, so these pin
// the generator itself: xoshiro128** seeded through splitmix64 with seed 1,
// worked out independently of this code. A replay recorded anywhere depends on them.
TEST(RandomTest, SeedOneGivesThePinnedSequence)
{
    Random random;
    random.seed(1);
    EXPECT_EQ(random.state(), (Random::State{0x89025cc1u, 0x910a2decu, 0x658eec67u, 0xbeeb8da1u}));
    // The first value can be followed by hand: the second state word 0x910a2dec, times 5, rotated
    // left by 7 and times 9, gives 0x650941ba in 32 bits; shifted right by 2 that is 423776366.
    const std::vector<int> expected = {423776366, 355778752, 158645448, 267056938, 179189801, 1046626329};
    for (int value : expected)
        EXPECT_EQ(random.range(0, 1 << 30), value);
    // The state after six values also proves that each call used exactly one raw draw.
    EXPECT_EQ(random.state(), (Random::State{0x33d502b6u, 0x20706850u, 0x19c8fe2du, 0xbb9ed975u}));
}

TEST(RandomTest, SameSeedSameSequenceOtherSeedOtherSequence)
{
    Random first;
    Random second;
    first.seed(12345);
    second.seed(12345);
    const auto sequence = valuesFrom(first, 100);
    EXPECT_EQ(valuesFrom(second, 100), sequence);

    // A neighbouring seed must already give a different sequence.
    second.seed(12346);
    EXPECT_NE(valuesFrom(second, 100), sequence);

    first.seed(12345); // reseeding starts over
    EXPECT_EQ(valuesFrom(first, 100), sequence);
}

TEST(RandomTest, RestoredStateCarriesTheSequenceOn)
{
    Random random;
    random.seed(7);
    // These values are thrown away; they move the state off its starting point, so the test
    // restores from mid-sequence.
    valuesFrom(random, 10);
    const auto saved = random.state();
    const auto after = valuesFrom(random, 50);

    // Another seed in between makes sure the match comes from setState and not from a state that
    // simply stayed put.
    random.seed(99);
    random.setState(saved);
    EXPECT_EQ(valuesFrom(random, 50), after);
}

TEST(RandomTest, AllZeroStateIsReplacedBySeedZero)
{
    Random zeroSeeded;
    zeroSeeded.seed(0);
    Random restored;
    restored.setState({0, 0, 0, 0});
    EXPECT_EQ(restored.state(), zeroSeeded.state());
    // In xoshiro an all-zero state never changes, so two equal values in a row would betray it.
    EXPECT_NE(restored.value(), restored.value());
}

struct IntRangeCase {
    int min;
    int maxExclusive;
};

TEST(RandomTest, WholeRangeExcludesItsMaximumAndReachesBothEnds)
{
    const std::vector<IntRangeCase> cases = {{0, 2}, {0, 10}, {-5, 5}, {-3, -1}, {100, 107}};
    Random random;
    for (const auto& c : cases) {
        // One counter for each possible value, indexed by its distance from the minimum: in [-5,
        // 5) the value -5 counts at 0 and 4 at 9.
        std::vector<int> seen(std::size_t(c.maxExclusive - c.min), 0);
        for (int i = 0; i < draws; ++i) {
            const int v = random.range(c.min, c.maxExclusive);
            // These checks must be fatal and come before the count, because a value outside the
            // range would index past the vector.
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.maxExclusive);
            ++seen[std::size_t(v - c.min)];
        }
        // Uniform: each value within 15% of its share (far beyond chance at this count).
        const double share = double(draws) / double(seen.size());
        for (int count : seen)
            EXPECT_NEAR(count, share, 0.15 * share) << "range [" << c.min << ", " << c.maxExclusive << ")";
    }
}

TEST(RandomTest, WholeRangeGivesMinWhenEmptyAndCoversIntsWidestSpan)
{
    Random random;
    // An empty or reversed range gives its minimum, even where the difference of the ends does not
    // fit an int. {0, 1} is not empty but holds only 0.
    for (const auto& c : std::vector<IntRangeCase>{{5, 5}, {5, 4}, {INT_MAX, INT_MIN}, {0, 1}})
        EXPECT_EQ(random.range(c.min, c.maxExclusive), c.min) << c.min << ", " << c.maxExclusive;

    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 100; ++i) {
        // This span is 2^32 - 1, which a signed int cannot hold. A hundred draws on one side of
        // zero would be next to impossible by chance.
        const int v = random.range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

struct FloatRangeCase {
    float first;
    float second;
};

TEST(RandomTest, FloatRangeStaysWithinItsEnds)
{
    // The ends may be equal or reversed, as in {5, -5}, and the upper end itself is allowed,
    // unlike in the whole-number form.
    const std::vector<FloatRangeCase> cases = {
        {0.95f, 1.05f}, {-1.0f, 1.0f}, {0.0f, 360.0f}, {-0.1f, 1.0e8f}, {3.0f, 3.0f}, {5.0f, -5.0f}};
    Random random;
    for (const auto& c : cases) {
        const float low = std::min(c.first, c.second);
        const float high = std::max(c.first, c.second);
        // Each extreme starts at the opposite end, so the draws alone have to pull it across.
        float smallest = high;
        float largest = low;
        for (int i = 0; i < draws; ++i) {
            const float v = random.range(c.first, c.second);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        // Spread over the whole range, not stuck near one end.
        EXPECT_LE(smallest, low + 0.01f * (high - low));
        // For 0 to 360 this asks for a draw of at least 356.4, and the check before it for one of
        // at most 3.6.
        EXPECT_GE(largest, high - 0.01f * (high - low));
    }
}

TEST(RandomTest, ValueStaysWithinZeroAndOneWithMeanNearAHalf)
{
    Random random;
    double sum = 0.0;
    for (float v : valuesFrom(random, draws)) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 20000 uniform draws has a standard error of about 0.002, so the tolerance is
    // roughly five of them.
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

TEST(RandomTest, IndexCoversTheListAndIsMinusOneForNone)
{
    Random random;
    // There is no valid index into an empty list, so callers have to test for -1 before using the
    // result.
    EXPECT_EQ(random.index(0), -1);
    EXPECT_EQ(random.index(1), 0);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i) {
        const int v = random.index(seen.size());
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[std::size_t(v)];
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int count) { return count > 0; }));
}

TEST(RandomTest, TheEngineGeneratorStartsFromTheDefaultSeed)
{
    Random fresh;
    Random reference;
    reference.seed(Random::defaultSeed);
    EXPECT_EQ(fresh.state(), reference.state());

    // Seeding first makes the result independent of draws made earlier through the shared
    // instance.
    Random::instance().seed(3);
    const auto state = Random::instance().state();
    reference.seed(3);
    EXPECT_EQ(state, reference.state());
}

} // namespace
