// Reads the shared segment by offset as a foreign process does: it opens
// the named mapping and mutex itself (which makes vvctl a holder while they
// are open) and copies the bytes under the mutex, so no read is torn.
#ifndef VVCTL_SEGMENT_READER_H_
#define VVCTL_SEGMENT_READER_H_

#include <string>

#include "segment/segment_objects.h"
#include "segment_layout.h"

namespace vvctl {

enum class ReadStatus {
  kOk,
  kLockBusy,    // the mutex stayed taken for the library's wait
  kLockFailed,  // the wait itself failed
};

class SegmentReader {
 public:

  // Opens the mapping, its view and the mutex. On failure `error` says
  // which step failed and why, and nothing stays open.
  bool Open(std::string& error);
  // Open, telling on standard error why it failed, with hints.
  bool OpenOrExplain();
  // Whether the segment existed before Open (held by another process);
  // otherwise Open created it, all zero.
  bool existed() const { return existed_; }
  // Where the objects were opened (once Open succeeded) and why there.
  const std::string& directory() const { return directory_; }
  const std::string& directory_reason() const { return directory_reason_; }
  std::string MappingPath() const;
  // "objects in DIRECTORY (REASON)".
  std::string DirectoryLine() const;

  ReadStatus Read(SegmentBytes& out);

  // Whether the objects it holds are still the ones their names open
  // (removed_objects.h).
  bool StillLinked() const;

 private:
  VuVezodEduVer::SegmentObjects objects_;
  bool existed_ = false;
  std::string directory_;
  std::string directory_reason_;
};

// "dump"/"watch" header line: who holds the segment.
std::string SegmentOrigin(bool existed);

}  // namespace vvctl

#endif  // VVCTL_SEGMENT_READER_H_
