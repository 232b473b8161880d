#include "segment_reader.h"

#include "VuVezodEduVer_c.h"
#include "named_objects.h"
#include "object_checks.h"

namespace vvctl {

bool SegmentReader::OpenOrExplain() {
  if (!session_.Open()) return false;
  const ObjectPlace place = FindObjectPlace();
  directory_ = place.directory;
  directory_reason_ = place.reason;
  return true;
}

ReadStatus SegmentReader::Read(SegmentBytes& out) {
  const CallTimer timer;
  if (vve_read_record(out.data(), out.size()) == 1) return ReadStatus::kOk;
  return timer.WaitedForLock() ? ReadStatus::kLockBusy : ReadStatus::kLockFailed;
}

std::string SegmentReader::MappingPath() const {
  return ObjectPath(directory_, MappingFileName());
}

std::string SegmentReader::DirectoryLine() const {
  return "objects in " + directory_ + " (" + directory_reason_ + ")";
}

bool SegmentReader::StillLinked() const { return vve_segment_status() != VVE_SEGMENT_REMOVED; }

std::string SegmentOrigin(bool existed) {
  return existed
      ? "held by another process"
      : "new: no process held it, so this read created it, all zero; it "
        "goes away again when vvctl ends";
}

}  // namespace vvctl
