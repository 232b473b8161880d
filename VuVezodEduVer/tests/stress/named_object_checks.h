// What the crash tests ask of the named objects once the dust has settled.
// Call these while some process holds both objects.
#ifndef VUVEZODEDUVER_TESTS_STRESS_NAMED_OBJECT_CHECKS_H_
#define VUVEZODEDUVER_TESTS_STRESS_NAMED_OBJECT_CHECKS_H_

namespace VuVezodEduVer::testing {

// Both objects are whole: regular files of this user, owner-only, of
// exactly the size the library makes them.
void ExpectWholeObjects();

// The named mutex is an initialised robust mutex: a peer that dies owning it
// leaves it to the next one as abandoned, not locked for ever.
void ExpectRobustMutex();

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_STRESS_NAMED_OBJECT_CHECKS_H_
