#pragma once
// Shows of advertisements as the headless advertising provider records them,
// and the readiness a scenario configures.
#include <string>
#include <vector>

struct AdShow {
    std::string kind;  // "banner", "interstitial", "rewarded"
    std::uint64_t frame = 0;
};

class AdRecord {
public:
    static AdRecord& instance();
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool debug = false;
    void add(AdShow show) { shows_.push_back(std::move(show)); }
    const std::vector<AdShow>& shows() const { return shows_; }
    void clear() { shows_.clear(); }

private:
    std::vector<AdShow> shows_;
};
