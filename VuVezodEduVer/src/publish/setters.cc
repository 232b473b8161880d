#include "publish/setters.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "common/text_helpers.h"
#include "segment/config_match.h"
#include "segment/field_journal.h"
#include "segment/segment_lock.h"

namespace VuVezodEduVer {

namespace {

// What a write under the lock works on: the record, the mutex's journal
// (nullptr where the platform keeps none), and the change board that every
// store counts itself on.
struct Target {
  SharedSegment& segment;
  platform::RollbackJournal* journal;
  ChangeBoard* changes;
};

// Runs `write` on the segment under the segment lock; 0 when the library is
// not ready or the lock stays busy for 500 ms, else what `write` returns.
template <typename Write>
int UnderLock(Instance& access, Write write) {
  const CallScope call(access.guard);
  if (!call.entered() || call.state().mutex == nullptr) return 0;
  int result;
  {
    SegmentLock lock(call.state());
    if (!lock.acquired()) return 0;
    result = write(Target{*call.state().view, call.state().journal, call.state().changes.board});
  }
  // Waiters are woken once the lock is given back: they read at once.
  if (call.state().changes.board->waiters.load() != 0) {
    WakeWaiters(call.state().changes);
  }
  return result;
}

// The text up to the first zero byte, as the copies and the section/key
// comparisons see it.
std::string_view Text(std::string_view s) {
  return std::string_view(s.data(), TextLength(s.data(), s.size()));
}

// What a text field keeps of `text`: the text up to its first zero byte,
// cut to all but the field's last byte. Found before the lock is taken.
std::string_view Kept(std::string_view text, std::size_t width) {
  return Text(text.substr(0, width - 1));
}

// Under the lock: the kept text, then zeros to the end of the field at
// `offset`, the whole field journaled first. `Width` is the field's width as
// a type, std::integral_constant<std::uint32_t, N>, for copies of constant
// width, or std::uint32_t.
template <typename Width>
inline void StoreText(const Target& target, std::uint32_t offset, Width width,
                      std::string_view kept) {
  const JournaledChange change(target.journal, target.segment, offset, width);
  char* field = FieldBytes(target.segment, offset);
  // An empty text may have no storage at all (a null pointer from C).
  if (!kept.empty()) std::memcpy(field, kept.data(), kept.size());
  std::memset(field + kept.size(), 0, width - kept.size());
  CountChange(target.changes);
}

// Every text row of the configuration table is as wide as the longest value,
// so that its store is made with a constant width.
static_assert([] {
  for (const ConfigField& row : kConfigFields) {
    if (row.rule == ConfigRule::kTextCopy && row.field->size != kConfigValueLimit) return false;
  }
  return true;
}());

template <std::uint32_t width>
constexpr std::integral_constant<std::uint32_t, width> kWidth{};

// StoreText for the long user state, reached through a pointer that no
// compiler can see through, so that its width is a value it cannot know and
// the 1,024 bytes are copied by the C library's routines: faster here than
// the string instructions that a compiler may put in place of a copy of
// constant width.
void (*const volatile store_long_text)(const Target&, std::uint32_t, std::uint32_t,
                                       std::string_view) = &StoreText<std::uint32_t>;

// A flag word and the short text field after it, changed together.
constexpr std::uint32_t kFlagAndSwitch = 8;
static_assert(offsetof(SharedSegment, chargeSong) ==
              offsetof(SharedSegment, chargeSongSet) + 4);
static_assert(offsetof(SharedSegment, openImage) == offsetof(SharedSegment, openImageSet) + 4);
static_assert(sizeof(SharedSegment::chargeSong) == 4 && sizeof(SharedSegment::openImage) == 4);

}  // namespace

int SetVer(Instance& access, std::string_view text) {
  // Longer texts are cut at 127 bytes.
  const std::string_view kept = Kept(text, sizeof(SharedSegment::version));
  return UnderLock(access, [&](const Target& target) {
    StoreText(target, offsetof(SharedSegment, version), kWidth<sizeof(SharedSegment::version)>,
              kept);
    return 1;
  });
}

int SetUserState(Instance& access, std::string_view text) {
  const std::string_view kept = Kept(text, sizeof(SharedSegment::userState));
  return UnderLock(access, [&](const Target& target) {
    if (text.size() >= kUserStateLimit) return 0;
    store_long_text(target, offsetof(SharedSegment, userState), sizeof(SharedSegment::userState),
                    kept);
    return 1;
  });
}

int SetOpenChargeSong(Instance& access, int on) {
  return UnderLock(access, [&](const Target& target) {
    SharedSegment& segment = target.segment;
    const JournaledChange change(target.journal, segment, offsetof(SharedSegment, chargeSongSet),
                                 kFlagAndSwitch);
    segment.chargeSongSet = 1;
    segment.chargeSong[1] = '\0';
    segment.chargeSong[0] = on != 0 ? '1' : '0';
    CountChange(target.changes);
    return 1;
  });
}

int SetConfig(Instance& access, std::string_view section, std::string_view key,
              std::string_view value) {
  // Refused before the lock is requested, so a busy lock never delays it;
  // the field is found before it too, so that the lock is held only for
  // the store.
  if (value.size() >= kConfigValueLimit) return 0;
  // The pair is seen up to the first zero byte of each text. The literals of
  // the table hold no zero byte, so strings that match a row whole are their
  // own texts: they are measured only when they match nothing as they are.
  const ConfigField* field = MatchConfigField(section, key);
  if (field == nullptr) field = MatchConfigField(Text(section), Text(key));
  const std::string_view kept = field != nullptr ? Kept(value, field->field->size) : value;
  return UnderLock(access, [&](const Target& target) {
    if (field == nullptr) return 1;  // a pair that addresses no field is accepted and ignored
    switch (field->rule) {
      case ConfigRule::kTextCopy:
        StoreText(target, field->field->offset, kWidth<kConfigValueLimit>, kept);
        break;
      case ConfigRule::kImageSwitch:
        if (!value.empty()) {
          SharedSegment& segment = target.segment;
          char* bytes = FieldBytes(segment, field->field->offset);
          const JournaledChange change(target.journal, segment,
                                       offsetof(SharedSegment, openImageSet), kFlagAndSwitch);
          segment.openImageSet = 1;
          bytes[0] = value[0];
          bytes[1] = '\0';
          CountChange(target.changes);
        }
        break;
    }
    return 1;
  });
}

}  // namespace VuVezodEduVer
