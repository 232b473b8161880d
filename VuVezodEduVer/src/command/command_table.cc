#include "command/command_table.h"

namespace VuVezodEduVer {

namespace {

constexpr CommandEntry kRegistrations[] = {
    {VVE_WIDE("UserState"), &ReadUserState, kAnswered},
    {VVE_WIDE("GetVer"), &ReadVersion, kAnswered},
    {VVE_WIDE("GetVersion"), &ReadVersion, kAnswered},
    {VVE_WIDE("GetConfig"), &ReadConfig, kAnswered},
    {VVE_WIDE("OpenChargeSong"), &ReadChargeSong, kAnswered},
    {VVE_WIDE("SetCache"), nullptr, kCacheOrFileCommand},
    {VVE_WIDE("GetCache"), nullptr, kCacheOrFileCommand},
    {VVE_WIDE("Resize"), nullptr, kPageEventCommand},
    {VVE_WIDE("showwindowex"), nullptr, kPageEventCommand},
    {VVE_WIDE("domComplete"), nullptr, kPageEventCommand},
    {VVE_WIDE("LogRealTime"), nullptr, kPageEventCommand},
    {VVE_WIDE("ReadFile"), nullptr, kCacheOrFileCommand},
};

}  // namespace

void RegisterCommands(CommandTable& table) {
  for (const CommandEntry& row : kRegistrations) {
    table.insert_or_assign(WideText(row.name), row);
  }
}

}  // namespace VuVezodEduVer
