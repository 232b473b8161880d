// The exported functions, on the process-wide instance over the native
// platform. The instance is built by static initialisation when the library
// loads and never releases the shared objects on unload.
#include "VuVezodEduVer.h"

#include "library/share_mem.h"
#include "publish/setters.h"

namespace VuVezodEduVer {

namespace {

Instance process_instance(platform::NativePlatform());

}  // namespace

int InitShareMem() { return InitShareMem(process_instance); }

void ExitShareMem() { ExitShareMem(process_instance); }

int SetVer(const std::string& text) { return SetVer(process_instance, text); }

int SetUserState(const std::string& text) {
  return SetUserState(process_instance, text);
}

int SetOpenChargeSong(int on) { return SetOpenChargeSong(process_instance, on); }

int SetConfig(const std::string& section, const std::string& key,
              const std::string& value) {
  return SetConfig(process_instance, section, key, value);
}

std::uint32_t GetDataByCmd(const WideText& command, WideText& answer) {
  return GetDataByCmd(process_instance, command, answer);
}

}  // namespace VuVezodEduVer
