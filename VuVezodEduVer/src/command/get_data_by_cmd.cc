#include "command/get_data_by_cmd.h"

#include "command/fetch.h"
#include "command/text_conversion.h"

namespace VuVezodEduVer {

std::uint32_t GetDataByCmd(Instance& access, const WideText& command, WideText& answer) {
  const FetchedAnswer fetched = FetchAnswer(access, command);
  // `command` is not read again: it may be `answer`. A text that cannot be
  // decoded is not answered, rather than answered empty.
  if (fetched.known &&
      !DecodeText(access.codec, fetched.text(), fetched.code_page, answer)) {
    return VVE_NOT_ANSWERED;
  }
  return fetched.code;
}

}  // namespace VuVezodEduVer
