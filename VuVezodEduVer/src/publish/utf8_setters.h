// The setters over UTF-8 texts: each text is converted into the code page in
// which the shared texts are read back and stored by the byte setter, so
// that its limits count the stored bytes. Invalid UTF-8, or a character
// that the code page cannot hold, stores nothing and gives 0.
#ifndef VUVEZODEDUVER_LIBRARY_UTF8_SETTERS_H_
#define VUVEZODEDUVER_LIBRARY_UTF8_SETTERS_H_

#include <string_view>

#include "segment/instance.h"

namespace VuVezodEduVer {

// The version is cut at the last whole character within the field.
int SetVerUtf8(Instance& instance, std::string_view utf8);
int SetUserStateUtf8(Instance& instance, std::string_view utf8);
int SetConfigUtf8(Instance& instance, std::string_view section, std::string_view key,
                  std::string_view value);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_LIBRARY_UTF8_SETTERS_H_
