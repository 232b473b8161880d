#include "support/fault_platform.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <thread>
#include <utility>

namespace VuVezodEduVer::platform {

struct FaultPlatform::MappingObject {
  explicit MappingObject(std::uint32_t n) : bytes(new unsigned char[n]()), size(n) {}
  std::unique_ptr<unsigned char[]> bytes;
  std::uint32_t size;
};

// A recursive mutex owned by a thread, like a Windows mutex: when its owner
// thread ends while owning it, the next waiter gets it as abandoned.
struct FaultPlatform::MutexObject {
  std::mutex m;
  std::condition_variable freed;
  std::thread::id owner;  // default: nobody
  int depth = 0;
  bool abandoned = false;
  std::unique_ptr<RollbackJournal> journal;  // zero: empty; none when not kept
};

namespace {

using MutexObject = FaultPlatform::MutexObject;

Failure Injected(ErrorCode code) { return MakeFailure(code, "injected fault"); }

// The mutexes the current thread has owned; at thread exit, those it still
// owns become abandoned.
class OwnedByThread {
 public:
  ~OwnedByThread() {
    const std::thread::id me = std::this_thread::get_id();
    for (const auto& weak : owned_) {
      const std::shared_ptr<MutexObject> m = weak.lock();
      if (!m) continue;
      std::lock_guard lock(m->m);
      if (m->owner != me) continue;
      m->owner = std::thread::id();
      m->depth = 0;
      m->abandoned = true;
      m->freed.notify_one();
    }
  }
  void Add(const std::shared_ptr<MutexObject>& m) {
    for (const auto& weak : owned_) {
      if (weak.lock() == m) return;
    }
    owned_.push_back(m);
  }

 private:
  std::vector<std::weak_ptr<MutexObject>> owned_;
};

// Held through a pthread key rather than a thread_local object: with mingw
// the latter's destructor can run after its thread's storage is freed.
OwnedByThread& OwnedByThisThread() {
  static const pthread_key_t key = [] {
    pthread_key_t k;
    pthread_key_create(&k, [](void* p) { delete static_cast<OwnedByThread*>(p); });
    return k;
  }();
  auto* owned = static_cast<OwnedByThread*>(pthread_getspecific(key));
  if (owned == nullptr) {
    owned = new OwnedByThread();
    pthread_setspecific(key, owned);
  }
  return *owned;
}

template <typename Object>
std::shared_ptr<Object> FindOrMake(std::map<WideText, std::weak_ptr<Object>>& objects,
                                   const WideChar* name, bool& existed,
                                   std::function<std::shared_ptr<Object>()> make) {
  std::shared_ptr<Object> object = objects[WideText(name)].lock();
  existed = object != nullptr;
  if (!existed) {
    object = make();
    objects[WideText(name)] = object;
  }
  return object;
}

}  // namespace

FaultPlatform::FaultPlatform() = default;
FaultPlatform::~FaultPlatform() = default;

void FaultPlatform::FailCall(Op op, int nth, ErrorCode error, bool persistent) {
  std::lock_guard lock(mutex_);
  Fault& f = faults_[op];
  f.countdown = nth;
  f.error = error;
  f.probe = CodePageProbe::kFailed;
  f.persistent = persistent;
}

void FaultPlatform::FailProbe(CodePageProbe::Outcome outcome, int nth, ErrorCode error,
                              bool persistent) {
  FailCall(Op::kProbeCodePage, nth, error, persistent);
  std::lock_guard lock(mutex_);
  faults_[Op::kProbeCodePage].probe = outcome;
}

void FaultPlatform::ForceWait(WaitOutcome outcome, int nth, bool persistent) {
  std::lock_guard lock(mutex_);
  Fault& f = faults_[Op::kWait];
  f.countdown = nth;
  f.outcome = outcome;
  f.persistent = persistent;
}

void FaultPlatform::RunAfter(Op op, std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  hooks_[op] = std::move(hook);
}

void FaultPlatform::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  hooks_.clear();
}

int FaultPlatform::calls(Op op) const {
  std::lock_guard lock(mutex_);
  const auto it = calls_.find(op);
  return it == calls_.end() ? 0 : it->second;
}

std::vector<WideText> FaultPlatform::debug_output() const {
  std::lock_guard lock(mutex_);
  return debug_output_;
}

int FaultPlatform::open_objects() const {
  std::lock_guard lock(mutex_);
  return open_objects_;
}

int FaultPlatform::mapped_views() const {
  std::lock_guard lock(mutex_);
  return mapped_views_;
}

unsigned char* FaultPlatform::MappingBytes(const WideChar* name) {
  std::lock_guard lock(mutex_);
  const auto it = mappings_.find(WideText(name));
  if (it == mappings_.end()) return nullptr;
  const std::shared_ptr<MappingObject> object = it->second.lock();
  return object ? object->bytes.get() : nullptr;
}

bool FaultPlatform::Fires(Op op, Fault& fired) {
  std::lock_guard lock(mutex_);
  ++calls_[op];
  const auto it = faults_.find(op);
  if (it == faults_.end() || it->second.countdown <= 0) return false;
  if (it->second.countdown > 1) {
    --it->second.countdown;
    return false;
  }
  fired = it->second;
  if (!fired.persistent) faults_.erase(it);
  return true;
}

void FaultPlatform::After(Op op) {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    const auto it = hooks_.find(op);
    if (it == hooks_.end()) return;
    hook = std::move(it->second);
    hooks_.erase(it);
  }
  hook();
}

// A holder of a named mapping; its one view is counted while it is mapped.
class FaultPlatform::FakeMapping final : public Mapping {
 public:
  FakeMapping(FaultPlatform& platform, std::shared_ptr<MappingObject> object)
      : platform_(platform), object_(std::move(object)) {}
  ~FakeMapping() override {
    std::lock_guard lock(platform_.mutex_);
    --platform_.open_objects_;
    if (mapped_) --platform_.mapped_views_;
  }

  ViewResult MapView(std::uint32_t min_size) override {
    Fault fault;
    if (platform_.Fires(Op::kMapView, fault)) return {nullptr, Injected(fault.error)};
    {
      std::lock_guard lock(platform_.mutex_);
      if (mapped_) return {nullptr, MakeFailure(kMappedAlready, "mapped already")};
      if (object_->size < min_size) {
        return {nullptr, MakeFailure(kViewTooSmall, "the mapping is smaller than %u bytes",
                                     static_cast<unsigned>(min_size))};
      }
      ++platform_.mapped_views_;
      mapped_ = true;
    }
    platform_.After(Op::kMapView);
    return {object_->bytes.get(), {}};
  }

 private:
  FaultPlatform& platform_;
  const std::shared_ptr<MappingObject> object_;
  bool mapped_ = false;
};

// A holder of a named mutex.
class FaultPlatform::FakeMutex final : public Mutex {
 public:
  FakeMutex(FaultPlatform& platform, std::shared_ptr<MutexObject> object)
      : platform_(platform), m_(std::move(object)) {}
  ~FakeMutex() override {
    std::lock_guard lock(platform_.mutex_);
    --platform_.open_objects_;
  }

  WaitOutcome Wait(std::uint32_t timeout_ms) override {
    Fault fault;
    const bool forced = platform_.Fires(Op::kWait, fault);
    if (forced && fault.outcome != WaitOutcome::kAbandoned) return fault.outcome;
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock lock(m_->m);
    if (m_->owner == me) {
      ++m_->depth;
      return forced ? WaitOutcome::kAbandoned : WaitOutcome::kAcquired;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (m_->owner != std::thread::id()) {
      if (m_->freed.wait_until(lock, deadline) == std::cv_status::timeout &&
          m_->owner != std::thread::id()) {
        return WaitOutcome::kTimeout;
      }
    }
    m_->owner = me;
    m_->depth = 1;
    const bool abandoned = m_->abandoned || forced;
    m_->abandoned = false;
    OwnedByThisThread().Add(m_);
    lock.unlock();
    platform_.After(Op::kWait);
    return abandoned ? WaitOutcome::kAbandoned : WaitOutcome::kAcquired;
  }

  void Release() override {
    std::lock_guard lock(m_->m);
    if (m_->owner != std::this_thread::get_id()) return;
    if (--m_->depth == 0) {
      m_->owner = std::thread::id();
      m_->freed.notify_one();
    }
  }

  RollbackJournal* Journal() override { return m_->journal.get(); }

 private:
  FaultPlatform& platform_;
  const std::shared_ptr<MutexObject> m_;
};

Opened<Mapping> FaultPlatform::CreateNamedMapping(const WideChar* name, std::uint32_t size) {
  Fault fault;
  if (Fires(Op::kCreateMapping, fault)) return {nullptr, false, Injected(fault.error)};
  Opened<Mapping> opened;
  {
    std::lock_guard lock(mutex_);
    opened.object = std::make_unique<FakeMapping>(
        *this, FindOrMake<MappingObject>(mappings_, name, opened.existed,
                                         [size] { return std::make_shared<MappingObject>(size); }));
    ++open_objects_;
  }
  After(Op::kCreateMapping);
  return opened;
}

Opened<Mutex> FaultPlatform::CreateNamedMutex(const WideChar* name, const Mapping* /*beside*/) {
  Fault fault;
  if (Fires(Op::kCreateMutex, fault)) return {nullptr, false, Injected(fault.error)};
  Opened<Mutex> opened;
  {
    std::lock_guard lock(mutex_);
    opened.object = std::make_unique<FakeMutex>(
        *this, FindOrMake<MutexObject>(mutexes_, name, opened.existed, [this] {
          auto made = std::make_shared<MutexObject>();
          if (keep_journals_) made->journal = std::make_unique<RollbackJournal>();
          return made;
        }));
    ++open_objects_;
  }
  After(Op::kCreateMutex);
  return opened;
}

void FaultPlatform::KeepJournals(bool keep) {
  std::lock_guard lock(mutex_);
  keep_journals_ = keep;
}

void FaultPlatform::DebugOutput(const WideChar* text) {
  std::lock_guard lock(mutex_);
  debug_output_.emplace_back(text);
}

CodePageProbe FaultPlatform::FaultCodec::Probe(int code_page) {
  Fault fault;
  if (owner_.Fires(Op::kProbeCodePage, fault)) return {fault.probe, Injected(fault.error)};
  return NativeCodePageCodec().Probe(code_page);
}

std::size_t FaultPlatform::FaultCodec::Decode(int code_page, std::string_view text,
                                              WideChar* out, std::size_t capacity) {
  Fault fault;
  if (owner_.Fires(Op::kDecode, fault)) return 0;
  const std::size_t written = NativeCodePageCodec().Decode(code_page, text, out, capacity);
  owner_.After(Op::kDecode);
  return written;
}

EncodeResult FaultPlatform::FaultCodec::Encode(int code_page, std::string_view utf8, char* out,
                                               std::size_t capacity) {
  Fault fault;
  if (owner_.Fires(Op::kEncode, fault)) return {};
  return NativeCodePageCodec().Encode(code_page, utf8, out, capacity);
}

}  // namespace VuVezodEduVer::platform
