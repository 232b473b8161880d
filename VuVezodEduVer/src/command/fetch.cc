#include "command/fetch.h"

#include <cstring>

#include "command/command_params.h"
#include "command/command_split.h"
#include "command/command_table.h"
#include "common/text_helpers.h"
#include "segment/config_match.h"
#include "segment/segment_lock.h"

namespace VuVezodEduVer {

namespace {

// The field that answers `entry` with these parameters, or nullptr.
template <typename Char>
const RecordField* AnsweringField(const CommandEntry& entry, std::basic_string_view<Char> params) {
  switch (entry.by) {
    case AnsweredBy::kField:
      return entry.field;
    case AnsweredBy::kSectionAndKey: {
      const auto read = ParseCommandParams(params);
      const ConfigField* row = MatchConfigField(read.section, read.key);
      return row != nullptr ? row->field : nullptr;
    }
    case AnsweredBy::kCodeAlone:
      break;
  }
  return nullptr;
}

template <typename Char>
FetchedAnswer Fetch(Instance& access, std::basic_string_view<Char> command) {
  FetchedAnswer fetched;
  const CallScope call(access.guard);
  if (!call.entered() || call.state().mutex == nullptr) return fetched;
  const SplitCommand<Char> split = SplitNameAndParams(command);
  const CommandEntry* const entry = FindCommand(split.name);
  if (entry == nullptr) return fetched;
  const RecordField* const field = AnsweringField(*entry, split.params);
  fetched.code_page = access.code_page.load(std::memory_order_relaxed);

  SegmentLock lock(call.state());
  if (!lock.acquired()) return fetched;
  fetched.known = true;
  if (field != nullptr) {
    // A field's last byte is where every text the library stores has its
    // terminating zero, so a field that a foreign writer left without one is
    // read up to that byte and no further.
    const char* const text = FieldBytes(*call.state().view, field->offset);
    fetched.size = TextLength(text, field->size - 1);
    std::memcpy(fetched.bytes, text, fetched.size);
  }
  if (field != nullptr || entry->by == AnsweredBy::kCodeAlone) fetched.code = entry->code;
  return fetched;
}

}  // namespace

FetchedAnswer FetchAnswer(Instance& access, WideView command) {
  return Fetch(access, command);
}

FetchedAnswer FetchAnswer(Instance& access, std::string_view utf8_command) {
  return Fetch(access, utf8_command);
}

int FetchRecord(Instance& access, void* out, std::size_t size) {
  if (out == nullptr || size < VVE_RECORD_SIZE) return 0;
  const CallScope call(access.guard);
  if (!call.entered() || call.state().mutex == nullptr) return 0;
  SegmentLock lock(call.state());
  if (!lock.acquired()) return 0;
  std::memcpy(out, call.state().view, VVE_RECORD_SIZE);
  return 1;
}

}  // namespace VuVezodEduVer
