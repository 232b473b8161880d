#include "command/read_handlers.h"

#include <cstddef>

#include "segment/config_match.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

namespace {

#define VVE_TEXT_FIELD(member)                                    \
  TextField {                                                     \
    static_cast<std::uint32_t>(offsetof(SharedSegment, member)),  \
        static_cast<std::uint32_t>(sizeof(SharedSegment::member)) \
  }

int Answer(TextField answer, TextField& field) {
  field = answer;
  return 1;
}

}  // namespace

int ReadVersion(const CommandParams&, TextField& field) {
  return Answer(VVE_TEXT_FIELD(version), field);
}

int ReadUserState(const CommandParams&, TextField& field) {
  return Answer(VVE_TEXT_FIELD(userState), field);
}

int ReadChargeSong(const CommandParams&, TextField& field) {
  return Answer(VVE_TEXT_FIELD(chargeSong), field);
}

// Both rules answer the field as a text; the image switch's holds one byte.
// Flattened: the row tests compile into one loop.
[[gnu::flatten]] int ReadConfig(const CommandParams& params, TextField& field) {
  const ConfigField* config = MatchConfigField(params.section, params.key);
  if (config == nullptr) return 0;
  return Answer({config->offset, config->size}, field);
}

#undef VVE_TEXT_FIELD

}  // namespace VuVezodEduVer
