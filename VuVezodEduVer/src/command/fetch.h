// The one way a command reaches the segment. The command is the caller's
// memory, so everything it decides is done before the segment lock is
// taken: the name split off and looked up, the parameters read, the
// answering field chosen. Under the lock only the field's text (at most
// 1023 bytes) is copied into the returned value; each interface decodes it
// after the lock is given back, into its own caller's storage. However long
// the command, the machine-wide lock is held for one short copy.
#ifndef VUVEZODEDUVER_COMMAND_FETCH_H_
#define VUVEZODEDUVER_COMMAND_FETCH_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "command/command_table.h"
#include "command/text_conversion.h"
#include "segment/instance.h"

namespace VuVezodEduVer {

// The longest answer: a field's text never includes its last byte.
inline constexpr std::size_t kLongestAnswer = sizeof(SharedSegment::userState) - 1;

struct FetchedAnswer {
  // Whether the name is known and the lock was had: then the caller's answer
  // is replaced by the decoding of text(), which is empty unless `code` is 1.
  bool known = false;
  std::uint32_t code = VVE_NOT_ANSWERED;
  int code_page = VVE_CODE_PAGE_GB18030;  // what InitShareMem chose
  std::size_t size = 0;
  char bytes[kLongestAnswer];  // text() holds no zero byte

  std::string_view text() const { return std::string_view(bytes, size); }
};

// Answers "Name" or "Name?params" out of the segment: code 3, not known,
// when the library is not ready, the lock stays busy for 500 ms or the name
// is unknown.
FetchedAnswer FetchAnswer(Instance& access, WideView command);

// The same for a command of valid UTF-8, read as its bytes: its special
// characters and every name it can match are ASCII, single bytes that no
// other character's encoding holds, so the answer is that of its UTF-16.
FetchedAnswer FetchAnswer(Instance& access, std::string_view utf8_command);

// Copies the whole record, under the segment lock, into out[0..VVE_RECORD_SIZE):
// a snapshot that no writer tears. 1 copied; 0, nothing written, when `out`
// is null, `size` is less than the record, the library is not ready or the
// lock stays busy for 500 ms.
int FetchRecord(Instance& access, void* out, std::size_t size);

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_COMMAND_FETCH_H_
