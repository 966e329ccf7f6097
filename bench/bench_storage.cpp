// Preference store throughput: one coin credit is one setInt, committed before it returns.
//   build/release/bench/bench_storage
// writes_per_s and reads_per_s are rates; FULL also survives power loss, NORMAL only a crash.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/SmokeRun.h"
#include "engine/storage/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using engine::SqlitePreferenceStore;

// A store in a fresh folder of its own, removed afterwards.
class BenchStore {
 public:
  explicit BenchStore(SqlitePreferenceStore::Synchronous synchronous)
      : folder_(fs::temp_directory_path() / ("quorvex-bench-storage-" + std::to_string(getpid()))) {
    fs::remove_all(folder_);
    opened_ = SqlitePreferenceStore::open(folder_, synchronous);
  }
  ~BenchStore() {
    opened_.store.reset();
    fs::remove_all(folder_);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

  SqlitePreferenceStore* store() const { return opened_.store.get(); }
  const std::string& error() const { return opened_.error; }

 private:
  fs::path folder_;
  SqlitePreferenceStore::Opened opened_;
};

void creditCoins(benchmark::State& state, SqlitePreferenceStore::Synchronous synchronous) {
  BenchStore bench(synchronous);
  if (bench.store() == nullptr) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  std::int32_t coins = 0;
  for (auto _ : state) {
    if (!bench.store()->setInt("COINS1", ++coins)) state.SkipWithError("a write failed");
  }
  state.counters["writes_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CoinCreditSynchronousFull(benchmark::State& state) {
  creditCoins(state, SqlitePreferenceStore::Synchronous::Full);
}
BENCHMARK(BM_CoinCreditSynchronousFull)->UseRealTime()->Apply(SmokeRun::once);

void BM_CoinCreditSynchronousNormal(benchmark::State& state) {
  creditCoins(state, SqlitePreferenceStore::Synchronous::Normal);
}
BENCHMARK(BM_CoinCreditSynchronousNormal)->UseRealTime()->Apply(SmokeRun::once);

// Reads among a record of realistic size: level, coins, characters and the 23 skill levels.
void BM_ReadCoins(benchmark::State& state) {
  BenchStore bench(SqlitePreferenceStore::Synchronous::Full);
  if (bench.store() == nullptr) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  for (int i = 0; i < 40; ++i) bench.store()->setInt("Skill" + std::to_string(i) + "1", i % 3);
  bench.store()->setInt("COINS1", 1200);
  for (auto _ : state) benchmark::DoNotOptimize(bench.store()->getInt("COINS1", 0));
  state.counters["reads_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadCoins)->UseRealTime()->Apply(SmokeRun::once);

}  // namespace

BENCHMARK_MAIN();
