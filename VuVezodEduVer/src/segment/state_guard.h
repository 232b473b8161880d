// The in-process guard of the library's state. Every setter and command runs
// inside a CallScope, which marks the calling thread's record "inside this
// guard" with plain stores, then reads the state that the guard publishes.
// InitShareMem and ExitShareMem change that state between BeginChange and
// EndChange: BeginChange shuts new calls out, makes every running thread
// pass a memory barrier (or, where the system offers none, relies on the
// fence each call then makes), and waits, boundedly, for the calls in
// flight to leave. So a call costs no locked instruction, a steady stream of
// calls cannot starve a change, and no call waits for one: while a change is
// under way calls report "not ready".
//
// A call that waits for long takes part by leaving its scope while it
// sleeps, or by sleeping inside it only until the changer wakes it and then
// returning (the waits for a change: segment/change_wait.h, which ExitShareMem
// stops before its BeginChange).
#ifndef VUVEZODEDUVER_SEGMENT_STATE_GUARD_H_
#define VUVEZODEDUVER_SEGMENT_STATE_GUARD_H_

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "segment/call_records.h"
#include "segment/library_state.h"

namespace VuVezodEduVer {

class StateGuard {
 public:
  // How a call's mark is ordered before its reading of the state: by the
  // process-wide barrier that BeginChange runs, or by a fence in every call
  // where the system has no such barrier.
  enum class Ordering { kProcessBarrier, kFenceInCalls };

  // The process-wide barrier where the system offers it.
  StateGuard();
  explicit StateGuard(Ordering ordering);
  StateGuard(const StateGuard&) = delete;
  StateGuard& operator=(const StateGuard&) = delete;

  // For InitShareMem and ExitShareMem, one at a time. Shuts new calls out
  // and waits at most `wait_ms` for those in flight. True when none is left;
  // false when one still is at the end of the wait (a thread stopped, or
  // killed by the system), when the process is ending, or when the system
  // refused the barrier: then what the calls may hold must stay open and
  // mapped.
  bool BeginChange(std::uint32_t wait_ms);
  // The state that calls read from now on; only between BeginChange and
  // EndChange.
  void Publish(const LibraryState& state);
  // Lets calls in again.
  void EndChange();

 private:
  friend class CallScope;

  static_assert(std::is_trivially_copyable_v<LibraryState>);
  static constexpr std::size_t kWords =
      (sizeof(LibraryState) + sizeof(std::uintptr_t) - 1) / sizeof(std::uintptr_t);

  // Odd while a change is under way; every change adds two.
  std::atomic<std::uint32_t> version_{0};
  // The published state's bytes, word by word.
  std::atomic<std::uintptr_t> published_[kWords] = {};
  const bool fence_in_calls_;
};

// One call inside the guard: from its construction to its end, a change
// waits for it (boundedly). Not entered while a change is under way, or when
// the thread can have no record; then the call reports "not ready". Inline:
// every call of the library runs it.
class CallScope {
 public:
  [[gnu::always_inline]] explicit CallScope(StateGuard& guard)
      : guard_(guard), record_(ThisThreadsRecord()) {
    if (CallRecord* const record = record_; record != nullptr && Mark(*record, guard)) {
      Read(guard, std::make_index_sequence<StateGuard::kWords>());
      entered_ = current();
    } else {
      std::construct_at(&snapshot_.state);  // read by no one, but never undefined
    }
  }
  ~CallScope() {
    if (record_ != nullptr) record_->inside.store(outer_, std::memory_order_release);
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

  bool entered() const { return entered_; }
  // What the call works with, once entered(): the state when it entered,
  // never changed under it (a change that gave up waiting leaves it open and
  // mapped).
  const LibraryState& state() const { return snapshot_.state; }
  // False once a change has begun since the call entered: what the call
  // read of the instance besides state() may have been changing under it.
  bool current() const {
    std::atomic_thread_fence(std::memory_order_acquire);
    return guard_.version_.load(std::memory_order_relaxed) == version_;
  }

 private:
  // Marks `record` "inside `guard`"; true when no change is under way. The
  // record's words are read and written through locals: a member reloaded
  // after each store to the record would cost as much as the mark.
  [[gnu::always_inline]] bool Mark(CallRecord& record, const StateGuard& guard) {
    const void* const outer = record.inside.load(std::memory_order_relaxed);
    // Released (plain stores on x86): a change that sees the count move on
    // sees the whole of the call before, and one that sees the mark sees
    // this count.
    record.calls.store(record.calls.load(std::memory_order_relaxed) + 1,
                       std::memory_order_release);
    record.inside.store(&guard, std::memory_order_release);
    // The mark is seen by a change that reads the records after its barrier,
    // or this call sees that change's odd version.
    if (guard.fence_in_calls_) {
      std::atomic_thread_fence(std::memory_order_seq_cst);
    } else {
      std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    const std::uint32_t version = guard.version_.load(std::memory_order_acquire);
    outer_ = outer;
    version_ = version;
    return (version & 1) == 0;
  }

  // The published words, each loaded once and stored straight into its
  // place in the snapshot: a word stored and then read back as a part of a
  // wider copy would wait for the store to reach the cache.
  template <std::size_t... Index>
  [[gnu::always_inline]] void Read(const StateGuard& guard, std::index_sequence<Index...>) {
    (Store(Index, guard.published_[Index].load(std::memory_order_relaxed)), ...);
  }
  [[gnu::always_inline]] void Store(std::size_t index, std::uintptr_t word) {
    const std::size_t at = index * sizeof word;
    std::memcpy(reinterpret_cast<unsigned char*>(&snapshot_.state) + at, &word,
                std::min(sizeof word, sizeof(LibraryState) - at));
  }

  // Written only once the call has entered, and read only then.
  union Snapshot {
    Snapshot() {}
    LibraryState state;
  };

  const StateGuard& guard_;
  CallRecord* const record_;
  const void* outer_ = nullptr;
  std::uint32_t version_ = 1;
  Snapshot snapshot_;
  bool entered_ = false;
};

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_SEGMENT_STATE_GUARD_H_
