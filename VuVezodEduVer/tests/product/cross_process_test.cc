// The shipped library across real processes over the machine's named
// objects: this test process and vv_peer children.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "support/every_field.h"
#include "support/peer.h"

namespace VuVezodEduVer::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Published texts: GB18030 natively, with a character beyond the Basic
// Multilingual Plane; GBK under Windows emulation, which lacks GB18030.
#if defined(_WIN32)
const std::string kNarrowText = "\xC4\xE3\xBA\xC3 vv";  // 你好 vv
const WideText kWideText = L"\u4F60\u597D vv";
#else
const std::string kNarrowText = "\xC4\xE3\xBA\xC3 \x94\x39\xFC\x36";  // 你好 😀
// The last character takes a surrogate pair here, so these five units answer the nine bytes of the
// narrow text. A conversion that handled only two-byte characters would fail on it.
const WideText kWideText = u"\u4F60\u597D \U0001F600";
#endif

class CrossProcessTest : public ::testing::Test {
 protected:
  // No test leaves this process holding the segment.
  void TearDown() override { ExitShareMem(); }

  // Copies the four bytes out because the buffer promises no alignment for a 32-bit read. Nothing
  // checks the offset, so callers must first know that raw holds at least offset + 4 bytes.
  static std::uint32_t Word(const std::string& raw, std::size_t offset) {
    std::uint32_t word;
    std::memcpy(&word, raw.data() + offset, sizeof word);
    return word;
  }
};

TEST_F(CrossProcessTest, PeerReadsEveryPublishedValueByOffsetAndByCommand) {
  ASSERT_EQ(InitShareMem(), 1);
  ASSERT_TRUE(PublishEveryField(kNarrowText));

  Peer peer;
  // Starts as the opposite of the expected result, so the check below also fails if Raw leaves it
  // unset.
  bool created = true;
  const std::string raw = peer.Raw(&created);
  // Must stop the test on a mismatch: the fixed offsets below reach up to 1704, and Word would
  // read past a shorter buffer.
  ASSERT_EQ(raw.size(), 1704u);
  EXPECT_FALSE(created);
  EXPECT_EQ(raw.substr(4, kNarrowText.size() + 1), kNarrowText + '\0');
  // The 7 extra bytes are the six of " state" and the terminating zero.
  EXPECT_EQ(raw.substr(136, kNarrowText.size() + 7), kNarrowText + " state" + '\0');
  EXPECT_EQ(Word(raw, 1160), 1u);
  // The explicit length keeps the zeros; without it the string would end after "1" and the padding
  // would go unchecked.
  EXPECT_EQ(raw.substr(1164, 4), std::string("1\0\0\0", 4));
  EXPECT_EQ(raw.substr(1172, 14), std::string("10.0.0.1:8080\0", 14));
  EXPECT_EQ(raw.substr(1304, kNarrowText.size()), kNarrowText);
  EXPECT_EQ(raw.substr(1436, 5), std::string("dns2\0", 5));
  EXPECT_EQ(raw.substr(1568, 5), std::string("dns3\0", 5));
  EXPECT_EQ(Word(raw, 1696), 1u);
  EXPECT_EQ(raw.substr(1700, 4), std::string("1\0\0\0", 4));
  // Each of these words sits directly before a text checked above, for example 132 before the one
  // at 136, and publishing must leave it zero.
  for (const std::size_t offset : {0, 132, 1168, 1300, 1432, 1564}) {
    EXPECT_EQ(Word(raw, offset), 0u) << offset;
  }

  ASSERT_EQ(peer.Init(), "1");
  // Paired with commands by index. The loop is bounded by commands alone, so a new command needs
  // its answer added here at the same position.
  const std::pair<std::uint32_t, WideText> expected[] = {
      {1, kWideText},
      {1, kWideText + VVE_WIDE(" state")},
      {1, VVE_WIDE("1")},
      {1, VVE_WIDE("10.0.0.1:8080")},
      {1, kWideText},
      {1, VVE_WIDE("dns2")},
      {1, VVE_WIDE("1")},
      {4, VVE_WIDE("")},
  };
  // Parameter order and letter case vary on purpose: the DNS2 query puts key before section and
  // still has to find its value.
  const WideText commands[] = {
      VVE_WIDE("GetVersion"),
      VVE_WIDE("UserState"),
      VVE_WIDE("OpenChargeSong"),
      VVE_WIDE("GetConfig?section=dns2conf&key=webproxyip"),
      VVE_WIDE("GetConfig?section=netsong&key=searchserverdns1"),
      VVE_WIDE("GetConfig?key=SearchServerDNS2&section=Netsong"),
      VVE_WIDE("GetConfig?section=QUAX&key=IsOpenImage"),
      VVE_WIDE("Resize?w=1"),
  };
  for (std::size_t i = 0; i < std::size(commands); ++i) {
    EXPECT_EQ(peer.Command(commands[i]), expected[i]) << i;
  }
}

TEST_F(CrossProcessTest, LastHolderLeavingOrKilledLeavesNoSegment) {
  for (const bool kill : {false, true}) {
    {
      Peer holder;
      ASSERT_EQ(holder.Init(), "1");
      // Leaves a recognisable value behind, so a segment that survived would show up as non-zero
      // bytes in the next process.
      ASSERT_EQ(holder.SetVer("stale"), "1");
      if (kill) {
        holder.Kill();
      } else {
        EXPECT_EQ(holder.Ask("exit"), "ok");
      }
    }
    Peer next;
    bool created = false;
    EXPECT_EQ(next.Raw(&created), std::string(1704, '\0')) << "kill=" << kill;
    EXPECT_TRUE(created);
    ASSERT_EQ(next.Init(), "1");
    // A version that was never set is a successful answer with empty text, not an error.
    EXPECT_EQ(next.Command(VVE_WIDE("GetVer")), std::make_pair(1u, WideText()));
  }
}

TEST_F(CrossProcessTest, ValuesOutliveTheWriterWhileAnotherProcessHolds) {
  // This process's hold is what keeps the segment alive once the writer has quit.
  ASSERT_EQ(InitShareMem(), 1);
  {
    Peer writer;
    ASSERT_EQ(writer.Init(), "1");
    ASSERT_EQ(writer.SetUserState("kept"), "1");
    EXPECT_EQ(writer.Quit(), 0);
  }
  WideText answer;
  EXPECT_EQ(GetDataByCmd(VVE_WIDE("UserState"), answer), 1u);
  EXPECT_EQ(answer, VVE_WIDE("kept"));
}

TEST_F(CrossProcessTest, LockHeldByAnotherProcessMakesCallsGiveUpAfterTheWait) {
  ASSERT_EQ(InitShareMem(), 1);
  ASSERT_EQ(SetVer("before"), 1);
  Peer holder;
  ASSERT_EQ(holder.Ask("lock"), "acquired");

  const Clock::time_point start = Clock::now();
  EXPECT_EQ(SetVer("after"), 0);
  const Clock::duration waited = Clock::now() - start;
  // The lower bound sits a little under the 500 ms wait to absorb timer rounding; the upper one is
  // wide so that a loaded machine does not fail the test.
  EXPECT_GE(waited, std::chrono::milliseconds(450));
  EXPECT_LT(waited, std::chrono::milliseconds(5000));
  WideText answer = VVE_WIDE("untouched");
  EXPECT_EQ(GetDataByCmd(VVE_WIDE("GetVer"), answer), 3u);
  EXPECT_EQ(answer, VVE_WIDE("untouched"));
  EXPECT_EQ(SetUserState(std::string(1024, 'x')), 0);  // waits first, then refuses
  EXPECT_EQ(SetConfig("a", "b", std::string(128, 'x')), 0);

  EXPECT_EQ(holder.Ask("unlock"), "ok");
  // Reading "before" shows that the call that timed out stored nothing, even after the lock came
  // free.
  EXPECT_EQ(GetDataByCmd(VVE_WIDE("GetVer"), answer), 1u);
  EXPECT_EQ(answer, VVE_WIDE("before"));
}

TEST_F(CrossProcessTest, LockComingFreeWithinTheWaitLetsTheCallProceed) {
  ASSERT_EQ(InitShareMem(), 1);
  Peer holder;
  ASSERT_EQ(holder.Ask("lock"), "acquired");
  // SetVer blocks this thread, so another one has to tell the holder to unlock. The 150 ms pause
  // ends well inside the wait.
  std::thread release([&] {
    holder.Ask("sleep 150");
    holder.Ask("unlock");
  });
  EXPECT_EQ(SetVer("through"), 1);
  release.join();
}

#if !defined(_WIN32)
// The holder gives the lock back but never wakes the waiting call: the call
// must find it free at the end of its wait, not report it busy.
TEST_F(CrossProcessTest, LockFreedWithoutWakingTheWaiterIsTakenAtTheEndOfTheWait) {
  ASSERT_EQ(InitShareMem(), 1);
  Peer holder;
  ASSERT_EQ(holder.Ask("lock"), "acquired");
  std::string freed;
  std::thread release([&] {
    holder.Ask("sleep 50");  // the call is asleep in its wait by then
    freed = holder.Ask("unlock-unwoken");
  });
  const Clock::time_point start = Clock::now();
  const int stored = SetVer("through");
  // Taken before the join, so the figure covers the SetVer call and not the rest of the helper
  // thread.
  const long waited_ms = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  release.join();
  // Comes after the join for two reasons: freed is written by the other thread, and a failed
  // assertion returning earlier would destroy a joinable thread and end the whole process.
  ASSERT_EQ(freed, "ok");
  std::printf("the call waited %ld ms\n", waited_ms);
  EXPECT_EQ(stored, 1) << "a free lock reported busy after " << waited_ms << " ms";
  WideText answer;
  EXPECT_EQ(GetDataByCmd(VVE_WIDE("GetVer"), answer), 1u);
  EXPECT_EQ(answer, VVE_WIDE("through"));
}
#endif

TEST_F(CrossProcessTest, OwnerKilledWhileHoldingTheLockLeavesItWorking) {
  ASSERT_EQ(InitShareMem(), 1);
  {
    Peer owner;
    ASSERT_EQ(owner.Ask("lock"), "acquired");
    owner.Kill();
  }
  EXPECT_EQ(SetVer("after the crash"), 1);  // abandoned: proceeds
  // A full lock and unlock by a fresh process shows that the mutex works normally again, beyond
  // the one call that took it over.
  Peer next;
  EXPECT_EQ(next.Ask("lock"), "acquired");
  EXPECT_EQ(next.Ask("unlock"), "ok");
  WideText answer;
  EXPECT_EQ(GetDataByCmd(VVE_WIDE("GetVer"), answer), 1u);
  EXPECT_EQ(answer, VVE_WIDE("after the crash"));
}

TEST_F(CrossProcessTest, FailedCallsGiveTheLockBack) {
  ASSERT_EQ(InitShareMem(), 1);
  // The user state spans offsets 136 to 1160, 1024 bytes, so 1024 characters leave no room for the
  // terminator.
  ASSERT_EQ(SetUserState(std::string(1024, 'x')), 0);
  WideText answer;
  ASSERT_EQ(GetDataByCmd(VVE_WIDE("NoSuchCommand"), answer), 3u);
  // Asked from another process because a Win32 mutex admits its owning thread again, which would
  // hide a lock left held here.
  Peer other;
  EXPECT_EQ(other.Ask("lock"), "acquired");
}

TEST_F(CrossProcessTest, LaterWriteOfAnotherProcessWinsWhole) {
  ASSERT_EQ(InitShareMem(), 1);
  Peer first, second;
  ASSERT_EQ(first.Init(), "1");
  ASSERT_EQ(second.Init(), "1");
  // The longest text that fits 128 bytes with its terminator. If the shorter write did not end its
  // own text, the answer would be "bb" followed by leftover a's.
  ASSERT_EQ(first.SetVer(std::string(127, 'a')), "1");
  ASSERT_EQ(second.SetVer("bb"), "1");
  WideText answer;
  EXPECT_EQ(GetDataByCmd(VVE_WIDE("GetVer"), answer), 1u);
  EXPECT_EQ(answer, VVE_WIDE("bb"));
}

// Processes that start at once on a missing segment: exactly one creates
// it, and no process's initialisation erases a value another one published.
TEST_F(CrossProcessTest, ProcessesStartingAtOnceShareOneSegment) {
  const char* keys[] = {"SearchServerDNS1", "SearchServerDNS2", "SearchServerDNS3"};
  std::vector<std::unique_ptr<Peer>> peers;
  // All children are launched before any thread starts, so the race is over the segment and not
  // over process start-up.
  for (int i = 0; i < 6; ++i) peers.push_back(std::make_unique<Peer>());
  std::vector<std::thread> starts;
  std::atomic<int> created{0};
  for (int i = 0; i < 6; ++i) {
    starts.emplace_back([&, i] {
      if (peers[i]->Ask("hold") == "created") ++created;
      EXPECT_EQ(peers[i]->Init(), "1");
      // Each writer has its own key, so no write replaces another and a missing value can only
      // mean that it was erased.
      if (i < 3) {
        EXPECT_EQ(peers[i]->SetConfig("Netsong", keys[i], "v" + std::to_string(i)), "1");
      }
    });
  }
  for (std::thread& t : starts) t.join();
  EXPECT_EQ(created.load(), 1);
  for (int i = 0; i < 3; ++i) {
    const std::string lowered = "GetConfig?section=netsong&key=searchserverdns" +
                                std::to_string(i + 1);
    const WideText command(lowered.begin(), lowered.end());
    const std::string value = "v" + std::to_string(i);
    // Peer 5 wrote nothing itself, so its answers must come from the shared segment; for i = 0 it
    // asks for searchserverdns1 and expects "v0".
    EXPECT_EQ(peers[5]->Command(command),
              std::make_pair(1u, WideText(value.begin(), value.end())));
  }
}

}  // namespace
}  // namespace VuVezodEduVer::testing
