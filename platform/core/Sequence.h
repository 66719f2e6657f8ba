#pragma once
// Timed sequences: coroutines owned by a component. A sequence runs its first
// step at once when started; `co_await` on a wait resumes it in the frame
// phase for sequences once the wait is due; `co_await` on another sequence
// runs that one as a nested step and resumes when it ends.
#include <coroutine>
#include <cstdint>
#include <utility>

class Component;
class SceneObject;
struct SequenceRun;

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        SequenceRun* run = nullptr;
        std::coroutine_handle<> continuation;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    // Awaiting a sequence from another one nests it.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() noexcept {}

private:
    Handle handle_;
};

// One running top-level sequence and its wake condition, owned by the scheduler.
struct SequenceRun {
    enum class Wake { GameTime, RealTime, Frame };
    Component* owner = nullptr;
    SceneObject* object = nullptr;
    Sequence root;
    std::coroutine_handle<> leaf;
    Wake wake = Wake::Frame;
    double until = 0.0;
    std::uint64_t frame = 0;
    bool finished = false;
    bool cancelled = false;
    bool running = false;
};

struct WaitAwaiter {
    SequenceRun::Wake kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() noexcept {}
};
