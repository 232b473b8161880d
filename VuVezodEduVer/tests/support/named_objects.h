// The product's two machine-wide objects as the POSIX platform makes them.
#ifndef VUVEZODEDUVER_TESTS_SUPPORT_NAMED_OBJECTS_H_
#define VUVEZODEDUVER_TESTS_SUPPORT_NAMED_OBJECTS_H_

#include <pthread.h>

#include <cstddef>
#include <string>

#include "segment/library_state.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer::testing {

struct NamedObject {
  std::string label;       // "mapping" or "mutex"
  std::string posix_name;  // "/" and the name
  std::string path;        // where Linux shows it
  std::size_t size;        // what the library makes it
};

inline NamedObject DescribeObject(const char* label, const platform::WideChar* name,
                                  std::size_t size) {
  std::string posix_name = "/";
  for (; *name != 0; ++name) posix_name += static_cast<char>(*name);
  return {label, posix_name, "/dev/shm" + posix_name, size};
}

inline const NamedObject& MappingObject() {
  static const NamedObject object = DescribeObject("mapping", kMappingName, kSegmentSize);
  return object;
}

inline const NamedObject& MutexObject() {
  static const NamedObject object =
      DescribeObject("mutex", kMutexName, sizeof(pthread_mutex_t));
  return object;
}

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_SUPPORT_NAMED_OBJECTS_H_
