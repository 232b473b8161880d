// Reads the whole shared segment through the library: held (InitShareMem)
// for the reader's life, and copied under the named mutex
// (vve_read_record), so no read is torn.
#ifndef VVCTL_SEGMENT_READER_H_
#define VVCTL_SEGMENT_READER_H_

#include <string>

#include "library_session.h"
#include "segment_layout.h"

namespace vvctl {

enum class ReadStatus {
  kOk,
  kLockBusy,    // the mutex stayed taken for the library's wait
  kLockFailed,  // the wait itself failed
};

class SegmentReader {
 public:
  // InitShareMem, telling on standard error why it failed, with hints.
  bool OpenOrExplain();
  // Whether the segment existed before (held by another process);
  // otherwise the opening created it, all zero.
  bool existed() const { return !session_.created(); }
  // Where the objects are (once opened) and why there.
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
  LibrarySession session_;
  std::string directory_;
  std::string directory_reason_;
};

// "dump"/"watch" header line: who holds the segment.
std::string SegmentOrigin(bool existed);

}  // namespace vvctl

#endif  // VVCTL_SEGMENT_READER_H_
