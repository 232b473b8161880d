#include "segment/call_records.h"

#include <new>

#include "platform/local_sync.h"

namespace VuVezodEduVer {

namespace {

constexpr int kYieldsFirst = 100;

CallRecord pool[kPooledRecords];
// Records beyond the pool, only ever added at the head, so that a reader
// that loaded the head walks a list that stays whole.
std::atomic<CallRecord*> allocated{nullptr};

void GiveBack(void* record) {
  auto* const r = static_cast<CallRecord*>(record);
  r->inside.store(nullptr, std::memory_order_release);
  r->taken.store(false, std::memory_order_release);
}

bool Take(CallRecord& r) {
  return !r.taken.load(std::memory_order_relaxed) &&
         !r.taken.exchange(true, std::memory_order_acquire);
}

// Runs `visit` on every record until it returns true; whether one did.
template <typename Visit>
bool AnyRecord(Visit visit) {
  for (CallRecord& r : pool) {
    if (visit(r)) return true;
  }
  for (CallRecord* r = allocated.load(std::memory_order_acquire); r != nullptr; r = r->next) {
    if (visit(*r)) return true;
  }
  return false;
}

CallRecord* TakeFreeRecord() {
  CallRecord* taken = nullptr;
  if (AnyRecord([&taken](CallRecord& r) {
        if (!Take(r)) return false;
        taken = &r;
        return true;
      })) {
    return taken;
  }
  auto* const made = new (std::nothrow) CallRecord();
  if (made == nullptr) return nullptr;
  made->taken.store(true, std::memory_order_relaxed);
  made->next = allocated.load(std::memory_order_relaxed);
  while (!allocated.compare_exchange_weak(made->next, made, std::memory_order_release,
                                          std::memory_order_relaxed)) {
  }
  return made;
}

}  // namespace

CallRecord* TakeRecordForThisThread() {
  CallRecord* const record = TakeFreeRecord();
  if (record == nullptr) return nullptr;
  record->thread.store(platform::CurrentThreadId(), std::memory_order_relaxed);
  if (!platform::SetThreadPointer(record, &GiveBack)) {
    GiveBack(record);
    return nullptr;
  }
  return record;
}

bool WaitForCallsToLeave(const void* guard, std::uint64_t deadline) {
  bool late = false;
  AnyRecord([&](CallRecord& r) {
    if (r.inside.load(std::memory_order_acquire) != guard) return false;
    // That call, or a later one that has seen the change and leaves at once.
    const std::uint32_t call = r.calls.load(std::memory_order_acquire);
    for (int tries = 0; r.inside.load(std::memory_order_acquire) == guard &&
                        r.calls.load(std::memory_order_acquire) == call;
         ++tries) {
      // Most calls end within microseconds: yield first, then sleep.
      if (tries < kYieldsFirst) {
        platform::YieldThread();
        continue;
      }
      // A terminated thread's record stays taken, and is never waited for.
      if (platform::ThreadEnded(r.thread.load(std::memory_order_relaxed))) break;
      if (platform::MonotonicMilliseconds() >= deadline) return late = true;
      platform::SleepMilliseconds(1);
    }
    return false;
  });
  return !late;
}

void ForgetOtherThreads() {
  const void* const mine = platform::ThreadPointer();
  AnyRecord([mine](CallRecord& r) {
    if (&r != mine) GiveBack(&r);
    return false;
  });
}

void FreeCallRecords() {
  platform::FreeThreadPointers();
  CallRecord* r = allocated.exchange(nullptr, std::memory_order_acq_rel);
  while (r != nullptr) {
    CallRecord* const next = r->next;
    delete r;
    r = next;
  }
}

}  // namespace VuVezodEduVer
