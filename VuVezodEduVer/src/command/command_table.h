// The twelve commands as constant rows: the exact name (case included), the
// result of a dispatch, and what answers it. A name is found by its length
// and one comparison of its code units, without building any text.
#ifndef VUVEZODEDUVER_COMMAND_COMMAND_TABLE_H_
#define VUVEZODEDUVER_COMMAND_COMMAND_TABLE_H_

#include <cstdint>
#include <string_view>

#include "VuVezodEduVer_c.h"
#include "common/wide_text.h"
#include "segment/shared_segment.h"

namespace VuVezodEduVer {

// The results of the query call are the C header's VVE_* codes. Codes 2
// and 4 mean nothing beyond being the codes that the table gives the
// commands answered by code alone.

enum class AnsweredBy {
  kCodeAlone,        // no answer: the code, with the empty text
  kField,            // the text of `field`
  kSectionAndKey,    // the text of the configuration row that "section" and "key" name
};

struct CommandEntry {
  const WideChar* name;  // static text
  std::uint32_t code;    // the result when answered
  AnsweredBy by;
  const RecordField* field;  // for kField
};

inline constexpr CommandEntry kCommands[] = {
    {VVE_WIDE("UserState"), VVE_ANSWERED, AnsweredBy::kField, RecordFieldNamed("userState")},
    {VVE_WIDE("GetVer"), VVE_ANSWERED, AnsweredBy::kField, RecordFieldNamed("version")},
    {VVE_WIDE("GetVersion"), VVE_ANSWERED, AnsweredBy::kField, RecordFieldNamed("version")},
    {VVE_WIDE("GetConfig"), VVE_ANSWERED, AnsweredBy::kSectionAndKey, nullptr},
    {VVE_WIDE("OpenChargeSong"), VVE_ANSWERED, AnsweredBy::kField, RecordFieldNamed("chargeSong")},
    {VVE_WIDE("SetCache"), VVE_CACHE_OR_FILE_COMMAND, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("GetCache"), VVE_CACHE_OR_FILE_COMMAND, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("Resize"), VVE_PAGE_EVENT_COMMAND, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("showwindowex"), VVE_PAGE_EVENT_COMMAND, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("domComplete"), VVE_PAGE_EVENT_COMMAND, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("LogRealTime"), VVE_PAGE_EVENT_COMMAND, AnsweredBy::kCodeAlone, nullptr},
    {VVE_WIDE("ReadFile"), VVE_CACHE_OR_FILE_COMMAND, AnsweredBy::kCodeAlone, nullptr},
};

// The row of exactly `name`, or nullptr: UTF-16, or the bytes of a UTF-8
// command (a name of other than ASCII matches no row either way).
const CommandEntry* FindCommand(WideView name);
const CommandEntry* FindCommand(std::string_view name);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_COMMAND_TABLE_H_
