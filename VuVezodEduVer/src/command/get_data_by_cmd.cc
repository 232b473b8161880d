#include "command/get_data_by_cmd.h"

#include <shared_mutex>

#include "segment/segment_lock.h"

namespace VuVezodEduVer {

std::uint32_t GetDataByCmd(Instance& instance, const WideText& command,
                           WideText& answer) {
  std::shared_lock guard(instance.guard);
  const platform::Handle mutex = instance.state.mutex;
  if (mutex == nullptr) return kNotAnswered;
  SegmentLock lock(instance.platform, mutex);
  if (!lock.acquired()) return kNotAnswered;

  // Everything below runs under the lock. `command` may be the same object
  // as `answer`: it is read in full before `answer` is assigned.
  const WideView whole(command);
  const std::size_t question = whole.find(WideChar('?'));
  WideView name = whole.substr(0, question);
  name = name.substr(0, name.find(WideChar(0)));

  const auto entry = instance.commands.find(name);
  if (entry == instance.commands.end()) return kNotAnswered;

  ParamMap params;
  if (question != WideView::npos) ParseParams(whole.substr(question + 1), params);

  std::string narrow;
  std::uint32_t result = kNotAnswered;
  if (entry->second.handler == nullptr) {
    result = entry->second.code;
  } else if (entry->second.handler(*instance.state.view, params, narrow) != 0) {
    result = entry->second.code;
  }

  WideText converted = NarrowToWide(
      instance.platform, narrow,
      SharedCodePage(instance.platform, instance.code_page));
  answer = std::move(converted);
  return result;
}

}  // namespace VuVezodEduVer
