#include "segment_reader.h"

#include <cstring>

#include "display.h"
#include "named_objects.h"
#include "segment/library_state.h"

namespace vvctl {

namespace platform = VuVezodEduVer::platform;

SegmentReader::SegmentReader() : platform_(platform::NativePlatform()) {}

SegmentReader::~SegmentReader() { Close(); }

bool SegmentReader::Open(std::string& error) {
  const platform::OpenResult mapping =
      platform_.CreateNamedMapping(VuVezodEduVer::kMappingName, kSegmentSize);
  if (mapping.handle == nullptr) {
    error = "cannot open the shared segment " + MappingPath() + ": " +
            ErrorText(mapping.failure.code);
    return false;
  }
  mapping_ = mapping.handle;
  existed_ = mapping.existed;

  const platform::ViewResult view = platform_.MapView(mapping_, kSegmentSize);
  if (view.address == nullptr) {
    error = "cannot map the shared segment " + MappingPath() + ": " +
            ErrorText(view.failure.code);
    Close();
    return false;
  }
  view_ = view.address;

  const platform::OpenResult mutex =
      platform_.CreateNamedMutex(VuVezodEduVer::kMutexName);
  if (mutex.handle == nullptr) {
    error = "cannot open the named mutex " + MutexPath() + ": " +
            ErrorText(mutex.failure.code);
    Close();
    return false;
  }
  mutex_ = mutex.handle;
  return true;
}

bool SegmentReader::OpenOrExplain() {
  std::string error;
  if (Open(error)) return true;
  PrintErr("vvctl: " + error);
  for (const std::string& hint : NamedObjectHints()) PrintErr("hint: " + hint);
  return false;
}

ReadStatus SegmentReader::Read(SegmentBytes& out) {
  switch (platform_.Wait(mutex_, VuVezodEduVer::kLockWaitMs)) {
    case platform::WaitOutcome::kAcquired:
    case platform::WaitOutcome::kAbandoned:
      break;
    case platform::WaitOutcome::kTimeout:
      return ReadStatus::kLockBusy;
    case platform::WaitOutcome::kFailed:
      return ReadStatus::kLockFailed;
  }
  std::memcpy(out.data(), view_, kSegmentSize);
  platform_.Release(mutex_);
  return ReadStatus::kOk;
}

void SegmentReader::Close() {
  // The library's order: mutex, view, mapping.
  if (mutex_ != nullptr) platform_.Close(mutex_);
  if (view_ != nullptr) platform_.UnmapView(view_);
  if (mapping_ != nullptr) platform_.Close(mapping_);
  mutex_ = nullptr;
  view_ = nullptr;
  mapping_ = nullptr;
}

std::string SegmentOrigin(bool existed) {
  return existed
      ? "held by another process"
      : "new: no process held it, so this read created it, all zero; it "
        "goes away again when vvctl ends";
}

}  // namespace vvctl
