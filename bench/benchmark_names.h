// The names of the call benchmarks, as registered and as the table finds
// their figures.
#ifndef VUVEZODEDUVER_BENCH_BENCHMARK_NAMES_H_
#define VUVEZODEDUVER_BENCH_BENCHMARK_NAMES_H_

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
inline constexpr const char* kCGetConfigAscii = "vve_get_data_by_cmd/GetConfig/ascii";
inline constexpr const char* kUtf8GetConfigAscii = "vve_query_utf8/GetConfig/ascii";
inline constexpr const char* kSetConfigLiterals = "SetConfig/literals";

inline constexpr const char* kFloorGetVer = "floor/GetVer";
inline constexpr const char* kFloorAscii = "floor/GetConfig/ascii";
inline constexpr const char* kTimedFloorAscii = "timed-floor/GetConfig/ascii";
inline constexpr const char* kFloorGb18030 = "floor/GetConfig/gb18030";
inline constexpr const char* kFloorUserState = "floor/UserState/1023B";
inline constexpr const char* kFloorSetVer = "floor/SetVer";
inline constexpr const char* kFloorSetVerJournal = "floor/SetVer+journal";
inline constexpr const char* kFloorSetUserState = "floor/SetUserState/1023B";
inline constexpr const char* kFloorSetOpenChargeSong = "floor/SetOpenChargeSong";
inline constexpr const char* kFloorSetConfig = "floor/SetConfig/ascii";

inline constexpr const char* kPeerRead = "peer/read/ascii";
inline constexpr const char* kPeerPublish = "peer/publish/ascii";

}  // namespace VuVezodEduVer::bench::names

#endif  // VUVEZODEDUVER_BENCH_BENCHMARK_NAMES_H_
