/*
 * Shares out a fixed number of path queries per frame. A refused caller gets a rising ticket, held
 * in queue_ by order and in tickets_ by caller; the two maps must always change together.
 */
#include "platform/navigation/PathBudget.h"

#include <algorithm>

PathBudget::PathBudget(int perFrame) { setPerFrame(perFrame); }

void PathBudget::setPerFrame(int queries) { perFrame_ = std::max(1, queries); }

void PathBudget::newFrame() {
    used_ = 0;
    // Finds the first ticket that must wait longer: with two queries a frame and tickets 5, 6 and
    // 7 waiting, it is 7, so 5 and 6 are served. If all fit, every ticket given so far is.
    servedBelow_ = nextTicket_;
    int place = 0;
    for (const auto& [ticket, who] : queue_) {
        if (place++ == perFrame_) {
            servedBelow_ = ticket;
            break;
        }
    }
}

// The waiting keep their claim on this frame's queries even before they ask,
// so a newcomer gets one only when every waiting agent could too.
bool PathBudget::request(const void* who) {
    const auto held = tickets_.find(who);
    if (held == tickets_.end()) {
        // With 16 a frame, 14 used and 1 waiting, a newcomer is served at once; with 2 waiting it
        // queues.
        if (waiting() + used_ < perFrame_) {
            ++used_;
            return true;
        }
        tickets_.emplace(who, nextTicket_);
        queue_.emplace(nextTicket_, who);
        ++nextTicket_;
        return false;
    }
    if (held->second >= servedBelow_ || used_ >= perFrame_) return false;
    queue_.erase(held->second);
    tickets_.erase(held);
    ++used_;
    return true;
}

void PathBudget::forget(const void* who) {
    const auto held = tickets_.find(who);
    if (held == tickets_.end()) return;
    queue_.erase(held->second);
    tickets_.erase(held);
}

void PathBudget::clear() {
    queue_.clear();
    tickets_.clear();
    used_ = 0;
    servedBelow_ = nextTicket_;
}
