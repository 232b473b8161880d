// The steps by which a process attaches to and leaves a POSIX named object.
// The build of this implementation that its crash tests link reports each
// one (posix_object_seams.h), so that a test can end a process between any
// two of them; the product reports none.
#ifndef VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_STEPS_H_
#define VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_STEPS_H_

namespace VuVezodEduVer::platform {

enum class ObjectStep {
  // PosixSharedObject::Open, in this order; a step that does not apply to an
  // opening (rebuilding, mapping, initialising) is not reported.
  kNameOpened,   // opened in the object directory: the name exists, perhaps with 0 bytes
  kGuardTaken,
  kVetted,       // still linked and trusted
  kHolderTried,  // the exclusive try on the holder byte is done
  kEmptied,      // rebuild: cut to 0 bytes
  kSized,        // rebuild: grown to the object's size
  kRebuilt,      // rebuild: owner-only access
  kMapped,
  kInitialized,
  kHolding,      // the shared lock on the holder byte is taken
  kAttached,     // the guard is released
  // PosixSharedObject::Close, in this order.
  kLeaving,      // the guard is taken
  kUnlinked,     // the last holder only
};

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_POSIX_OBJECT_STEPS_H_
