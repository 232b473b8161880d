#include "segment/change_board.h"

#include <chrono>

#include "platform/local_sync.h"

namespace VuVezodEduVer {

ChangeBoard& UncountedBoard() {
  static ChangeBoard board{};
  return board;
}

void FreeExpiredSlots(ChangeBoard& board, std::uint64_t now_ms) {
  for (std::atomic<std::uint64_t>& slot : board.slots) {
    std::uint64_t taken = slot.load();
    if (taken == 0 || (taken >> kSlotTagBits) >= now_ms) continue;
    if (slot.compare_exchange_strong(taken, 0)) board.waiters.fetch_sub(1);
  }
}

void WakeWaiters(const HeldBoard& held) {
  ChangeBoard& board = *held.board;
  if (held.mapping->WakeWord(board.sequence, board.waiters.load()) > 0) return;
  // Waiters counted and none asleep (or a platform that cannot tell): a
  // waiter between taking its slot and sleeping, or one that died in its
  // slot, which this frees once its lease has run out, so that writers stop
  // paying for it.
  FreeExpiredSlots(board, platform::MonotonicMilliseconds());
}

std::uint64_t GenerationOf(platform::Platform& platform, ChangeBoard& board,
                           std::uint32_t sequence) {
  std::uint64_t epoch = board.epoch.load();
  if (epoch == 0) {
    // The first user of a new board gives it its epoch: the wall clock at
    // that moment and a random part, so that no two boards share one.
    const auto wall = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    std::uint64_t seed = platform.Entropy() ^ (wall * 0x9E3779B97F4A7C15ull);
    if (seed == 0) seed = 1;
    board.epoch.compare_exchange_strong(epoch, seed);
    epoch = board.epoch.load();
  }
  const std::uint64_t generation = epoch + sequence;
  return generation != 0 ? generation : 1;
}

}  // namespace VuVezodEduVer
