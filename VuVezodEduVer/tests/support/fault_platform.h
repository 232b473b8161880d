// A platform for tests: named objects live in this process's memory (so
// tests using it can run in parallel and never meet the machine's real
// objects), and any call can be made to fail. Several Instances on one
// FaultPlatform behave like processes sharing the named objects; threads
// stand in for their concurrent callers. Text formatting is the native
// platform's, and its codec() converts with the native codec, unless a fault
// is set for them.
#ifndef VUVEZODEDUVER_PLATFORM_FAULT_PLATFORM_H_
#define VUVEZODEDUVER_PLATFORM_FAULT_PLATFORM_H_

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/code_page_codec.h"
#include "platform/platform.h"

namespace VuVezodEduVer::platform {

class FaultPlatform final : public Platform {
 public:
  enum class Op {
    kCreateMapping,
    kMapView,
    kCreateMutex,
    kWait,
    kProbeCodePage,
    kDecode,
    kEncode,
  };
  // The errors MapView reports for an object smaller than asked for, and
  // for a mapping that has its one view already.
  static constexpr ErrorCode kViewTooSmall = 24;
  static constexpr ErrorCode kMappedAlready = 16;

  FaultPlatform();
  ~FaultPlatform() override;

  // The `nth` call of `op` from now on (1: the next one) fails with `error`
  // (a probe as kFailed); when `persistent`, every call after it fails too.
  void FailCall(Op op, int nth, ErrorCode error, bool persistent = false);
  // The same for the codec's probe, with the outcome it reports.
  void FailProbe(CodePageProbe::Outcome outcome, int nth, ErrorCode error,
                 bool persistent = false);
  // The `nth` wait from now on ends with `outcome`. kAbandoned really takes
  // the mutex (the caller must release it); kTimeout and kFailed take
  // nothing and return at once.
  void ForceWait(WaitOutcome outcome, int nth = 1, bool persistent = false);
  // Runs `hook` once, right after the next call of `op` has done its work.
  void RunAfter(Op op, std::function<void()> hook);
  void ClearFaults();

  int calls(Op op) const;
  std::vector<WideText> debug_output() const;
  // Whether mutexes keep a rollback journal, as on POSIX (the default), or
  // none, as on Windows. Applies to mutexes made after the call.
  void KeepJournals(bool keep);
  // Objects and views not yet destroyed.
  int open_objects() const;
  int mapped_views() const;
  // The bytes of the named mapping, or nullptr when it does not exist.
  unsigned char* MappingBytes(const WideChar* name);

  Opened<Mapping> CreateNamedMapping(const WideChar* name, std::uint32_t size) override;
  Opened<Mutex> CreateNamedMutex(const WideChar* name, const Mapping* beside) override;
  void DebugOutput(const WideChar* text) override;

  // The codec that goes with this platform: its calls are counted and fail
  // as kProbeCodePage, kDecode and kEncode are set to.
  CodePageCodec& codec() { return codec_; }

  struct MappingObject;
  struct MutexObject;

 private:
  struct Fault {
    int countdown = 0;  // calls left before it fires; 0 = none set
    ErrorCode error = 0;
    WaitOutcome outcome = WaitOutcome::kFailed;
    CodePageProbe::Outcome probe = CodePageProbe::kFailed;
    bool persistent = false;
    bool firing = false;
  };
  class FakeMapping;
  class FakeMutex;
  class FaultCodec final : public CodePageCodec {
   public:
    explicit FaultCodec(FaultPlatform& owner) : owner_(owner) {}
    CodePageProbe Probe(int code_page) override;
    std::size_t Decode(int code_page, std::string_view text, WideChar* out,
                       std::size_t capacity) override;
    EncodeResult Encode(int code_page, std::string_view utf8, char* out,
                        std::size_t capacity) override;

   private:
    FaultPlatform& owner_;
  };

  // Counts the call and tells whether a fault fires for it.
  bool Fires(Op op, Fault& fired);
  void After(Op op);

  mutable std::mutex mutex_;
  std::map<Op, int> calls_;
  std::map<Op, Fault> faults_;
  std::map<Op, std::function<void()>> hooks_;
  std::map<WideText, std::weak_ptr<MappingObject>> mappings_;
  std::map<WideText, std::weak_ptr<MutexObject>> mutexes_;
  int open_objects_ = 0;
  int mapped_views_ = 0;
  std::vector<WideText> debug_output_;
  bool keep_journals_ = true;
  FaultCodec codec_{*this};
};

}  // namespace VuVezodEduVer::platform

#endif  // VUVEZODEDUVER_PLATFORM_FAULT_PLATFORM_H_
