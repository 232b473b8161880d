// The floor: the least that a query or a setter must do, written apart from
// the library so that none of its costs hide in the figure it is compared
// with. A mapping of its own holds a robust, process-shared, recursive
// pthread mutex, a 1704-byte record and a journal entry; each access is one
// lock, one copy and one unlock, and a read decodes after the lock, as the
// library does. Two ways of taking the lock within the library's 500 ms:
// timed (the clock read, then the monotonic timed lock) and try-first (a
// trylock; the clock only when it is busy), the physical floor of an
// uncontended timed lock.
#ifndef VUVEZODEDUVER_BENCH_FLOOR_SEGMENT_H_
#define VUVEZODEDUVER_BENCH_FLOOR_SEGMENT_H_

#include <iconv.h>
#include <pthread.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "VuVezodEduVer.h"

namespace VuVezodEduVer::bench {

enum class FloorLock { kTimed, kTryFirst };

// The environment variable that names the floor's objects for the processes
// the benchmark starts (contention workers, the start-up floor process).
inline constexpr const char* kFloorNameVariable = "VVE_BENCH_FLOOR";

class FloorSegment {
 public:
  // The objects of the process's floor: made by the first FloorSegment of
  // the benchmark's process (and removed with it), opened by the processes
  // it starts, which find the name in the environment.
  FloorSegment();
  ~FloorSegment();
  FloorSegment(const FloorSegment&) = delete;
  FloorSegment& operator=(const FloorSegment&) = delete;

  bool ready() const { return shared_ != nullptr && decoder_ != reinterpret_cast<iconv_t>(-1); }

  // Copies the text of the field at `offset` (up to its first zero byte,
  // within all but its last byte) under the lock and decodes it into `wide`
  // after it: ASCII widened sixteen bytes at a time in the same pass that
  // tests them, anything else by iconv from GB18030. False when the lock was
  // not had within 500 ms.
  bool Read(FloorLock lock, std::size_t offset, std::size_t width, WideText& wide);

  // Takes the lock and gives it back: what a command answered by its code
  // alone does with the segment.
  bool Touch(FloorLock lock);

  // Under the lock: `text` into all but the field's last byte, zeros to its
  // end. With `journal`, the field's old bytes are saved first and the
  // entry cleared after, as a writer that must survive its own death does.
  bool WriteText(FloorLock lock, std::size_t offset, std::size_t width, std::string_view text,
                 bool journal = false);

  // Under the lock: the flag word and the one-character switch after it,
  // journaled like WriteText.
  bool WriteSwitch(FloorLock lock, std::size_t flag_offset, char value, bool journal = false);

 private:
  struct Shared;

  bool Lock(FloorLock lock);
  void Unlock();
  void Save(std::size_t offset, std::size_t size);

  Shared* shared_ = nullptr;
  bool creator_ = false;
  std::string name_;
  iconv_t decoder_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_FLOOR_SEGMENT_H_
