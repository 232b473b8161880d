// The exported C++ functions, on the process's instance.
#include "VuVezodEduVer.h"

#include "library/process_instance.h"
#include "command/get_data_by_cmd.h"
#include "library/share_mem.h"
#include "publish/setters.h"

namespace VuVezodEduVer {

int InitShareMem() { return InitShareMem(ProcessInstance()); }

void ExitShareMem() { ExitShareMem(ProcessInstance()); }

int SetVer(const std::string& text) { return SetVer(ProcessInstance(), text); }

int SetUserState(const std::string& text) {
  return SetUserState(ProcessInstance(), text);
}

int SetOpenChargeSong(int on) { return SetOpenChargeSong(ProcessInstance(), on); }

int SetConfig(const std::string& section, const std::string& key,
              const std::string& value) {
  return SetConfig(ProcessInstance(), section, key, value);
}

std::uint32_t GetDataByCmd(const WideText& command, WideText& answer) {
  return GetDataByCmd(ProcessInstance(), command, answer);
}

}  // namespace VuVezodEduVer
