#include "segment_reader.h"

#include <cstring>

#include "display.h"
#include "named_objects.h"
#include "platform/linux/posix_object_directory.h"
#include "segment/segment_lock.h"

namespace vvctl {

using VuVezodEduVer::AttachStep;

bool SegmentReader::Open(std::string& error) {
  const VuVezodEduVer::OpenOutcome outcome = objects_.Open();
  existed_ = outcome.existed;
  if (outcome.opened) {
    const VuVezodEduVer::platform::ObjectDirectoryName name =
        VuVezodEduVer::platform::ObjectDirectoryOf(objects_.mapping());
    directory_ = name.path;
    directory_reason_ = name.reason;
    return true;
  }
  std::string reason = ErrorText(outcome.failure.code);
  if (outcome.failure.detail[0] != '\0') reason += " (" + std::string(outcome.failure.detail) + ")";
  // Not opened: the paths by the library's rule (the members know only an
  // opened segment's).
  switch (outcome.failed_step) {
    case AttachStep::kMapping:
      error = "cannot open the shared segment " + vvctl::MappingPath() + ": " + reason;
      break;
    case AttachStep::kView:
      error = "cannot map the shared segment " + vvctl::MappingPath() + ": " + reason;
      break;
    case AttachStep::kMutex:
      error = "cannot open the named mutex " + MutexPath() + ": " + reason;
      break;
  }
  return false;
}

bool SegmentReader::OpenOrExplain() {
  std::string error;
  if (Open(error)) return true;
  PrintErr("vvctl: " + error);
  for (const std::string& hint : NamedObjectHints()) PrintErr("hint: " + hint);
  return false;
}

ReadStatus SegmentReader::Read(SegmentBytes& out) {
  // The library's own lock: a writer that died under it is undone first.
  const VuVezodEduVer::SegmentLock lock(objects_.platform(), objects_.state());
  if (!lock.acquired()) return lock.timed_out() ? ReadStatus::kLockBusy : ReadStatus::kLockFailed;
  std::memcpy(out.data(), objects_.segment(), kSegmentSize);
  return ReadStatus::kOk;
}

std::string SegmentReader::MappingPath() const {
  return directory_ + "/" + MappingFileName();
}

std::string SegmentReader::DirectoryLine() const {
  return "objects in " + directory_ + " (" + directory_reason_ + ")";
}

bool SegmentReader::StillLinked() const {
  VuVezodEduVer::platform::Platform& platform = objects_.platform();
  return platform.StillNamed(objects_.mapping()) && platform.StillNamed(objects_.mutex());
}

std::string SegmentOrigin(bool existed) {
  return existed
      ? "held by another process"
      : "new: no process held it, so this read created it, all zero; it "
        "goes away again when vvctl ends";
}

}  // namespace vvctl
