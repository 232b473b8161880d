// What a process of another user needs from a test that runs as root, put
// where that user can reach it whatever the mode of the checkout or of
// $TMPDIR (a checkout in /root, a TMPDIR of mode 0700): scratch
// directories, and a copy of a peer program with the libraries it loads.
#ifndef VUVEZODEDUVER_TESTS_HOSTILE_REACHABLE_BY_OTHERS_H_
#define VUVEZODEDUVER_TESTS_HOSTILE_REACHABLE_BY_OTHERS_H_

#include <string>
#include <vector>

namespace VuVezodEduVer::testing {

// Whether a user other than the owner may open `path`: every directory on
// its way searchable by others, and the file itself readable by them.
bool OthersCanReach(const std::string& path);

// A fresh directory, mode 0755, under the first of $TMPDIR, /tmp and
// /var/tmp that others can reach; "" and a test failure saying why each
// was passed over when none is.
std::string MakeDirectoryOthersCanReach(const char* label);

// Copies `program` into `directory` (one that others can reach), with each
// library it loads from a place closed to others, and returns what starts
// the copy as another user would need it: "LD_LIBRARY_PATH=DIRECTORY" for
// /usr/bin/env, then the copy's path. Empty, with a test failure, when a
// copy fails.
std::vector<std::string> CopyForOtherUsers(const std::string& program,
                                           const std::string& directory);

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_HOSTILE_REACHABLE_BY_OTHERS_H_
