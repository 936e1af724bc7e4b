// Build kernels: buildIndex over a corpus beside the baseline of reading the same files
// in the same order and classifying every byte with the word-byte table, nothing
// recorded; and the word extraction of one document, pathological or ordinary.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_program.h"
#include "core/block_file.h"
#include "core/byte_classes.h"
#include "core/index_build.h"
#include "core/word_extraction.h"

namespace quillonet::bench {
namespace {

// The pieces in which the baseline reads a file: the size of the build's own reads.
constexpr std::size_t kPieceSize = 256 * 1024;

struct Corpus {
  std::string directory;
  std::vector<std::string> documents;  // in build order, a file once per time it is read
  std::uint64_t bytes = 0;
};

// One build of the corpus, to learn which files it reads and in which order.
Corpus corpusOf(BenchProgram& bench, const std::string& directory) {
  Corpus corpus;
  corpus.directory = directory;
  bench.store.setIndexedDirectory(directory);
  buildIndex(bench.program);
  for (std::int32_t d = 1; d <= bench.store.documentCount(); ++d) {
    corpus.documents.emplace_back(bench.store.documentPath(d));
    corpus.bytes += fileSize(corpus.documents.back());
  }
  return corpus;
}

void buildKernel(benchmark::State& state, std::shared_ptr<BenchProgram> bench,
                 std::shared_ptr<const Corpus> corpus) {
  bench->store.setIndexedDirectory(corpus->directory);
  for (auto _ : state) buildIndex(bench->program);
  state.SetBytesProcessed(static_cast<std::int64_t>(corpus->bytes * state.iterations()));
  state.counters["rows"] = bench->store.entryCount();
  state.counters["documents"] = bench->store.documentCount();
  state.counters["notices"] = static_cast<double>(bench->dialog.shown);
}

// The word bytes of a piece, one look-up in the byte-class table per byte. Kept out of
// the vectoriser's hands: without gathers it would emulate them byte by byte through
// memory, at a third of the speed of the plain loop. Four sums let the look-ups overlap.
[[gnu::noinline, gnu::optimize("no-tree-vectorize")]] std::uint64_t wordBytesOf(
    std::string_view piece) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
  const std::size_t size = piece.size();
  std::uint64_t sums[4] = {0, 0, 0, 0};
  std::size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    sums[0] += kByteClasses[bytes[i]] & byte_class::kWord;
    sums[1] += kByteClasses[bytes[i + 1]] & byte_class::kWord;
    sums[2] += kByteClasses[bytes[i + 2]] & byte_class::kWord;
    sums[3] += kByteClasses[bytes[i + 3]] & byte_class::kWord;
  }
  for (; i < size; ++i) sums[0] += kByteClasses[bytes[i]] & byte_class::kWord;
  return sums[0] + sums[1] + sums[2] + sums[3];
}

void classifyKernel(benchmark::State& state, std::shared_ptr<const Corpus> corpus) {
  PieceReader reader(kPieceSize);
  for (auto _ : state) {
    std::uint64_t wordBytes = 0;
    for (const std::string& path : corpus->documents) {
      if (!reader.open(path)) continue;
      for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
        wordBytes += wordBytesOf(piece);
      reader.close();
    }
    benchmark::DoNotOptimize(wordBytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(corpus->bytes * state.iterations()));
}

// The words of one document into an emptied table, as the build does it for each file.
void extractKernel(benchmark::State& state, std::shared_ptr<BenchProgram> bench, std::string path) {
  loadStopWords(bench->program);
  WordAssembler assembler(bench->program);
  BlockFile file;
  const std::uint64_t bytes = fileSize(path);
  for (auto _ : state) {
    bench->store.resetForBuild();
    file.open(path);
    bench->store.registerDocument(path);
    assembler.beginDocument();
    assembler.extractDocumentWords(path, file, false);
    file.close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["rows"] = bench->store.entryCount();
}

}  // namespace

void registerBuildKernels(const BenchSettings& settings) {
  auto bench = std::make_shared<BenchProgram>(settings.lists);
  for (const auto& [label, directory] : settings.corpora) {
    auto corpus = std::make_shared<const Corpus>(corpusOf(*bench, directory));
    benchmark::RegisterBenchmark(("build/" + label).c_str(), buildKernel, bench, corpus)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("build/" + label + "/baseline").c_str(), classifyKernel, corpus)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  if (!settings.special.empty()) {
    for (const char* name : {"pathological", "ordinary"}) {
      benchmark::RegisterBenchmark((std::string("extract/") + name).c_str(), extractKernel, bench,
                                   settings.special + "/" + name + ".txt")
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
}

}  // namespace quillonet::bench
