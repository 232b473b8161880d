// The C interface's calls on a given instance: the exported C functions
// (c_exports.cc) run them on the process's instance, tests on their own.
// Each runs the same core call as its C++ counterpart, over bytes, lengths
// and caller-provided buffers, and turns every failure inside, exceptions
// included, into its documented result.
#ifndef VUVEZODEDUVER_LIBRARY_C_INTERFACE_H_
#define VUVEZODEDUVER_LIBRARY_C_INTERFACE_H_

#include <cstddef>
#include <cstdint>

#include "segment/instance.h"

namespace VuVezodEduVer::c_interface {

int InitShareMem(Instance& instance) noexcept;
void ExitShareMem(Instance& instance) noexcept;
int SetVer(Instance& instance, const char* bytes, std::size_t length) noexcept;
int SetUserState(Instance& instance, const char* bytes, std::size_t length) noexcept;
int SetOpenChargeSong(Instance& instance, int on) noexcept;
int SetConfig(Instance& instance, const char* section, std::size_t section_length,
              const char* key, std::size_t key_length, const char* value,
              std::size_t value_length) noexcept;
std::uint32_t GetDataByCmd(Instance& instance, const std::uint16_t* command,
                           std::size_t command_length, std::uint16_t* answer,
                           std::size_t answer_capacity,
                           std::size_t* answer_length) noexcept;
std::size_t LastFailure(Instance& instance, char* text, std::size_t capacity) noexcept;
int SetVerUtf8(Instance& instance, const char* utf8, std::size_t length) noexcept;
int SetUserStateUtf8(Instance& instance, const char* utf8, std::size_t length) noexcept;
int SetConfigUtf8(Instance& instance, const char* section, std::size_t section_length,
                  const char* key, std::size_t key_length, const char* value,
                  std::size_t value_length) noexcept;
std::uint32_t QueryUtf8(Instance& instance, const char* command, std::size_t command_length,
                        char* answer, std::size_t answer_capacity,
                        std::size_t* answer_length) noexcept;
int Acquire(Instance& instance) noexcept;
void Release(Instance& instance) noexcept;
int SegmentWasNew(Instance& instance) noexcept;
int SegmentStatus(Instance& instance) noexcept;
std::uint64_t Generation(Instance& instance) noexcept;
int WaitForChange(Instance& instance, std::uint64_t* generation, std::uint32_t timeout_ms) noexcept;
int ReadRecord(Instance& instance, void* out, std::size_t size) noexcept;
std::uint32_t ObjectDirectory(Instance& instance, char* path, std::size_t path_capacity,
                              char* reason, std::size_t reason_capacity) noexcept;
int LastFailureStep(Instance& instance, std::uint32_t* code) noexcept;
int CodePage(Instance& instance) noexcept;

}  // namespace VuVezodEduVer::c_interface

#endif  // VUVEZODEDUVER_LIBRARY_C_INTERFACE_H_
