/*
 * Runs re-entrant critical sections as plain fields guarded by the kernel lock. TakeIfFree grants
 * the section or re-enters it for its owner. EnterCriticalSection blocks in WaitUntil and retries
 * that take. LeaveCriticalSection frees the section on the owner's last leave and wakes the
 * waiters.
 */
#include "platform/kernel/sync.h"

#include "platform/kernel/kernel_core.h"

namespace win {

namespace {

// Takes the section when it is free or already the caller's (lock held).
bool TakeIfFree(CRITICAL_SECTION* section) {
    const std::thread::id self = std::this_thread::get_id();
    // entries counts nested enters; the section is free only at 0.
    if (section->entries != 0 && section->owner != self) {
        return false;
    }
    section->owner = self;
    ++section->entries;
    return true;
}

}  // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) {
    std::lock_guard guard(kernel::core::Lock());
    *section = CRITICAL_SECTION{};
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    std::unique_lock lock(kernel::core::Lock());
    if (TakeIfFree(section)) {
        return;
    }
    // Lets Leave skip WakeAll when nobody waits.
    ++section->waiters;
    kernel::core::WaitUntil(
        lock, [&] { return TakeIfFree(section); }, std::nullopt);
    --section->waiters;
}

bool TryEnterCriticalSection(CRITICAL_SECTION* section) {
    std::lock_guard guard(kernel::core::Lock());
    return TakeIfFree(section);
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    std::lock_guard guard(kernel::core::Lock());
    if (section->entries == 0 || section->owner != std::this_thread::get_id()) {
        return;  // not the owner's call: nothing to leave
    }
    // Only the leave that matches the first enter frees the section.
    if (--section->entries == 0) {
        section->owner = std::thread::id{};
        if (section->waiters > 0) {
            kernel::core::WakeAll();
        }
    }
}

void DeleteCriticalSection(CRITICAL_SECTION*) {}

}  // namespace win
