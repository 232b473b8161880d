#include "command/get_data_by_cmd.h"

#include <cstring>
#include <shared_mutex>
#include <string_view>

#include "command/command_params.h"
#include "common/code_unit_scan.h"
#include "common/text_length.h"
#include "segment/segment_lock.h"

namespace VuVezodEduVer {

namespace {

constexpr std::size_t kLongestAnswer = sizeof(SharedSegment::userState);

// The name runs to the first "?" (searched over the whole command) and ends
// early at a NUL; the parameters follow that "?".
struct SplitCommand {
  WideView name;
  WideView params;
};

SplitCommand Split(WideView command) {
  constexpr WideChar kQuestion = '?';
  const WideChar* const begin = command.data();
  const WideChar* const end = begin + command.size();
  const WideChar* const stop = FindFirstOf<kQuestion, 0>(begin, end);
  const WideChar* question = stop;
  if (stop != end && *stop == 0) question = FindFirstOf<kQuestion>(stop + 1, end);
  SplitCommand split{WideView(begin, static_cast<std::size_t>(stop - begin)), WideView()};
  if (question != end) {
    split.params = WideView(question + 1, static_cast<std::size_t>(end - question - 1));
  }
  return split;
}

// Copies the text of a field (its bytes before the first zero, at most
// `width`) to `out`, which has room for `width` bytes, and returns its
// length: eight bytes at a time while the field has eight more, so the
// lock is held for a few word moves. Bytes after the text may be written.
std::size_t CopyText(const char* field, std::size_t width, char* out) {
  std::size_t n = 0;
  for (; n + 8 <= width; n += 8) {
    std::uint64_t word;
    std::memcpy(&word, field + n, sizeof word);
    std::memcpy(out + n, &word, sizeof word);
    if (const std::uint64_t zeros = ZeroByteFlags(word)) return n + FirstZeroByte(zeros);
  }
  for (; n < width && field[n] != '\0'; ++n) out[n] = field[n];
  return n;
}

// What a command gives, copied out of the segment under the lock.
struct Fetched {
  bool known = false;  // the name is known and the lock was had
  std::uint32_t code = kNotAnswered;
  int code_page = 0;
  std::size_t size = 0;
  char bytes[kLongestAnswer];

  std::string_view text() const { return std::string_view(bytes, size); }
};

// The caller holds the in-process guard.
void Fetch(SegmentAccess& access, const CommandTable& commands, CodePageCache& code_page,
           WideView command, Fetched& fetched) {
  const platform::Handle mutex = access.state.mutex;
  if (mutex == nullptr) return;
  const SplitCommand split = Split(command);
  const CommandEntry* const entry = commands.Find(split.name);
  if (entry == nullptr) return;
  TextField field{};
  const bool answered =
      entry->handler != nullptr &&
      entry->handler(split.params.empty() ? CommandParams() : ParseCommandParams(split.params),
                     field) != 0;

  SegmentLock lock(access.platform, access.state);
  if (!lock.acquired()) return;
  fetched.known = true;
  if (answered) {
    // A field's last byte is where every text the library stores has its
    // terminating zero, so a field that a foreign writer left without one is
    // read up to that byte and no further: no answer is longer than the
    // widest text a setter stores.
    const char* const text = reinterpret_cast<const char*>(access.state.view) + field.offset;
    fetched.size = CopyText(text, field.width - 1, fetched.bytes);
  }
  if (answered || entry->handler == nullptr) fetched.code = entry->code;
  fetched.code_page = SharedCodePage(access.platform, code_page);
}

}  // namespace

std::uint32_t GetDataByCmd(SegmentAccess& access, const CommandTable& commands,
                           CodePageCache& code_page, const WideText& command,
                           WideText& answer) {
  std::shared_lock guard(access.guard, std::try_to_lock);
  if (!guard.owns_lock()) return kNotAnswered;
  Fetched fetched;
  Fetch(access, commands, code_page, command, fetched);
  // `command` is not read again: it may be `answer`.
  if (fetched.known) {
    DecodeText(access.platform, fetched.text(), fetched.code_page, answer);
  }
  return fetched.code;
}

std::uint32_t GetDataByCmd(SegmentAccess& access, const CommandTable& commands,
                           CodePageCache& code_page, WideView command,
                           AnswerTarget& answer) {
  std::shared_lock guard(access.guard, std::try_to_lock);
  if (!guard.owns_lock()) return kNotAnswered;
  Fetched fetched;
  Fetch(access, commands, code_page, command, fetched);
  if (!fetched.known) return fetched.code;
  return answer.Deliver(access.platform, fetched.code_page, fetched.text(), fetched.code);
}

}  // namespace VuVezodEduVer
