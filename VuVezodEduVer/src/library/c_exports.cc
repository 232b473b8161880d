// The exported C functions, on the process's instance. On 32-bit Windows
// they are __stdcall; the DLL exports them under their undecorated names
// (VuVezodEduVer.def).
#include "VuVezodEduVer_c.h"

#include "command/fetch.h"
#include "library/c_interface.h"
#include "library/process_instance.h"

namespace ci = VuVezodEduVer::c_interface;
using VuVezodEduVer::ProcessInstance;

// Any decoding of a field's text fits VVE_ANSWER_MAX code units with the
// terminating zero: an answer holds at most kLongestAnswer bytes (a field's
// last byte is never part of it), and no byte decodes to more than one code
// unit (a four-byte sequence to two). As UTF-8 each of those units takes at
// most three bytes (a surrogate pair four for two).
static_assert(VVE_ANSWER_MAX == VuVezodEduVer::kLongestAnswer + 1);
static_assert(VVE_ANSWER_UTF8_MAX == 3 * VuVezodEduVer::kLongestAnswer + 1);

extern "C" {

int VVE_CALL vve_init_share_mem(void) { return ci::InitShareMem(ProcessInstance()); }

void VVE_CALL vve_exit_share_mem(void) { ci::ExitShareMem(ProcessInstance()); }

int VVE_CALL vve_set_ver(const char* bytes, size_t length) {
  return ci::SetVer(ProcessInstance(), bytes, length);
}

int VVE_CALL vve_set_user_state(const char* bytes, size_t length) {
  return ci::SetUserState(ProcessInstance(), bytes, length);
}

int VVE_CALL vve_set_open_charge_song(int on) {
  return ci::SetOpenChargeSong(ProcessInstance(), on);
}

int VVE_CALL vve_set_config(const char* section, size_t section_length, const char* key,
                            size_t key_length, const char* value, size_t value_length) {
  return ci::SetConfig(ProcessInstance(), section, section_length, key, key_length, value,
                       value_length);
}

uint32_t VVE_CALL vve_get_data_by_cmd(const uint16_t* command, size_t command_length,
                                      uint16_t* answer, size_t answer_capacity,
                                      size_t* answer_length) {
  return ci::GetDataByCmd(ProcessInstance(), command, command_length, answer,
                          answer_capacity, answer_length);
}

size_t VVE_CALL vve_last_failure(char* text, size_t capacity) {
  return ci::LastFailure(ProcessInstance(), text, capacity);
}

uint32_t VVE_CALL vve_version(void) { return VVE_VERSION; }

int VVE_CALL vve_set_ver_utf8(const char* utf8, size_t length) {
  return ci::SetVerUtf8(ProcessInstance(), utf8, length);
}

int VVE_CALL vve_set_user_state_utf8(const char* utf8, size_t length) {
  return ci::SetUserStateUtf8(ProcessInstance(), utf8, length);
}

int VVE_CALL vve_set_config_utf8(const char* section, size_t section_length, const char* key,
                                 size_t key_length, const char* value, size_t value_length) {
  return ci::SetConfigUtf8(ProcessInstance(), section, section_length, key, key_length, value,
                           value_length);
}

uint32_t VVE_CALL vve_query_utf8(const char* command, size_t command_length, char* answer,
                                 size_t answer_capacity, size_t* answer_length) {
  return ci::QueryUtf8(ProcessInstance(), command, command_length, answer, answer_capacity,
                       answer_length);
}

int VVE_CALL vve_acquire(void) { return ci::Acquire(ProcessInstance()); }

void VVE_CALL vve_release(void) { ci::Release(ProcessInstance()); }

int VVE_CALL vve_segment_was_new(void) { return ci::SegmentWasNew(ProcessInstance()); }

int VVE_CALL vve_segment_status(void) { return ci::SegmentStatus(ProcessInstance()); }

uint64_t VVE_CALL vve_generation(void) { return ci::Generation(ProcessInstance()); }

int VVE_CALL vve_wait_for_change(uint64_t* generation, uint32_t timeout_ms) {
  return ci::WaitForChange(ProcessInstance(), generation, timeout_ms);
}

int VVE_CALL vve_read_record(void* out, size_t size) {
  return ci::ReadRecord(ProcessInstance(), out, size);
}

uint32_t VVE_CALL vve_object_directory(char* path, size_t path_capacity, char* reason,
                                       size_t reason_capacity) {
  return ci::ObjectDirectory(ProcessInstance(), path, path_capacity, reason, reason_capacity);
}

int VVE_CALL vve_last_failure_step(uint32_t* code) {
  return ci::LastFailureStep(ProcessInstance(), code);
}

int VVE_CALL vve_code_page(void) { return ci::CodePage(ProcessInstance()); }

}  // extern "C"
