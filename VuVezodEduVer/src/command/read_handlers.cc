#include "command/read_handlers.h"

#include <array>
#include <cstddef>

#include "common/folded_ascii.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

namespace {

#define VVE_TEXT_FIELD(member)                                            \
  TextField {                                                             \
    static_cast<std::uint32_t>(offsetof(SharedSegment, member)),          \
        static_cast<std::uint32_t>(sizeof(SharedSegment::member))         \
  }

// The configuration table, its literals prepared for comparing UTF-16
// parameters with them (both rules answer the field as a text; the image
// switch's holds one byte).
using Folded = FoldedAscii<WideChar, 16>;

struct ConfigRow {
  Folded section;
  Folded key;
  TextField field;
};

constexpr auto kConfigRows = [] {
  std::array<ConfigRow, std::size(kConfigFields)> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ConfigField& f = kConfigFields[i];
    rows[i] = {Folded(f.section), Folded(f.key), {f.offset, f.size}};
  }
  return rows;
}();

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

int ReadConfig(const CommandParams& params, TextField& field) {
  for (const ConfigRow& row : kConfigRows) {
    if (row.key.Matches(params.key) && row.section.Matches(params.section)) {
      return Answer(row.field, field);
    }
  }
  return 0;
}

#undef VVE_TEXT_FIELD

}  // namespace VuVezodEduVer
