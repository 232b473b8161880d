// The process's own locks and waits over the system's slim reader/writer
// lock and condition variable, which need no initialisation call and no
// clean-up.
#include <windows.h>

#include "platform/local_sync.h"

namespace VuVezodEduVer::platform {

namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*),
              "an SRWLOCK and a CONDITION_VARIABLE are one pointer, zero when unused");

PSRWLOCK Srw(void*& lock) { return reinterpret_cast<PSRWLOCK>(&lock); }

}  // namespace

void LocalMutex::lock() { AcquireSRWLockExclusive(Srw(lock_)); }
bool LocalMutex::try_lock() { return TryAcquireSRWLockExclusive(Srw(lock_)) != 0; }
void LocalMutex::unlock() { ReleaseSRWLockExclusive(Srw(lock_)); }

void LocalCondition::wait(std::unique_lock<LocalMutex>& lock) {
  SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&condition_),
                            Srw(lock.mutex()->lock_), INFINITE, 0);
}

void LocalCondition::notify_all() {
  WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&condition_));
}

std::uint64_t MonotonicMilliseconds() { return GetTickCount64(); }

void SleepMilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

void YieldThread() { Sleep(0); }

}  // namespace VuVezodEduVer::platform
