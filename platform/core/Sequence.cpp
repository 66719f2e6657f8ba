/*
 * Passes control between nested coroutines by symmetric transfer and records in the shared
 * SequenceRun which coroutine to resume next and when. Awaiting a child makes it the leaf; its end
 * makes the parent the leaf again.
 */
#include "platform/core/Sequence.h"

#include <exception>
#include <stdexcept>

#include "platform/core/Clock.h"
#include "platform/base/Log.h"

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.run) p.run->leaf = p.continuation;
        return p.continuation;
    }
    // No continuation means the root itself ended, so control returns to whoever resumed the leaf.
    if (p.run) p.run->finished = true;
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::instance().error(std::string("timed sequence failed: ") + e.what());
    } catch (...) {
        Log::instance().error("timed sequence failed");
    }
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.run = parent.promise().run;
    child.continuation = parent;
    // The scheduler resumes only the leaf, so a wait inside the child must wake the child, not its
    // parent.
    if (child.run) child.run->leaf = handle_;
    return handle_;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) noexcept {
    SequenceRun* run = h.promise().run;
    if (!run) return;
    run->leaf = h;
    run->wake = kind;
    switch (kind) {
        case SequenceRun::Wake::GameTime: run->until = Clock::time() + seconds; break;
        case SequenceRun::Wake::RealTime: run->until = Clock::realTime() + seconds; break;
        case SequenceRun::Wake::Frame: run->frame = Clock::frameCount() + 1; break;
    }
}
