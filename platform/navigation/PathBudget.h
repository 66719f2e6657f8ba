#pragma once
// Path queries are the costly part of navigation, so each frame serves at
// most `perFrame()` of them. An agent that asks beyond that waits its turn:
// the waiting are served first come, first served, before any newcomer.
#include <cstdint>
#include <map>
#include <unordered_map>

class PathBudget {
public:
    static constexpr int kDefaultPerFrame = 16;

    explicit PathBudget(int perFrame = kDefaultPerFrame);

    // At least one query a frame, so that every waiting agent is served in the end.
    void setPerFrame(int queries);
    int perFrame() const { return perFrame_; }

    // A new frame: a fresh budget, first for the longest waiting.
    void newFrame();
    // True when `who` may query now (its turn is then used); otherwise it
    // keeps, or takes, its place in the queue and asks again later.
    bool request(const void* who);
    // `who` no longer wants a query (destroyed, disabled).
    void forget(const void* who);
    void clear();

    int usedThisFrame() const { return used_; }
    int waiting() const { return int(queue_.size()); }

private:
    using Ticket = std::uint64_t;

    std::map<Ticket, const void*> queue_;
    std::unordered_map<const void*, Ticket> tickets_;
    Ticket nextTicket_ = 0;
    // Tickets below this are served in the current frame.
    Ticket servedBelow_ = 0;
    int perFrame_;
    int used_ = 0;
};
