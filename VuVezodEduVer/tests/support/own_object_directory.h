// Every test that uses the real named objects gets an object directory of
// its own (VUVEZODEDUVER_OBJECT_DIR, which the processes it starts
// inherit), so that tests run in parallel and never meet another
// application's segment. The test programs' main installs it.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_OWN_OBJECT_DIRECTORY_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_OWN_OBJECT_DIRECTORY_H_

#include <string>

namespace VuVezodEduVer::testing {

#if !defined(_WIN32)
// A fresh directory of this user, mode 0700, under $TMPDIR (or /tmp).
std::string MakeScratchDirectory(const char* label);

// Removes `path` and everything below it; quiet about what is not there.
void RemoveTree(const std::string& path);
#endif

// Registers a GoogleTest listener that gives each test a new object
// directory before it starts and removes it after it ends. Does nothing on
// Windows, whose named objects are the system's (or the Wine prefix's).
void InstallOwnObjectDirectories();

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_OWN_OBJECT_DIRECTORY_H_
