// A library instance over the fault-injecting platform, with a view of the
// segment's bytes as another process would read them by offset.
#ifndef VUVEZODEDUVER_TESTS_CORE_CORE_FIXTURE_H_
#define VUVEZODEDUVER_TESTS_CORE_CORE_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "command/get_data_by_cmd.h"
#include "support/fault_platform.h"
#include "publish/setters.h"
#include "library/share_mem.h"

namespace VuVezodEduVer::testing {

using platform::FaultPlatform;
using Op = FaultPlatform::Op;

class CoreTest : public ::testing::Test {
 protected:
  void TearDown() override { ExitShareMem(instance_); }

  void Init() { ASSERT_EQ(InitShareMem(instance_), 1); }

  // The segment's bytes from offset `offset`; the mapping must exist.
  const unsigned char* Bytes(std::size_t offset = 0) {
    const unsigned char* bytes = fake_.MappingBytes(kMappingName);
    EXPECT_NE(bytes, nullptr);
    return bytes + offset;
  }
  std::string BytesAt(std::size_t offset, std::size_t count) {
    return std::string(reinterpret_cast<const char*>(Bytes(offset)), count);
  }
  std::uint32_t WordAt(std::size_t offset) {
    std::uint32_t word;
    std::memcpy(&word, Bytes(offset), sizeof word);
    return word;
  }
  bool AllZero(std::size_t offset, std::size_t count) {
    return BytesAt(offset, count) == std::string(count, '\0');
  }

  std::uint32_t Command(const WideText& command, WideText& answer) {
    return GetDataByCmd(instance_, command, answer);
  }

  FaultPlatform fake_;
  Instance instance_{fake_, fake_.codec()};
};

}  // namespace VuVezodEduVer::testing

#endif  // VUVEZODEDUVER_TESTS_CORE_CORE_FIXTURE_H_
