// Quick view kernel: the view of an occurrence that lies 100 MB into a file, beside
// reading those 100 MB.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/quick_view_command.h"
#include "app/search_command.h"
#include "bench_program.h"
#include "query/query.h"
#include "query/quick_view.h"

namespace quillonet::bench {
namespace {

// Both kernels report this many bytes per iteration, so their rates compare directly.
constexpr std::uint64_t kHitDepth = 100'000'000;
constexpr std::size_t kPieceSize = 256 * 1024;

void quickViewKernel(benchmark::State& state, std::shared_ptr<BenchProgram> bench, std::string path,
                     std::string word) {
  // Stands in for a search: one result row, already selected. The query text is set before
  // parseQuery so that the parse finds the word; all of this stays outside the timed loop.
  bench->mainWindow.results.assign(1, path);
  bench->mainWindow.selected = 0;
  bench->mainWindow.setQueryText(word);
  parseQuery(bench->program, bench->views);
  bench->program.hitNumber = 1;
  for (auto _ : state) showQuickView(bench->program, bench->views);
  // The stretch around the occurrence holds the word itself.
  if (bench->mainWindow.lastMemoLine.find(word) == std::string::npos)
    state.SkipWithError("the occurrence was not shown");
  state.SetBytesProcessed(static_cast<std::int64_t>(kHitDepth * state.iterations()));
}

void readKernel(benchmark::State& state, std::string path) {
  PieceReader reader(kPieceSize);
  for (auto _ : state) {
    std::uint64_t read = 0;
    if (!reader.open(path)) {
      state.SkipWithError("the file cannot be read");
      break;
    }
    // Whole pieces are read, so the last one may pass the depth: with full pieces of 262,144
    // bytes, 382 reads give 100,139,008 bytes, while 100,000,000 are reported. The empty piece
    // ends the loop for a shorter file.
    while (read < kHitDepth) {
      const std::string_view piece = reader.next();
      if (piece.empty()) break;
      read += piece.size();
      benchmark::DoNotOptimize(piece.data());
    }
    reader.close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(kHitDepth * state.iterations()));
}

}  // namespace

void registerQuickViewKernels(const BenchSettings& settings) {
  if (settings.special.empty() || settings.hitWord.empty()) return;
  // Registration only stores the kernel and its arguments; the shared pointer kept there holds the
  // program alive until the benchmark runs, after this function has returned.
  auto bench = std::make_shared<BenchProgram>(settings.lists);
  const std::string path = settings.special + "/deep-hit.txt";
  benchmark::RegisterBenchmark("quick view", quickViewKernel, bench, path, settings.hitWord)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("quick view/baseline", readKernel, path)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace quillonet::bench
