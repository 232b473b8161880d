// VuVezodEduVer: a handful of values shared by the processes of one machine
// through one named 1704-byte segment guarded by one named mutex.
//
// Call InitShareMem once before anything else and ExitShareMem after the last
// call. Between the two, any thread may call the setters and GetDataByCmd.
// Every setter and every command with a known name takes the named lock for
// at most 500 ms and fails instead of waiting longer; a command whose name is
// unknown answers 3 at once, without waiting for a busy lock.
//
// These functions pass std::string and std::wstring, so they serve programs
// built with g++ and a compatible libstdc++. Every other caller (C, MSVC, C#,
// Python) uses the same calls through VuVezodEduVer_c.h, and C++ built with
// any compiler through vve.hpp, the header-only layer over it.
#ifndef VUVEZODEDUVER_H_
#define VUVEZODEDUVER_H_

#include <cstdint>
#include <cstring>
#include <string>

#include "VuVezodEduVer_c.h"

#if defined(_WIN32)
#if defined(VUVEZODEDUVER_BUILDING)
// The DLL exports what VuVezodEduVer.def lists, each at its fixed ordinal.
#define VUVEZODEDUVER_API
#else
#define VUVEZODEDUVER_API __declspec(dllimport)
#endif
#else
#define VUVEZODEDUVER_API __attribute__((visibility("default")))
#endif

namespace VuVezodEduVer {

// UTF-16 code units on every platform.
#if defined(_WIN32)
using WideText = std::wstring;
#else
using WideText = std::u16string;
#endif

// Creates or attaches the shared segment and the named mutex. Returns 1 when
// ready; 0 on failure (one debug-trace line says which step failed) and when
// the process is already initialised. After a failure at the view or the
// mutex the process holds what it had obtained, and every InitShareMem
// returns 0 until ExitShareMem; after a failure at the mapping nothing is
// held, and the next call starts again.
VUVEZODEDUVER_API int InitShareMem();

// Gives back the mutex, the view and the mapping; does nothing when none is
// held. The segment lives on while another process holds it. Waits at most
// 1 s for calls in flight on other threads; one still in flight then keeps
// what it uses open and mapped for the life of the process
// (vve_exit_share_mem in VuVezodEduVer_c.h says more).
VUVEZODEDUVER_API void ExitShareMem();

// Stores the first 127 bytes of the text (up to its first zero byte).
// Returns 1, or 0 when not initialised or the lock is busy.
VUVEZODEDUVER_API int SetVer(const std::string& text);

// Stores the text (up to its first zero byte); refuses, with 0, a string of
// 1024 bytes or more, counting every byte.
VUVEZODEDUVER_API int SetUserState(const std::string& text);

// Stores "1" for a non-zero switch, else "0". Returns 1, or 0 on failure.
VUVEZODEDUVER_API int SetOpenChargeSong(int on);

// Stores a configuration value addressed by section and key (letter case of
// A-Z ignored). Refuses, with 0, a value of 128 bytes or more; returns 1 for
// a stored value and for a section/key pair that addresses nothing.
VUVEZODEDUVER_API int SetConfig(const std::string& section,
                                const std::string& key,
                                const std::string& value);

// Answers a command "Name" or "Name?a=b&c=d". Returns 1 (answered), 2 or 4
// (recognised commands that carry no answer), or 3 (not initialised, lock
// busy, unknown name, or not answered). The answer replaces the whole
// out-string whenever the name is known; otherwise the out-string is left as
// it was. The same string may be passed as command and out-string.
VUVEZODEDUVER_API std::uint32_t GetDataByCmd(const WideText& command,
                                             WideText& answer);

// The setters for zero-terminated texts, literals among them: the same calls
// through the C interface, without making a std::string (so without
// allocating for a text longer than the string's own small buffer). A null
// pointer is the empty text. A std::string argument still picks the
// functions above, and a literal picks these: no call is ambiguous.
inline int SetVer(const char* text) {
  return vve_set_ver(text, text == nullptr ? 0 : std::strlen(text));
}
inline int SetUserState(const char* text) {
  return vve_set_user_state(text, text == nullptr ? 0 : std::strlen(text));
}
inline int SetConfig(const char* section, const char* key, const char* value) {
  const auto length = [](const char* text) { return text == nullptr ? 0 : std::strlen(text); };
  return vve_set_config(section, length(section), key, length(key), value, length(value));
}

}  // namespace VuVezodEduVer

#endif  // VUVEZODEDUVER_H_
