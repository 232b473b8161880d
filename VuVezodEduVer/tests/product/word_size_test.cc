// The 32-bit and the 64-bit DLL share one segment and one mutex: this test
// process and vv_peer children of its word size, against vv_peer children
// of the other (the program named by VVE_OTHER_PEER). Every value published on one side reads
// back whole on the other, by command and by offset; a lock held on one side
// is waited on by the other with the 500 ms bound, and one whose owner was
// terminated is taken as abandoned and proceeds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "VuVezodEduVer_c.h"
#include "support/every_field.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

// GBK: the code page Wine offers (it lacks GB18030).
const std::string kText = "\xC4\xE3\xBA\xC3 across";  // 你好 across
const WideText kWide = L"\u4F60\u597D across";

struct Value {
  const wchar_t* command;
  std::uint32_t code;
  WideText answer;
};

// What PublishEveryField(kText), or the same through a peer, leaves, as
// every command answers it.
const Value kValues[] = {
    {L"GetVer", 1, kWide},
    {L"GetVersion", 1, kWide},
    {L"UserState", 1, kWide + L" state"},
    {L"OpenChargeSong", 1, L"1"},
    {L"GetConfig?section=dns2conf&key=webproxyip", 1, L"10.0.0.1:8080"},
    {L"GetConfig?section=netsong&key=searchserverdns1", 1, kWide},
    {L"GetConfig?section=netsong&key=searchserverdns2", 1, L"dns2"},
    {L"GetConfig?section=netsong&key=searchserverdns3", 1, L"dns3"},
    {L"GetConfig?section=QUAX&key=IsOpenImage", 1, L"1"},
    {L"SetCache", 2, L""},
    {L"Resize", 4, L""},
};

class WordSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* other = std::getenv("VVE_OTHER_PEER");
    ASSERT_TRUE(other != nullptr && *other != '\0')
        << "VVE_OTHER_PEER names no vv_peer of the other word size (build both "
           "Windows presets, mingw and mingw64)";
    other_ = other;
  }
  void TearDown() override { ExitShareMem(); }

  std::string other_;
};

TEST_F(WordSizeTest, ValuesPublishedHereReadThereByCommandAndByOffset) {
  ASSERT_EQ(InitShareMem(), 1);
  ASSERT_TRUE(PublishEveryField(kText));

  Peer other(Peer::Program{other_});
  bool created = true;
  const std::string raw = other.Raw(&created);
  ASSERT_EQ(raw.size(), 1704u);
  EXPECT_FALSE(created);
  EXPECT_EQ(raw.substr(4, kText.size() + 1), kText + '\0');
  EXPECT_EQ(raw.substr(1164, 4), std::string("1\0\0\0", 4));
  ASSERT_EQ(other.Init(), "1");
  for (const Value& value : kValues) {
    EXPECT_EQ(other.Command(value.command), std::make_pair(value.code, value.answer))
        << value.command;
  }
}

TEST_F(WordSizeTest, ValuesPublishedThereReadHere) {
  Peer other(Peer::Program{other_});
  ASSERT_EQ(other.Init(), "1");
  ASSERT_EQ(other.SetVer(kText), "1");
  ASSERT_EQ(other.SetUserState(kText + " state"), "1");
  ASSERT_EQ(other.Ask("charge -1"), "1");
  ASSERT_EQ(other.SetConfig("dns2conf", "WEBPROXYIP", "10.0.0.1:8080"), "1");
  ASSERT_EQ(other.SetConfig("netsong", "searchserverdns1", kText), "1");
  ASSERT_EQ(other.SetConfig("Netsong", "SearchServerDNS2", "dns2"), "1");
  ASSERT_EQ(other.SetConfig("Netsong", "SearchServerDNS3", "dns3"), "1");
  ASSERT_EQ(other.SetConfig("quax", "isopenimage", "1x"), "1");

  ASSERT_EQ(InitShareMem(), 1);
  for (const Value& value : kValues) {
    WideText answer = L"previous";
    EXPECT_EQ(GetDataByCmd(value.command, answer), value.code) << value.command;
    EXPECT_EQ(answer, value.answer) << value.command;
  }
}

TEST_F(WordSizeTest, LockHeldThereIsWaitedOnHereWithTheBound) {
  ASSERT_EQ(InitShareMem(), 1);
  ASSERT_EQ(SetVer("before"), 1);
  Peer holder(Peer::Program{other_});
  ASSERT_EQ(holder.Ask("lock"), "acquired");

  // The wait ends (500 ms) with nothing done.
  EXPECT_EQ(SetVer("after"), 0);
  WideText answer = L"untouched";
  EXPECT_EQ(GetDataByCmd(L"GetVer", answer), 3u);
  EXPECT_EQ(answer, L"untouched");

  // Freed within the wait: the call proceeds.
  std::thread release([&] {
    holder.Ask("sleep 50");
    holder.Ask("unlock");
  });
  EXPECT_EQ(SetVer("through"), 1);
  release.join();
  EXPECT_EQ(GetDataByCmd(L"GetVer", answer), 1u);
  EXPECT_EQ(answer, L"through");
}

TEST_F(WordSizeTest, LockHeldOnThisSideIsWaitedOnThere) {
  Peer here;  // this word size's vv_peer
  Peer other(Peer::Program{other_});
  ASSERT_EQ(here.Init(), "1");
  ASSERT_EQ(other.Init(), "1");
  ASSERT_EQ(here.Ask("lock"), "acquired");
  EXPECT_EQ(other.SetVer("refused"), "0");
  EXPECT_EQ(other.Command(L"GetVer").first, 3u);
  EXPECT_EQ(here.Ask("unlock"), "ok");
  EXPECT_EQ(other.SetVer("now"), "1");
  EXPECT_EQ(here.Command(L"GetVer"), std::make_pair(1u, WideText(L"now")));

  // Terminated while owning it: the other side takes it abandoned.
  ASSERT_EQ(here.Ask("lock"), "acquired");
  here.Kill();
  EXPECT_EQ(other.SetVer("after the crash"), "1");
  EXPECT_EQ(other.Command(L"GetVer"), std::make_pair(1u, WideText(L"after the crash")));
}

TEST_F(WordSizeTest, OwnerTerminatedThereLeavesTheLockAbandonedHere) {
  ASSERT_EQ(InitShareMem(), 1);
  {
    Peer owner(Peer::Program{other_});
    ASSERT_EQ(owner.Ask("lock"), "acquired");
    owner.Kill();  // TerminateProcess
  }
  EXPECT_EQ(SetVer("after the crash"), 1);  // abandoned: proceeds
  Peer next(Peer::Program{other_});
  EXPECT_EQ(next.Ask("lock"), "acquired");
  EXPECT_EQ(next.Ask("unlock"), "ok");
  WideText answer;
  EXPECT_EQ(GetDataByCmd(L"GetVer", answer), 1u);
  EXPECT_EQ(answer, L"after the crash");
}

// One change board serves both word sizes: a waiter on either side is woken
// by the other's setter, and both see the same generation.
TEST_F(WordSizeTest, WaiterOnEitherSideIsWokenByTheOthersWrite) {
  ASSERT_EQ(InitShareMem(), 1);
  Peer other(Peer::Program{other_});
  ASSERT_EQ(other.Init(), "1");
  std::uint64_t generation = vve_generation();
  ASSERT_EQ(other.Ask("gen"), std::to_string(generation));

  ASSERT_TRUE(other.Send("wait " + std::to_string(generation) + " 10000"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(SetVer("from here"), 1);
  EXPECT_EQ(other.Reply(), "1 " + std::to_string(vve_generation()));

  generation = vve_generation();
  std::thread write([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(other.SetVer("from there"), "1");
  });
  EXPECT_EQ(vve_wait_for_change(&generation, 10000), 1);
  write.join();
  EXPECT_EQ(other.Ask("gen"), std::to_string(generation));
}

}  // namespace
}  // namespace VuVezodEduVer::testing
