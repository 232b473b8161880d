#include "command/read_handlers.h"

#include <string_view>

#include "common/ascii_case.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

namespace {

#define VVE_TEXT_FIELD(member) \
  TextField { offsetof(SharedSegment, member), sizeof(SharedSegment::member) }

using Folded = FoldedAscii<WideChar, 16>;

struct ConfigRow {
  Folded section;
  Folded key;
  TextField field;
};

const ConfigRow kConfigRows[] = {
    {Folded("dns2conf"), Folded("webproxyip"), VVE_TEXT_FIELD(webProxyIp)},
    {Folded("netsong"), Folded("searchserverdns1"), VVE_TEXT_FIELD(searchServerDns1)},
    {Folded("netsong"), Folded("searchserverdns2"), VVE_TEXT_FIELD(searchServerDns2)},
    {Folded("netsong"), Folded("searchserverdns3"), VVE_TEXT_FIELD(searchServerDns3)},
    {Folded("QUAX"), Folded("IsOpenImage"), VVE_TEXT_FIELD(openImage)},
};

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
