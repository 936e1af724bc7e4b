// Query kernels: the Search button over a full EntryTable of 5,000,000 rows, for one,
// two and three words, exact and prefix, beside one sequential pass over the bytes of
// the same rows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "app/search_command.h"
#include "bench_program.h"
#include "query/query.h"

namespace quillonet::bench {
namespace {

void queryKernel(benchmark::State& state, std::shared_ptr<BenchProgram> bench, std::string query) {
  bench->mainWindow.setQueryText(query);
  for (auto _ : state) search(bench->program, bench->views);
  state.counters["found"] = bench->mainWindow.resultCount();
  state.counters["rows"] = bench->store.entryCount();
}

// Every byte of the word-number column of rows 1..entryCount (a row's whole cost beyond
// its word's text), read once, eight at a time.
void rowPassKernel(benchmark::State& state, std::shared_ptr<BenchProgram> bench) {
  const IndexStore& store = bench->store;
  const auto rows = static_cast<std::size_t>(store.entryCount());
  const auto* words = reinterpret_cast<const unsigned char*>(store.tables().entryWordNumbers());
  const auto* documents = words;
  const std::size_t wordBytes = rows * sizeof(std::uint32_t);
  const std::size_t documentBytes = 0;
  auto sum = [](const unsigned char* bytes, std::size_t size) {
    std::uint64_t total = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t lane;
      std::memcpy(&lane, bytes + i, sizeof lane);
      total += lane;
    }
    for (; i < size; ++i) total += bytes[i];
    return total;
  };
  for (auto _ : state) {
    std::uint64_t total = sum(words, wordBytes) + sum(documents, documentBytes);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>((wordBytes + documentBytes) * state.iterations()));
}

std::string joined(const std::vector<std::string>& words, std::size_t count, bool prefix) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (!text.empty()) text += ' ';
    // A prefix of five letters: the words of the corpus have at least seven.
    text += prefix ? words[i].substr(0, 5) + "*" : words[i];
  }
  return text;
}

}  // namespace

void registerQueryKernels(const BenchSettings& settings) {
  if (settings.fullIndex.empty() || settings.queryWords.size() < 3) return;
  auto bench = std::make_shared<BenchProgram>(
      settings.lists, settings.largeStore ? StoreCapacities::large() : StoreCapacities::classic());
  if (!loadIndexFile(bench->program, bench->views, settings.fullIndex)) return;
  // The rarest word first in the list of a query would end most looks at once; the
  // common words come first, so that the rare one is looked for in every document.
  for (bool prefix : {false, true}) {
    for (std::size_t count = 1; count <= 3; ++count) {
      std::vector<std::string> words(settings.queryWords.end() - static_cast<long>(count),
                                     settings.queryWords.end());
      const std::string name = "query/" + std::to_string(count) +
                               (count == 1 ? " word" : " words") +
                               (prefix ? ", prefix" : ", exact");
      benchmark::RegisterBenchmark(name.c_str(), queryKernel, bench, joined(words, count, prefix))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark((name + "/baseline").c_str(), rowPassKernel, bench)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

}  // namespace quillonet::bench
