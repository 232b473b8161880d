// The floor: the library's named mapping and mutex, opened the way the
// library opens them, and each read or write of a field done directly under
// the same lock, with no command language and no setter logic in between.
#ifndef VUVEZODEDUVER_BENCH_DIRECT_SEGMENT_H_
#define VUVEZODEDUVER_BENCH_DIRECT_SEGMENT_H_

#include <cstddef>
#include <string>

#include "VuVezodEduVer.h"
#include "segment/segment_objects.h"

namespace VuVezodEduVer::bench {

class DirectSegment {
 public:
  DirectSegment() : ready_(objects_.Open().opened) {}

  bool ready() const { return ready_; }

  // Under the lock: copies the field at `offset` and decodes it into `wide`.
  // False when the lock was not had within the library's wait.
  bool Read(std::size_t offset, std::size_t width, std::string& narrow, WideText& wide);

  // Under the lock: clears the field and copies `text` into all but its
  // last byte, as the text setters store a text.
  bool WriteText(std::size_t offset, std::size_t width, const std::string& text);

  // Under the lock: the flag word and the one-character switch after it, as
  // SetOpenChargeSong stores them.
  bool WriteSwitch(std::size_t flag_offset, char value);

 private:
  bool Lock();
  void Unlock();
  char* Bytes(std::size_t offset);
  void Decode(const std::string& narrow, WideText& wide);

  SegmentObjects objects_;
  bool ready_;
};

}  // namespace VuVezodEduVer::bench

#endif  // VUVEZODEDUVER_BENCH_DIRECT_SEGMENT_H_
