// The names of the call benchmarks, as registered and as the table finds
// their figures.
#ifndef VUVEZODEDUVER_BENCH_BENCHMARK_NAMES_H_
#define VUVEZODEDUVER_BENCH_BENCHMARK_NAMES_H_

#include <string>
#include <string_view>

namespace VuVezodEduVer::bench::names {

inline constexpr const char* kGetVer = "GetDataByCmd/GetVer";
inline constexpr const char* kGetConfigAscii = "GetDataByCmd/GetConfig/ascii";
inline constexpr const char* kGetConfigGb18030 = "GetDataByCmd/GetConfig/gb18030";
inline constexpr const char* kUserState = "GetDataByCmd/UserState/1023B";
inline constexpr const char* kUnknown = "GetDataByCmd/NoSuchCommand";
inline constexpr const char* kSetVer = "SetVer";
inline constexpr const char* kSetUserState = "SetUserState/1023B";
inline constexpr const char* kSetOpenChargeSong = "SetOpenChargeSong";
inline constexpr const char* kSetConfig = "SetConfig/ascii";
inline constexpr const char* kSetConfigLiterals = "SetConfig/literals";

// The C interface, each beside its C++ call above.
inline constexpr const char* kCGetVer = "vve_get_data_by_cmd/GetVer";
inline constexpr const char* kCGetConfigAscii = "vve_get_data_by_cmd/GetConfig/ascii";
inline constexpr const char* kCUserState = "vve_get_data_by_cmd/UserState/1023B";
inline constexpr const char* kUtf8GetConfigAscii = "vve_query_utf8/GetConfig/ascii";
inline constexpr const char* kCSetVer = "vve_set_ver";
inline constexpr const char* kCSetUserState = "vve_set_user_state/1023B";
inline constexpr const char* kCSetOpenChargeSong = "vve_set_open_charge_song";
inline constexpr const char* kCSetConfig = "vve_set_config/ascii";

// The UTF-8 setters, each beside the byte setter storing the same bytes.
inline constexpr const char* kUtf8SetVerAscii = "vve_set_ver_utf8/ascii";
inline constexpr const char* kUtf8SetVerChinese = "vve_set_ver_utf8/chinese";
inline constexpr const char* kCSetVerChinese = "vve_set_ver/chinese";
inline constexpr const char* kUtf8SetUserStateAscii = "vve_set_user_state_utf8/1023B";
inline constexpr const char* kUtf8SetUserStateChinese = "vve_set_user_state_utf8/chinese";
inline constexpr const char* kCSetUserStateChinese = "vve_set_user_state/chinese";
inline constexpr const char* kUtf8SetConfigAscii = "vve_set_config_utf8/ascii";
inline constexpr const char* kUtf8SetConfigChinese = "vve_set_config_utf8/chinese";
inline constexpr const char* kCSetConfigChinese = "vve_set_config/chinese";

// The floors: try-first, parsing the command as the library does.
inline constexpr const char* kFloorGetVer = "floor/GetVer";
inline constexpr const char* kFloorAscii = "floor/GetConfig/ascii";
inline constexpr const char* kFloorUserState = "floor/UserState/1023B";
inline constexpr const char* kFloorReadAscii = "floor/read/GetConfig/ascii";
inline constexpr const char* kFloorSetVer = "floor/SetVer";
inline constexpr const char* kFloorSetVerJournal = "floor/SetVer+journal";
inline constexpr const char* kFloorSetUserStateJournal = "floor/SetUserState/1023B+journal";
inline constexpr const char* kFloorSetOpenChargeSongJournal = "floor/SetOpenChargeSong+journal";
inline constexpr const char* kFloorSetConfigJournal = "floor/SetConfig/ascii+journal";
// The same floors inside a guard of two sequentially consistent
// read-modify-writes (rmw_guard.h), named by RmwGuarded.
inline constexpr std::string_view kFloorPrefix = "floor/";
inline constexpr std::string_view kRmwGuardPrefix = "floor+rmw-guard/";
inline bool IsFloor(std::string_view name) { return name.substr(0, kFloorPrefix.size()) == kFloorPrefix; }
// The twin of the floor `floor_name` inside the guard.
inline std::string RmwGuarded(std::string_view floor_name) {
  return std::string(kRmwGuardPrefix) + std::string(floor_name.substr(kFloorPrefix.size()));
}
// References, not floors: the clock read first, and iconv for GB18030.
inline constexpr const char* kTimedFloorAscii = "timed-floor/GetConfig/ascii";
inline constexpr const char* kIconvFloorGb18030 = "iconv-floor/GetConfig/gb18030";

inline constexpr const char* kPeerRead = "peer/read/ascii";
inline constexpr const char* kPeerPublish = "peer/publish/ascii";

}  // namespace VuVezodEduVer::bench::names

#endif  // VUVEZODEDUVER_BENCH_BENCHMARK_NAMES_H_
