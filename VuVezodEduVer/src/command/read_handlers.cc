#include "command/read_handlers.h"

#include <cstring>

#include "common/ascii_case.h"

namespace VuVezodEduVer {

namespace {

// The field's bytes up to its first zero byte. A field that a foreign writer
// left without one is answered whole and never read beyond its width.
template <std::size_t Width>
int CopyText(const char (&field)[Width], std::string_view& answer) {
  answer = std::string_view(field, strnlen(field, Width));
  return 1;
}

struct ConfigRow {
  std::string_view section;
  std::string_view key;
  const char (SharedSegment::*field)[128];
};

constexpr ConfigRow kConfigRows[] = {
    {"dns2conf", "webproxyip", &SharedSegment::webProxyIp},
    {"netsong", "searchserverdns1", &SharedSegment::searchServerDns1},
    {"netsong", "searchserverdns2", &SharedSegment::searchServerDns2},
    {"netsong", "searchserverdns3", &SharedSegment::searchServerDns3},
};

WideView ParamValue(const ParamMap& params, WideView name) {
  const auto it = params.find(name);
  return it == params.end() ? WideView() : it->second;
}

}  // namespace

int ReadVersion(const SharedSegment& segment, ParamMap&, std::string_view& answer) {
  return CopyText(segment.version, answer);
}

int ReadUserState(const SharedSegment& segment, ParamMap&,
                  std::string_view& answer) {
  return CopyText(segment.userState, answer);
}

int ReadChargeSong(const SharedSegment& segment, ParamMap&,
                   std::string_view& answer) {
  return CopyText(segment.chargeSong, answer);
}

int ReadConfig(const SharedSegment& segment, ParamMap& params,
               std::string_view& answer) {
  const WideView section = ParamValue(params, VVE_WIDE("section"));
  const WideView key = ParamValue(params, VVE_WIDE("key"));
  for (const ConfigRow& row : kConfigRows) {
    if (EqualsIgnoringAsciiCase(section, row.section) &&
        EqualsIgnoringAsciiCase(key, row.key)) {
      return CopyText(segment.*row.field, answer);
    }
  }
  if (EqualsIgnoringAsciiCase(section, "QUAX") &&
      EqualsIgnoringAsciiCase(key, "IsOpenImage")) {
    return CopyText(segment.openImage, answer);
  }
  return 0;
}

}  // namespace VuVezodEduVer
