// A peer process for the cross-process tests. It uses the library as an
// application would, and the named objects directly as a process that knows
// only the segment's byte layout would. It reads one command per line on
// standard input and answers each with one line:
//   init | exit                      InitShareMem's result | "ok"
//   failure                          the last failure's text as HEX
//   ver HEX | user HEX | charge N    the setter's result
//   config HEX HEX HEX               SetConfig's result
//   cmd HEX16                        "<code> <answer as HEX16>"
//   raw                              "<created|existed> <1704 bytes as HEX>"
//   hold                             opens the mapping and keeps it open:
//                                    "created" or "existed"
//   lock | unlock                    wait outcome of the named mutex, opened
//                                    beside the mapping as the library
//                                    opens it | "ok"
//   unlock-unwoken                   gives the mutex back and, from then on,
//                                    wakes no waiter of a shared futex, as a
//                                    holder stopped between the two would
//                                    (Linux): "ok" | "unsupported"
//   sleep MS                         "ok" after MS milliseconds
//   gen                              vve_generation's result
//   wait GEN MS                      "<result> <generation>" of
//                                    vve_wait_for_change
//   poke OFFSET HEX                  writes the bytes into the record at
//                                    OFFSET by offset under the mutex, as a
//                                    writer that is not the library:
//                                    "ok" or "failed"
//   limit nofile | limit as          (POSIX) no descriptor free, or an
//                                    address space 64 kB above its use: "ok"
//   unlimit                          (POSIX) the limits as they were: "ok"
//   hide-proc                        (Linux, as root) an empty /proc in a mount
//                                    namespace of its own: "ok"
//   die                              ends at once, releasing nothing
//   quit                             ends normally
// Built as vv_rooted_peer, with the library's code linked in, it takes the
// root of the default object directory from VVE_TEST_OBJECT_ROOT, and:
//   pause-after-mapping              the next init stops once the mapping
//                                    is attached, says "paused" and goes on
//                                    at the next line: "ok"
// Texts travel as hex (HEX16: UTF-16 code units, little-endian).
#if !defined(_WIN32)
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/futex.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstddef>
#endif

#include "VuVezodEduVer.h"
#include "VuVezodEduVer_c.h"
#include "platform/platform.h"
#if defined(VVE_PEER_OBJECT_ROOT)
#include "support/linux/linux_platform.h"
#endif
#include "segment/library_state.h"
#include "segment/segment_objects.h"
#include "segment/shared_segment.h"
#include "support/hex.h"

namespace vv = VuVezodEduVer;
using vv::testing::FromHex;
using vv::testing::HexBytes;
using vv::testing::HexWide;
using vv::testing::WideFromHex;

namespace {

#if defined(VVE_PEER_OBJECT_ROOT)
bool IsTheMapping(const char* name) {
  const vv::WideChar* wide = vv::kMappingName;
  for (; *wide != 0 && *name != '\0'; ++wide, ++name) {
    if (*wide != static_cast<unsigned char>(*name)) return false;
  }
  return *wide == 0 && *name == '\0';
}

void PauseAfterTheMapping(const char* name, vv::platform::ObjectStep step) {
  if (step != vv::platform::ObjectStep::kAttached || !IsTheMapping(name)) return;
  vv::testing::g_object_step_observer = nullptr;
  std::cout << "paused" << std::endl;
  std::string line;
  std::getline(std::cin, line);
}
#endif

const char* OutcomeName(vv::platform::WaitOutcome outcome) {
  switch (outcome) {
    case vv::platform::WaitOutcome::kAcquired: return "acquired";
    case vv::platform::WaitOutcome::kTimeout: return "timeout";
    case vv::platform::WaitOutcome::kAbandoned: return "abandoned";
    case vv::platform::WaitOutcome::kFailed: break;
  }
  return "failed";
}

// The segment's bytes as a foreign process sees them.
std::string RawSegment(vv::platform::Platform& platform) {
  const vv::platform::Opened<vv::platform::Mapping> mapping =
      platform.CreateNamedMapping(vv::kMappingName, VVE_RECORD_SIZE);
  if (mapping.object == nullptr) return "error " + std::to_string(mapping.failure.code);
  const vv::platform::ViewResult view = mapping.object->MapView(VVE_RECORD_SIZE);
  if (view.address == nullptr) return "error " + std::to_string(view.failure.code);
  return std::string(mapping.existed ? "existed " : "created ") +
         HexBytes(view.address, VVE_RECORD_SIZE);
}

// Writes `bytes` at `offset` of the record under the named mutex, through
// objects of its own, announcing nothing.
bool Poke(vv::platform::Platform& platform, std::size_t offset, const std::string& bytes) {
  if (offset + bytes.size() > VVE_RECORD_SIZE) return false;
  const vv::platform::Opened<vv::platform::Mapping> mapping =
      platform.CreateNamedMapping(vv::kMappingName, VVE_RECORD_SIZE);
  if (mapping.object == nullptr) return false;
  const vv::platform::ViewResult view = mapping.object->MapView(VVE_RECORD_SIZE);
  const vv::platform::Opened<vv::platform::Mutex> mutex =
      platform.CreateNamedMutex(vv::kMutexName, mapping.object.get());
  if (view.address == nullptr || mutex.object == nullptr ||
      mutex.object->Wait(5000) != vv::platform::WaitOutcome::kAcquired) {
    return false;
  }
  std::memcpy(static_cast<char*>(view.address) + offset, bytes.data(), bytes.size());
  mutex.object->Release();
  return true;
}
#if !defined(_WIN32)
// The soft limit of `resource` lowered to what leaves nothing to spare, or
// put back; "ok" or why not.
class ResourceLimits {
 public:
  std::string Limit(const std::string& which) {
    const int resource = which == "nofile" ? RLIMIT_NOFILE : RLIMIT_AS;
    struct rlimit limit;
    if (getrlimit(resource, &limit) != 0) return "error";
    saved_.push_back({resource, limit});
    if (resource == RLIMIT_NOFILE) {
      // The lowest free descriptor: every one below it is taken.
      const int free = dup(0);
      if (free < 0) return "error";
      close(free);
      limit.rlim_cur = static_cast<rlim_t>(free);
    } else {
      limit.rlim_cur = static_cast<rlim_t>(VirtualSize() + 64 * 1024);
    }
    return setrlimit(resource, &limit) == 0 ? "ok" : "error";
  }
  std::string Unlimit() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (setrlimit(it->resource, &it->limit) != 0) return "error";
    }
    saved_.clear();
    return "ok";
  }

 private:
  static unsigned long long VirtualSize() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
      if (word == "VmSize:") {
        unsigned long long kilobytes = 0;
        status >> kilobytes;
        return kilobytes * 1024;
      }
    }
    return 0;
  }

  struct Saved {
    int resource;
    struct rlimit limit;
  };
  std::vector<Saved> saved_;
};
#endif

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
// Makes every FUTEX_WAKE of a shared futex by this process do nothing, with
// a seccomp filter: a robust mutex that it gives back is free, and its
// waiters sleep on. Private futexes (the process's own) are not touched.
bool StopWakingWaiters() {
#if defined(__x86_64__)
  constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#else
  constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_futex, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      // The operation's low word (little-endian).
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, FUTEX_WAKE, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      // "Woke none" (glibc ends the process on an error here).
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
#else
bool StopWakingWaiters() { return false; }
#endif
}  // namespace

int main() {
#if defined(VVE_PEER_OBJECT_ROOT)
  // The roots of the default object directory, for tests of its rule.
  if (const char* root = std::getenv("VVE_TEST_OBJECT_ROOT")) {
    vv::testing::g_object_directory_root = root;
  }
#endif
  vv::platform::Platform& platform = vv::platform::NativePlatform();
  vv::SegmentObjects lock(platform);
  std::unique_ptr<vv::platform::Mapping> held;
#if !defined(_WIN32)
  ResourceLimits limits;
#endif
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string op, a, b, c;
    in >> op >> a >> b >> c;
    std::string reply;
    if (op == "init") {
      reply = std::to_string(vv::InitShareMem());
#if defined(VVE_PEER_OBJECT_ROOT)
    } else if (op == "pause-after-mapping") {
      vv::testing::g_object_step_observer = &PauseAfterTheMapping;
      reply = "ok";
#endif
    } else if (op == "failure") {
      char text[512];
      vve_last_failure(text, sizeof text);
      reply = HexBytes(text);
    } else if (op == "exit") {
      vv::ExitShareMem();
      reply = "ok";
    } else if (op == "ver") {
      reply = std::to_string(vv::SetVer(FromHex(a)));
    } else if (op == "user") {
      reply = std::to_string(vv::SetUserState(FromHex(a)));
    } else if (op == "charge") {
      reply = std::to_string(vv::SetOpenChargeSong(std::stoi(a)));
    } else if (op == "config") {
      reply = std::to_string(vv::SetConfig(FromHex(a), FromHex(b), FromHex(c)));
    } else if (op == "cmd") {
      vv::WideText answer;
      const std::uint32_t code = vv::GetDataByCmd(WideFromHex(a), answer);
      reply = std::to_string(code) + " " + HexWide(answer);
    } else if (op == "hold") {
      vv::platform::Opened<vv::platform::Mapping> opened =
          platform.CreateNamedMapping(vv::kMappingName, VVE_RECORD_SIZE);
      reply = opened.object == nullptr ? "error " + std::to_string(opened.failure.code)
                                       : opened.existed ? "existed" : "created";
      if (held == nullptr) held = std::move(opened.object);
    } else if (op == "raw") {
      reply = RawSegment(platform);
    } else if (op == "lock") {
      if (lock.mutex() == nullptr) lock.Open();
      reply = lock.mutex() == nullptr ? "failed" : OutcomeName(lock.mutex()->Wait(5000));
    } else if (op == "unlock") {
      lock.mutex()->Release();
      reply = "ok";
    } else if (op == "gen") {
      reply = std::to_string(vve_generation());
    } else if (op == "wait") {
      std::uint64_t generation = std::stoull(a);
      const int result = vve_wait_for_change(&generation, static_cast<std::uint32_t>(std::stoul(b)));
      reply = std::to_string(result) + " " + std::to_string(generation);
    } else if (op == "poke") {
      reply = Poke(platform, std::stoul(a), FromHex(b)) ? "ok" : "failed";
    } else if (op == "unlock-unwoken") {
      if (StopWakingWaiters()) {
        lock.mutex()->Release();
        reply = "ok";
      } else {
        reply = "unsupported";
      }
    } else if (op == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(a)));
      reply = "ok";
#if !defined(_WIN32)
    } else if (op == "limit") {
      reply = limits.Limit(a);
    } else if (op == "unlimit") {
      reply = limits.Unlimit();
    } else if (op == "hide-proc") {
      // The process's own view of the mounts, with an empty file system
      // over /proc: what a process in a chroot without /proc sees. /proc
      // is made private, not "/", which in a chroot is no mount point; the
      // mount over it then reaches no other namespace.
      struct stat st;
      const bool hidden = stat("/proc/self/ns/pid", &st) != 0 ||
                          (unshare(CLONE_NEWNS) == 0 &&
                           mount(nullptr, "/proc", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           mount("vve-no-proc", "/proc", "tmpfs", 0, nullptr) == 0);
      reply = hidden ? "ok" : "error";
#endif
    } else if (op == "die") {
      std::_Exit(9);
    } else if (op == "quit") {
      break;
    } else {
      reply = "unknown";
    }
    std::cout << reply << std::endl;
  }
  lock.Close();
  held.reset();
  return 0;
}
