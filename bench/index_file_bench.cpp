// Index file kernels: loadIndexFile of a full index (every check of a damaged file
// included) beside its floor, reading the file and counting its lines by vector compares;
// saveIndexFile beside writing the same number of bytes from a buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/index_load_and_save.h"
#include "bench_program.h"
#include "floors.h"
#include "platform/raw_file.h"

namespace quillonet::bench {
namespace {

constexpr std::size_t kPieceSize = 1024 * 1024;

void countRows(benchmark::State& state, const IndexStore& store, std::uint64_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["rows"] = store.entryCount();
  state.counters["documents"] = store.documentCount();
}

// Into a store whose tables were touched by the loads before: the cost of the load.
void loadKernel(benchmark::State& state, std::shared_ptr<BenchProgram> bench, std::string path) {
  bool loaded = true;
  for (auto _ : state) loaded = loadIndexFile(bench->program, bench->views, path) && loaded;
  if (!loaded) state.SkipWithError("the index file did not load");
  countRows(state, bench->store, fileSize(path));
}

// Into a store made afresh for every load: the first touch of its tables included, as
// in a process that starts, loads and searches.
void loadFreshKernel(benchmark::State& state, std::string lists, std::string path) {
  bool loaded = true;
  std::unique_ptr<BenchProgram> bench;
  std::int32_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.reset();
    bench = std::make_unique<BenchProgram>(lists);
    state.ResumeTiming();
    loaded = loadIndexFile(bench->program, bench->views, path) && loaded;
    rows = bench->store.entryCount();
  }
  if (!loaded) state.SkipWithError("the index file did not load");
  state.SetBytesProcessed(static_cast<std::int64_t>(fileSize(path) * state.iterations()));
  state.counters["rows"] = rows;
}

// The floor of a load: the file read into one aligned buffer, reused, and its line feeds
// counted by vector compares.
void countLinesKernel(benchmark::State& state, std::string path) {
  AlignedReader reader(kPieceSize);
  for (auto _ : state) {
    std::uint64_t lines = 0;
    if (!reader.open(path)) {
      state.SkipWithError("the index file cannot be read");
      break;
    }
    for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
      lines += lineFeedsOf(piece);
    reader.close();
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(fileSize(path) * state.iterations()));
  state.SetLabel(floorKind());
}

void saveKernel(benchmark::State& state, std::shared_ptr<BenchProgram> bench, std::string source,
                std::string target) {
  if (!loadIndexFile(bench->program, bench->views, source)) {
    state.SkipWithError("the index file did not load");
    return;
  }
  bool saved = true;
  for (auto _ : state) saved = saveIndexFile(bench->program, bench->views, target) && saved;
  if (!saved) state.SkipWithError("the index file could not be saved");
  countRows(state, bench->store, fileSize(target));
}

// With `synced`, the file is also brought to the disk before it is closed, as the save
// does for the file that takes the place of the old one.
void writeBufferKernel(benchmark::State& state, std::string source, std::string target,
                       bool synced) {
  const std::uint64_t bytes = fileSize(source);
  std::unique_ptr<char[]> buffer(new char[kPieceSize]);
  std::memset(buffer.get(), 'x', kPieceSize);
  for (auto _ : state) {
    platform::RawFile file;
    if (file.openForWriting(target) != 0) {
      state.SkipWithError("the file cannot be written");
      break;
    }
    for (std::uint64_t left = bytes; left > 0;) {
      const std::size_t piece = left < kPieceSize ? static_cast<std::size_t>(left) : kPieceSize;
      file.write(buffer.get(), piece);
      left -= piece;
    }
    if (synced) file.sync();
    file.close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

}  // namespace

void registerIndexFileKernels(const BenchSettings& settings) {
  if (settings.fullIndex.empty()) return;
  auto bench = std::make_shared<BenchProgram>(settings.lists);
  const std::string& index = settings.fullIndex;
  const std::string target = settings.scratch + "/quillonet-bench-save.qlx";
  benchmark::RegisterBenchmark("load", loadKernel, bench, index)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("load/baseline", countLinesKernel, index)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("load-fresh-store", loadFreshKernel, settings.lists, index)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("load-fresh-store/baseline", countLinesKernel, index)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("save", saveKernel, bench, index, target)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("save/baseline", writeBufferKernel, index, target, false)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("save-synced/baseline", writeBufferKernel, index, target, true)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace quillonet::bench
