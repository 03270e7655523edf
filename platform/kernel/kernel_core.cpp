/*
 * Holds the kernel layer's shared state: one mutex and one condition variable on which every
 * blocking wait sleeps, the deadlines of pending waits, the handle table, and a clock that is
 * either real or moved by hand. Each state change calls WakeAll under the lock, which bumps a
 * change counter and wakes every waiter. Each waiter re-checks its own condition, and worker
 * threads keep settledWaiters counting only those that have looked since the last change.
 * Deadlines of pending waits and of window timers meet in NextDeadline.
 */
#include "platform/kernel/kernel_core.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <set>
#include <unordered_map>

#include "platform/kernel/handles.h"

namespace kernel::core {
namespace {

// Every field is read or written with lock held.
struct State {
    std::mutex lock;
    std::condition_variable changed;
    // A multiset, because two waits may share one deadline; each wait erases only its own entry.
    std::multiset<Ticks> waitDeadlines;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> handles;
    // Steps by 4 from 4, so handles are 4, 8, 12… and never 0; values are not reused.
    std::uintptr_t nextHandle = 4;
    std::function<std::optional<Ticks>()> timerDeadlines;
};

State& TheState() {
    static State* state = new State;  // outlives every thread, never destroyed
    return *state;
}

thread_local bool isWorker = false;
// Workers in WaitUntil that have looked at their condition since the last
// change (lock held). A change wakes them all, and they count as busy again
// until each has looked, so the harness never sees a woken thread as idle.
int settledWaiters = 0;
// Bumped by every WakeAll; a waiter compares it across its sleep to tell a real change from a
// timeout or spurious wake.
std::uint64_t changes = 0;

// Atomic so Now can be read without the lock; writers still hold it and call WakeAll.
std::atomic<bool> manualClock{false};
std::atomic<Ticks> manualNow{0};

// The manual clock starts at one fixed moment, so runs are repeatable.
constexpr Ticks kManualStart = 1'000'000LL * 10'000'000LL;
// 2026-01-01 00:00:00 UTC as 100-ns units since 1601.
constexpr Ticks kManualSystemBase = 134'117'856'000'000'000LL;
constexpr Ticks kUnixEpochAs1601 = 116'444'736'000'000'000LL;

Ticks SteadyTicks() {
    using namespace std::chrono;
    // Nanoseconds divided by 100 give 100-ns ticks: 1,234,567 ns becomes 12,345.
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

}  // namespace

std::mutex& Lock() {
    return TheState().lock;
}

void WakeAll() {
    ++changes;
    // Resets the count, so every waiter counts as busy until it wakes, re-checks and increments
    // again.
    settledWaiters = 0;
    TheState().changed.notify_all();
}

bool WaitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
               std::optional<Ticks> deadline) {
    State& state = TheState();
    std::multiset<Ticks>::iterator registered;
    if (deadline) {
        // Registered before the first check, so NextDeadline sees it for the whole wait.
        registered = state.waitDeadlines.insert(*deadline);
    }
    bool result = false;
    while (true) {
        if (ready()) {
            result = true;
            break;
        }
        Ticks now = Now();
        // ready() is checked first, so a condition that holds at the deadline still returns true.
        if (deadline && now >= *deadline) {
            break;
        }
        std::uint64_t seen = changes;
        if (isWorker) {
            ++settledWaiters;
        }
        // With the manual clock, time moves only through AdvanceClock, whose WakeAll ends this
        // untimed wait; with the real clock, 5,000 ticks left wait 500,000 ns.
        if (deadline && !ClockIsManual()) {
            auto left = std::chrono::nanoseconds((*deadline - now) * 100);
            state.changed.wait_for(lock, left);
        } else {
            state.changed.wait(lock);
        }
        if (isWorker && changes == seen) {
            // A change would already have reset the count to 0; without this undo a worker would
            // be counted twice.
            --settledWaiters;  // woken without a change: look again
        }
    }
    if (deadline) {
        state.waitDeadlines.erase(registered);
    }
    return result;
}

void MarkWorkerThread() {
    isWorker = true;
}

void UnmarkWorkerThread() {
    isWorker = false;
}

bool IsWorkerThread() {
    return isWorker;
}

int WaitingWorkers() {
    return settledWaiters;
}

std::optional<Ticks> EarliestWaitDeadline() {
    State& state = TheState();
    std::optional<Ticks> earliest;
    if (!state.waitDeadlines.empty()) {
        earliest = *state.waitDeadlines.begin();
    }
    if (state.timerDeadlines) {
        // The timer source may give none; the earlier of the two wins.
        if (auto timer = state.timerDeadlines(); timer && (!earliest || *timer < *earliest)) {
            earliest = timer;
        }
    }
    return earliest;
}

win::HANDLE AddHandle(std::shared_ptr<Object> object) {
    State& state = TheState();
    std::uintptr_t value = state.nextHandle;
    state.nextHandle += 4;
    state.handles.emplace(value, std::move(object));
    return reinterpret_cast<win::HANDLE>(value);
}

std::shared_ptr<Object> FindHandle(win::HANDLE handle) {
    State& state = TheState();
    auto it = state.handles.find(reinterpret_cast<std::uintptr_t>(handle));
    // Returns a shared copy, so the object outlives a CloseHandle that runs while the caller still
    // uses it.
    return it == state.handles.end() ? nullptr : it->second;
}

bool RemoveHandle(win::HANDLE handle) {
    return TheState().handles.erase(reinterpret_cast<std::uintptr_t>(handle)) > 0;
}

void SetTimerDeadlineSource(std::function<std::optional<Ticks>()> source) {
    TheState().timerDeadlines = std::move(source);
}

}  // namespace kernel::core

namespace kernel {

Ticks Now() {
    return core::manualClock.load() ? core::manualNow.load() : core::SteadyTicks();
}

void UseManualClock() {
    std::lock_guard guard(core::Lock());
    // The start value is stored before the flag, and WakeAll turns timed waits into untimed ones.
    core::manualNow = core::kManualStart;
    core::manualClock = true;
    core::WakeAll();
}

void UseRealClock() {
    std::lock_guard guard(core::Lock());
    core::manualClock = false;
    core::WakeAll();
}

bool ClockIsManual() {
    return core::manualClock.load();
}

void AdvanceClock(Ticks by) {
    std::lock_guard guard(core::Lock());
    // Only positive steps in manual mode count; waiters are woken either way.
    if (core::manualClock && by > 0) {
        core::manualNow += by;
    }
    core::WakeAll();
}

std::optional<Ticks> NextDeadline() {
    std::lock_guard guard(core::Lock());
    return core::EarliestWaitDeadline();
}

}  // namespace kernel

namespace win {

DWORD GetTickCount() {
    // The millisecond count is cast to DWORD and wraps modulo 2^32.
    return static_cast<DWORD>(kernel::Now() / kernel::kTicksPerMillisecond);
}

void GetSystemTimeAsFileTime(FILETIME* time) {
    kernel::Ticks value;
    if (kernel::ClockIsManual()) {
        // Advances exactly with the manual clock: AdvanceClock(10,000,000) moves system time by
        // one second.
        value = kernel::core::kManualSystemBase + (kernel::Now() - kernel::core::kManualStart);
    } else {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        value = kernel::core::kUnixEpochAs1601 + now.tv_sec * 10'000'000LL + now.tv_nsec / 100;
    }
    // Splits the 64-bit tick count into the FILETIME halves.
    time->dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFF);
    time->dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(value) >> 32);
}

BOOL CloseHandle(HANDLE handle) {
    std::lock_guard guard(kernel::core::Lock());
    return kernel::core::RemoveHandle(handle) ? TRUE : FALSE;
}

}  // namespace win
