// VuVezodEduVer for C++ programs built with any compiler and any standard
// library: a header-only layer over the C interface (VuVezodEduVer_c.h), so
// that nothing of this header's types crosses into the library. Texts are
// UTF-8 (std::string_view) or UTF-16 (std::u16string_view; on Windows also
// std::wstring_view). C++17.
//
//   vve::Session session;                       // throws vve::Error
//   session.set_version("2.4.1");
//   vve::Answer a = session.query("GetVer");    // a.code == VVE_ANSWERED
//
// A Session is one counted hold (vve_acquire): sessions of one process, in
// any of its modules, share the segment, and the last one to end gives it
// back. Calls allocate only the text of the answer they return.
#ifndef VUVEZODEDUVER_VVE_HPP_
#define VUVEZODEDUVER_VVE_HPP_

// MSVC keeps __cplusplus at 199711L unless /Zc:__cplusplus; _MSVC_LANG holds
// the standard in use.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#error "vve.hpp needs C++17 or later (g++/clang++ -std=c++17, MSVC /std:c++17)"
#else

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "VuVezodEduVer_c.h"

namespace vve {

// A failed initialisation: what() is vve_last_failure's text.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A query's result (VVE_ANSWERED, ...) and its answer as UTF-8.
struct Answer {
  std::uint32_t code = VVE_NOT_ANSWERED;
  std::string text;
};

// The same with the answer as UTF-16.
struct WideAnswer {
  std::uint32_t code = VVE_NOT_ANSWERED;
  std::u16string text;
};

// The loaded library's version (VVE_VERSION's form).
inline std::uint32_t library_version() noexcept { return vve_version(); }

// Whether this process's segment is still the one that other processes find
// (vve_segment_status): removed when an object or the object directory was
// removed from under the process (POSIX); not initialised while no Session
// of the process holds it. On Windows a held segment is always linked.
enum class SegmentStatus : int {
  linked = VVE_SEGMENT_LINKED,
  removed = VVE_SEGMENT_REMOVED,
  not_initialised = VVE_SEGMENT_NOT_INITIALISED,
};
inline SegmentStatus segment_status() noexcept {
  return static_cast<SegmentStatus>(vve_segment_status());
}

class Session {
 public:
  // Takes a hold on the segment; throws Error when initialisation fails.
  Session() {
    if (vve_acquire() != 1) throw Error(LastFailure());
  }
  ~Session() {
    if (held_) vve_release();
  }
  Session(Session&& other) noexcept : held_(other.held_) { other.held_ = false; }
  Session& operator=(Session&& other) noexcept {
    if (this != &other) {
      if (held_) vve_release();
      held_ = other.held_;
      other.held_ = false;
    }
    return *this;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The setters, over UTF-8; true when stored (or, for set_config, accepted).
  bool set_version(std::string_view utf8) const {
    return vve_set_ver_utf8(utf8.data(), utf8.size()) == 1;
  }
  bool set_user_state(std::string_view utf8) const {
    return vve_set_user_state_utf8(utf8.data(), utf8.size()) == 1;
  }
  bool set_config(std::string_view section, std::string_view key,
                  std::string_view value) const {
    return vve_set_config_utf8(section.data(), section.size(), key.data(), key.size(),
                               value.data(), value.size()) == 1;
  }
  bool set_charge_song(bool on) const { return vve_set_open_charge_song(on ? 1 : 0) == 1; }

  // Answers a command "Name" or "Name?a=b&c=d".
  Answer query(std::string_view utf8) const {
    char buffer[VVE_ANSWER_UTF8_MAX];
    std::size_t length = 0;
    const std::uint32_t code =
        vve_query_utf8(utf8.data(), utf8.size(), buffer, sizeof buffer, &length);
    return Answer{code, std::string(buffer, length)};
  }
  WideAnswer query(std::u16string_view utf16) const {
    return Wide(reinterpret_cast<const std::uint16_t*>(utf16.data()), utf16.size());
  }
#if defined(_WIN32)
  // wchar_t holds UTF-16 code units on Windows.
  WideAnswer query(std::wstring_view utf16) const {
    static_assert(sizeof(wchar_t) == sizeof(std::uint16_t), "UTF-16 wchar_t");
    return Wide(reinterpret_cast<const std::uint16_t*>(utf16.data()), utf16.size());
  }
#endif

  // True when this process's initialisation created the segment: no
  // process held it, so nobody has published yet.
  bool was_new() const { return vve_segment_was_new() == 1; }

  // A number that differs whenever the values may have changed
  // (vve_generation; docs/changes.md).
  std::uint64_t generation() const { return vve_generation(); }

  // Waits at most `timeout` (clamped to 0 ..  2^32 - 1 ms) until the
  // generation differs from `generation`, which becomes the current one
  // either way; true on a change. False too when another thread's
  // ExitShareMem ends the wait, leaving `generation` as it was.
  bool wait_for_change(std::chrono::milliseconds timeout, std::uint64_t& generation) const {
    const auto most = std::numeric_limits<std::uint32_t>::max();
    const auto ms = timeout.count();
    const std::uint32_t clamped =
        ms <= 0 ? 0u : static_cast<std::uint64_t>(ms) >= most ? most : static_cast<std::uint32_t>(ms);
    return vve_wait_for_change(&generation, clamped) == 1;
  }

 private:
  static std::string LastFailure() {
    char text[512];
    if (vve_last_failure(text, sizeof text) == 0) return "VuVezodEduVer: initialisation failed";
    return std::string(text);
  }

  static WideAnswer Wide(const std::uint16_t* command, std::size_t length) {
    std::uint16_t buffer[VVE_ANSWER_MAX];
    std::size_t answer_length = 0;
    const std::uint32_t code =
        vve_get_data_by_cmd(command, length, buffer, VVE_ANSWER_MAX, &answer_length);
    return WideAnswer{code, std::u16string(buffer, buffer + answer_length)};
  }

  bool held_ = true;
};

}  // namespace vve

#endif  // C++17
#endif  // VUVEZODEDUVER_VVE_HPP_
