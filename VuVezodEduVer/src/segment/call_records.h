// Which threads are inside a call: one record per thread that has made a
// call into this copy of the library, reached through the thread's pointer,
// that InitShareMem and ExitShareMem read. A thread marks its record with
// plain stores; it takes a record at its first call and gives it back at its
// end for a later thread to take. The records of the first kPooledRecords
// threads alive at once are the library's own, so that no call allocates;
// more are allocated, and freed only with the library (the DLL's unload).
#ifndef VUVEZODEDUVER_SEGMENT_CALL_RECORDS_H_
#define VUVEZODEDUVER_SEGMENT_CALL_RECORDS_H_

#include <atomic>
#include <cstdint>

#include "platform/threads.h"

namespace VuVezodEduVer {

inline constexpr int kPooledRecords = 256;

// A cache line each: threads mark their own records on every call.
struct alignas(64) CallRecord {
  // The guard whose call the thread is inside, or nullptr, and the count of
  // the calls it has entered, which tells one call from the next. Written by
  // the record's thread alone.
  std::atomic<const void*> inside{nullptr};
  std::atomic<std::uint32_t> calls{0};
  std::atomic<std::uint32_t> thread{0};  // the system's identifier
  std::atomic<bool> taken{false};
  CallRecord* next = nullptr;  // fixed once the record is in the list
};

// Takes a free record, or makes one, for the calling thread; nullptr when
// there is no memory for one, or the system gives the thread no pointer of
// its own.
CallRecord* TakeRecordForThisThread();

// The calling thread's record, or nullptr when it can have none.
inline CallRecord* ThisThreadsRecord() {
  if (void* const record = platform::ThreadPointer()) return static_cast<CallRecord*>(record);
  return TakeRecordForThisThread();
}

// Waits until every call of `guard` that was in flight when this began has
// left, each thread known to have ended aside; false when one is still there
// at `deadline` (monotonic milliseconds). Calls that enter meanwhile are not
// waited for: the caller has made sure that they see its change begun.
bool WaitForCallsToLeave(const void* guard, std::uint64_t deadline);

// In the child of fork, where only the calling thread lives on: every other
// record is free and inside no call.
void ForgetOtherThreads();

// Frees every record, when no thread can call any more (the DLL's unload).
void FreeCallRecords();

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_CALL_RECORDS_H_
