// One contract for every platform implementation: the native one (over
// objects with names of this test's own, so it never meets the product's
// objects) and the fault-injecting fake, so the fake cannot drift from the
// real thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "support/fault_platform.h"
#include "platform/code_page_codec.h"
#include "platform/platform.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace VuVezodEduVer::platform {
namespace {

int ProcessId() {
#if defined(_WIN32)
  return static_cast<int>(GetCurrentProcessId());
#else
  return static_cast<int>(getpid());
#endif
}

struct NativeFactory {
  static Platform& Get() { return NativePlatform(); }
  static CodePageCodec& Codec() { return NativeCodePageCodec(); }
};
struct FakeFactory {
  static FaultPlatform& Get() {
    static FaultPlatform fake;
    return fake;
  }
  static CodePageCodec& Codec() { return Get().codec(); }
};

template <typename Factory>
class PlatformContract : public ::testing::Test {
 protected:
  Platform& p_ = Factory::Get();
  CodePageCodec& codec_ = Factory::Codec();

  // A name no other test or process uses.
  WideText UniqueName() {
    static std::atomic<int> counter{0};
    const std::string name = "vve-contract-" + std::to_string(ProcessId()) + "-" +
                             std::to_string(counter++);
    return WideText(name.begin(), name.end());
  }
};

using Implementations = ::testing::Types<NativeFactory, FakeFactory>;
class Names {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, NativeFactory> ? "Native" : "Fake";
  }
};
TYPED_TEST_SUITE(PlatformContract, Implementations, Names);

// The first `size` bytes of `mapping`'s view, mapped by this call.
std::string ViewBytes(Mapping& mapping, std::uint32_t size) {
  const ViewResult view = mapping.MapView(size);
  EXPECT_NE(view.address, nullptr) << view.failure.code;
  return view.address == nullptr ? std::string()
                                 : std::string(static_cast<char*>(view.address), size);
}

TYPED_TEST(PlatformContract, MappingIsCreatedZeroThenSharedAndGoneWithItsHolders) {
  const WideText name = this->UniqueName();
  {
    Opened<Mapping> first = this->p_.CreateNamedMapping(name.c_str(), 1704);
    ASSERT_NE(first.object, nullptr) << first.failure.code;
    EXPECT_FALSE(first.existed);
    const ViewResult view1 = first.object->MapView(1704);
    ASSERT_NE(view1.address, nullptr) << view1.failure.code;
    EXPECT_EQ(std::string(static_cast<char*>(view1.address), 1704), std::string(1704, '\0'));

    Opened<Mapping> second = this->p_.CreateNamedMapping(name.c_str(), 1704);
    ASSERT_NE(second.object, nullptr);
    EXPECT_TRUE(second.existed);
    const ViewResult view2 = second.object->MapView(1704);
    ASSERT_NE(view2.address, nullptr);
    std::memcpy(static_cast<char*>(view1.address) + 1700, "abcd", 4);
    EXPECT_EQ(std::memcmp(static_cast<char*>(view2.address) + 1700, "abcd", 4), 0);
    // Destroyed in the reverse order: the first holder leaves last.
  }
  Opened<Mapping> again = this->p_.CreateNamedMapping(name.c_str(), 1704);
  ASSERT_NE(again.object, nullptr);
  EXPECT_FALSE(again.existed);
  EXPECT_EQ(ViewBytes(*again.object, 1704), std::string(1704, '\0'));
}

// Sizes a few pages apart: Wine rounds a section's size up to whole pages.
TYPED_TEST(PlatformContract, ViewOfAnObjectSmallerThanAskedIsRefused) {
  const WideText name = this->UniqueName();
  const Opened<Mapping> small = this->p_.CreateNamedMapping(name.c_str(), 5000);
  ASSERT_NE(small.object, nullptr);
  const Opened<Mapping> large = this->p_.CreateNamedMapping(name.c_str(), 12288);
  ASSERT_NE(large.object, nullptr);
  EXPECT_TRUE(large.existed);
  const ViewResult view = large.object->MapView(12288);
  EXPECT_EQ(view.address, nullptr);
  EXPECT_NE(view.failure.code, 0u);
  EXPECT_STRNE(view.failure.detail, "");
}

// Runs `body` on another thread and waits for it.
template <typename Body>
void OnOtherThread(Body body) {
  std::thread(body).join();
}

TYPED_TEST(PlatformContract, MutexIsOwnedByOneThreadAtATime) {
  Platform& p = this->p_;
  const WideText name = this->UniqueName();
  const Opened<Mutex> mutex = p.CreateNamedMutex(name.c_str(), nullptr);
  ASSERT_NE(mutex.object, nullptr) << mutex.failure.code;
  EXPECT_FALSE(mutex.existed);
  const Opened<Mutex> other = p.CreateNamedMutex(name.c_str(), nullptr);
  ASSERT_NE(other.object, nullptr);
  EXPECT_TRUE(other.existed);

  ASSERT_EQ(mutex.object->Wait(500), WaitOutcome::kAcquired);
  OnOtherThread([&] {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(other.object->Wait(100), WaitOutcome::kTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  });
  // Recursive for its owner, as Windows mutexes are.
  ASSERT_EQ(mutex.object->Wait(0), WaitOutcome::kAcquired);
  mutex.object->Release();
  mutex.object->Release();
  OnOtherThread([&] {
    EXPECT_EQ(other.object->Wait(0), WaitOutcome::kAcquired);
    other.object->Release();
  });
}

TYPED_TEST(PlatformContract, MutexLeftByADeadOwnerIsAbandonedThenUsable) {
  const WideText name = this->UniqueName();
  const Opened<Mutex> opened = this->p_.CreateNamedMutex(name.c_str(), nullptr);
  ASSERT_NE(opened.object, nullptr);
  Mutex& mutex = *opened.object;
  OnOtherThread([&] { ASSERT_EQ(mutex.Wait(0), WaitOutcome::kAcquired); });
  EXPECT_EQ(mutex.Wait(500), WaitOutcome::kAbandoned);
  mutex.Release();
  OnOtherThread([&] {
    EXPECT_EQ(mutex.Wait(0), WaitOutcome::kAcquired);
    mutex.Release();
  });
  EXPECT_EQ(mutex.Wait(0), WaitOutcome::kAcquired);
  mutex.Release();
}

// GBK is offered everywhere the library runs; a code page that no system
// has is "not offered", which is not a failure of the probe.
TYPED_TEST(PlatformContract, ProbeTellsAnOfferedCodePageFromAMissingOne) {
  const CodePageProbe gbk = this->codec_.Probe(936);
  EXPECT_EQ(gbk.outcome, CodePageProbe::kOffered) << gbk.failure.detail;
  const CodePageProbe missing = this->codec_.Probe(12345);
  EXPECT_EQ(missing.outcome, CodePageProbe::kNotOffered) << missing.failure.detail;
  EXPECT_NE(missing.failure.detail[0], '\0');
}

TYPED_TEST(PlatformContract, DecodeWritesWithinTheCapacity) {
  WideChar out[4];
  std::fill(std::begin(out), std::end(out), WideChar('#'));
  // "a" and one GBK character: two code units, within a capacity of three.
  EXPECT_EQ(this->codec_.Decode(936, "a\xC4\xE3", out, 3), 2u);
  EXPECT_EQ(WideView(out, 2), VVE_WIDE("a\u4F60"));
  EXPECT_EQ(out[3], WideChar('#'));  // nothing written beyond the capacity
  EXPECT_EQ(this->codec_.Decode(936, "abc", out, 2), 0u);  // does not fit
}

}  // namespace
}  // namespace VuVezodEduVer::platform
