#pragma once
// Critical sections: re-entrant locks, as on Windows (the owning thread may
// enter again and must leave as often as it entered).
#include <thread>

namespace win {

// The state is guarded by the kernel's lock; a thread that must wait for the
// section waits in the kernel, so the moment the owner leaves it counts as
// busy again (the test harness never sees the hand-over as an idle program).
struct CRITICAL_SECTION {
    std::thread::id owner{};
    int entries = 0;
    int waiters = 0;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
bool TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

}  // namespace win
