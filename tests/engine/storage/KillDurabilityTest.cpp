// A process killed while crediting coins loses none whose write had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "StorageTestFolder.h"
#include "engine/storage/SqlitePreferenceStore.h"

namespace {

using engine::SqlitePreferenceStore;

constexpr const char* kCoins = "COINS1";

bool readAll(int fd, void* buffer, std::size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = read(fd, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The child: credits one coin per write, forever, and acknowledges each write once it returned.
[[noreturn]] void creditCoins(const std::filesystem::path& folder, int ack) {
  SqlitePreferenceStore::Opened opened = SqlitePreferenceStore::open(folder);
  if (opened.store == nullptr) _exit(2);
  for (;;) {
    const std::int32_t coins = opened.store->getInt(kCoins, 0) + 1;
    if (!opened.store->setInt(kCoins, coins)) _exit(3);
    if (write(ack, &coins, sizeof coins) != static_cast<ssize_t>(sizeof coins)) _exit(4);
  }
}

// Kills the crediting child after a seeded number of acknowledgements plus a seeded pause, and
// returns the last coin count it acknowledged.
std::int32_t creditUntilKilled(const std::filesystem::path& folder, std::uint32_t seed) {
  std::mt19937 random(seed);
  const int acksBeforeKill = std::uniform_int_distribution<int>(1, 300)(random);
  const int pauseMicros = std::uniform_int_distribution<int>(0, 2000)(random);

  int pipeEnds[2];
  EXPECT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    creditCoins(folder, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  std::int32_t last = 0;
  std::int32_t coins = 0;
  for (int i = 0; i < acksBeforeKill && readAll(pipeEnds[0], &coins, sizeof coins); ++i) last = coins;
  usleep(static_cast<useconds_t>(pauseMicros));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early, status " << status;
  // Acknowledgements written before the kill but not yet read count too.
  while (readAll(pipeEnds[0], &coins, sizeof coins)) last = coins;
  close(pipeEnds[0]);
  return last;
}

TEST(KillDurabilityTest, EveryAcknowledgedCoinSurvivesSigkill) {
  StorageTestFolder folder;
  std::int32_t previous = 0;
  for (std::uint32_t round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::int32_t acknowledged = creditUntilKilled(folder.path(), 9001 + round);
    ASSERT_GT(acknowledged, previous);

    SqlitePreferenceStore::Opened reopened = SqlitePreferenceStore::open(folder.path());
    ASSERT_NE(reopened.store, nullptr) << reopened.error;
    EXPECT_FALSE(reopened.notice) << *reopened.notice;
    const std::int32_t stored = reopened.store->getInt(kCoins, 0);
    // At most the one write in flight when the kill came may have landed unacknowledged.
    EXPECT_GE(stored, acknowledged);
    EXPECT_LE(stored, acknowledged + 1);
    previous = stored;
  }
}

}  // namespace
