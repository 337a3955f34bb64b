// CRITICAL_SECTION over a recursive host mutex kept in the caller's storage, and the
// Interlocked family.
#include <mutex>
#include <new>

#include "ts_clock.h"
#include "winkernel.h"

namespace {

// Builds critical sections and atomic counters on host primitives. A recursive mutex is
// constructed inside the caller's own CRITICAL_SECTION, so initialise must come first and delete
// last, with enter and leave paired between them. These two checks stop the build if the mutex
// would not fit that storage or its alignment.
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

std::recursive_mutex* MutexOf(LPCRITICAL_SECTION cs) {
    return std::launder(reinterpret_cast<std::recursive_mutex*>(cs->opaque));
}

} // namespace

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs) {
    new (cs->opaque) std::recursive_mutex();
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs) {
    MutexOf(cs)->lock();
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    return MutexOf(cs)->try_lock() ? TRUE : FALSE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    MutexOf(cs)->unlock();
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    MutexOf(cs)->~recursive_mutex();
}

// Returns the new value, as the decrement does, while InterlockedExchangeAdd returns the value
// from before the addition.
LONG WINAPI InterlockedIncrement(LONG volatile* target) {
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}

LONG WINAPI InterlockedDecrement(LONG volatile* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}

LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG WINAPI InterlockedExchangeAdd(LONG volatile* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

// Returns the value found in the target, whether or not it was replaced. On a mismatch the builtin
// writes that value into comparand; on a match comparand already equals it. With target 7,
// comparand 5 and exchange 9, the target stays 7 and 7 is returned.
LONG WINAPI InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;
}

DWORD WINAPI GetTickCount() {
    return tsclock::TickCount();
}

void WINAPI Sleep(DWORD milliseconds) {
    tsclock::SleepMs(milliseconds);
}
