#include "command/get_data_by_cmd.h"

#include <algorithm>
#include <cstddef>
#include <memory_resource>
#include <shared_mutex>

#include "segment/segment_lock.h"

namespace VuVezodEduVer {

namespace {

class WideTextAnswer final : public AnswerTarget {
 public:
  explicit WideTextAnswer(WideText& out) : out_(out) {}
  std::uint32_t Deliver(platform::Platform& platform, int code_page,
                        std::string_view narrow, std::uint32_t result) override {
    NarrowToWide(platform, narrow, code_page, out_);
    return result;
  }

 private:
  WideText& out_;
};

}  // namespace

std::uint32_t GetDataByCmd(SegmentAccess& access, const CommandTable& commands,
                           CodePageCache& code_page, WideView command,
                           AnswerTarget& answer) {
  std::shared_lock guard(access.guard);
  const platform::Handle mutex = access.state.mutex;
  if (mutex == nullptr) return kNotAnswered;
  SegmentLock lock(access.platform, mutex);
  if (!lock.acquired()) return kNotAnswered;

  // Everything below runs under the lock. `command` may be the answer's own
  // storage: it is read in full before the answer is delivered.
  // The name runs to the first "?" (searched over the whole string) and
  // ends early at a NUL; the parameters follow that "?".
  const WideView whole = command;
  std::size_t question = 0, name_end = WideView::npos;
  for (; question < whole.size() && whole[question] != WideChar('?'); ++question) {
    if (whole[question] == WideChar(0) && name_end == WideView::npos) name_end = question;
  }
  const WideView name = whole.substr(0, std::min(question, name_end));

  const auto entry = commands.find(name);
  if (entry == commands.end()) return kNotAnswered;

  std::byte arena_storage[1024];
  std::pmr::monotonic_buffer_resource arena(arena_storage, sizeof arena_storage);
  ParamMap params(&arena);
  if (question < whole.size()) ParseParams(whole.substr(question + 1), params);

  std::string_view narrow;
  std::uint32_t result = kNotAnswered;
  if (entry->second.handler == nullptr) {
    result = entry->second.code;
  } else if (entry->second.handler(*access.state.view, params, narrow) != 0) {
    result = entry->second.code;
  }

  // From here on `command` is not read again.
  return answer.Deliver(access.platform, SharedCodePage(access.platform, code_page),
                        narrow, result);
}

std::uint32_t GetDataByCmd(SegmentAccess& access, const CommandTable& commands,
                           CodePageCache& code_page, const WideText& command,
                           WideText& answer) {
  WideTextAnswer target(answer);
  return GetDataByCmd(access, commands, code_page, WideView(command), target);
}

}  // namespace VuVezodEduVer
