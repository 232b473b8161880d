#include "command/command_table.h"

namespace VuVezodEduVer {

namespace {

constexpr CommandEntry kRegistrations[] = {
    {VVE_WIDE("UserState"), &ReadUserState, 1},
    {VVE_WIDE("GetVer"), &ReadVersion, 1},
    {VVE_WIDE("GetVersion"), &ReadVersion, 1},
    {VVE_WIDE("GetConfig"), &ReadConfig, 1},
    {VVE_WIDE("OpenChargeSong"), &ReadChargeSong, 1},
    {VVE_WIDE("SetCache"), nullptr, 2},
    {VVE_WIDE("GetCache"), nullptr, 2},
    {VVE_WIDE("Resize"), nullptr, 4},
    {VVE_WIDE("showwindowex"), nullptr, 4},
    {VVE_WIDE("domComplete"), nullptr, 4},
    {VVE_WIDE("LogRealTime"), nullptr, 4},
    {VVE_WIDE("ReadFile"), nullptr, 2},
};

}  // namespace

void RegisterCommands(CommandTable& table) {
  for (const CommandEntry& row : kRegistrations) {
    table.insert_or_assign(WideText(row.name), row);
  }
}

}  // namespace VuVezodEduVer
