#include "library_session.h"

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"
#include "named_objects.h"

namespace vvctl {

LibrarySession::~LibrarySession() { Close(); }

bool LibrarySession::Open() {
  if (VuVezodEduVer::InitShareMem() == 1) {
    open_ = true;
    created_ = vve_segment_was_new() == 1;
    return true;
  }
  VuVezodEduVer::ExitShareMem();  // clears the failed attempt
  ReportInitFailure();
  return false;
}

void LibrarySession::Close() {
  if (open_) VuVezodEduVer::ExitShareMem();
  open_ = false;
}

}  // namespace vvctl
