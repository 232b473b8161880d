// The product's two machine-wide objects as the POSIX platform makes them.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_NAMED_OBJECTS_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_NAMED_OBJECTS_H_

#include <unistd.h>

#include <cstddef>
#include <string>

#include "support/linux/linux_platform.h"
#include "segment/library_state.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer::testing {

// Where the POSIX platform keeps this user's named objects now (it makes
// the directory when it is missing): each test has its own.
inline std::string ObjectDirectory() {
  const platform::ObjectDirectory directory = platform::OpenObjectDirectory();
  if (directory.fd >= 0) close(directory.fd);
  return directory.path;
}

struct NamedObject {
  std::string label;       // "mapping" or "mutex"
  std::string file_name;   // the name, a file in ObjectDirectory()
  std::size_t size;        // what the library makes it

  // Where Linux shows it for the test that runs now.
  std::string path() const { return ObjectDirectory() + "/" + file_name; }
};

inline NamedObject DescribeObject(const char* label, const platform::WideChar* name,
                                  std::size_t size) {
  std::string file_name;
  for (; *name != 0; ++name) file_name += static_cast<char>(*name);
  return {label, file_name, size};
}

inline const NamedObject& MappingObject() {
  static const NamedObject object = DescribeObject("mapping", kMappingName, VVE_RECORD_SIZE);
  return object;
}

inline const NamedObject& MutexObject() {
  static const NamedObject object =
      DescribeObject("mutex", kMutexName, platform::kMutexObjectSize);
  return object;
}

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_NAMED_OBJECTS_H_
