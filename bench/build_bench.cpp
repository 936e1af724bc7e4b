// Build kernels: buildIndex over a corpus beside its floor, reading the same files in the
// same order and classifying every byte with the word-byte table by vector look-ups,
// nothing recorded; and the word extraction of one document, pathological or ordinary.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_program.h"
#include "core/block_file.h"
#include "core/index_build.h"
#include "core/word_extraction.h"
#include "floors.h"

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
  buildIndex(bench.program, bench.views);
  for (std::int32_t d = 1; d <= bench.store.documentCount(); ++d) {
    corpus.documents.emplace_back(bench.store.documentPath(d));
    corpus.bytes += fileSize(corpus.documents.back());
  }
  return corpus;
}

void buildKernel(benchmark::State& state, std::shared_ptr<BenchProgram> bench,
                 std::shared_ptr<const Corpus> corpus) {
  bench->store.setIndexedDirectory(corpus->directory);
  for (auto _ : state) buildIndex(bench->program, bench->views);
  state.SetBytesProcessed(static_cast<std::int64_t>(corpus->bytes * state.iterations()));
  state.counters["rows"] = bench->store.entryCount();
  state.counters["documents"] = bench->store.documentCount();
  state.counters["notices"] = static_cast<double>(bench->dialog.shown);
}

// The floor of a build: the same files read in the same order and pieces, every byte
// classified with the word-byte table by vector look-ups and the word starts counted.
void classifyKernel(benchmark::State& state, std::shared_ptr<const Corpus> corpus) {
  AlignedReader reader(kPieceSize);
  std::uint64_t wordStarts = 0;
  for (auto _ : state) {
    wordStarts = 0;
    for (const std::string& path : corpus->documents) {
      if (!reader.open(path)) continue;
      bool runBefore = false;
      for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
        wordStarts += wordStartsOf(piece, runBefore);
      reader.close();
    }
    benchmark::DoNotOptimize(wordStarts);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(corpus->bytes * state.iterations()));
  state.counters["word starts"] = static_cast<double>(wordStarts);
  state.SetLabel(floorKind());
}

// The words of one document into an emptied table, as the build does it for each file.
void extractKernel(benchmark::State& state, std::shared_ptr<BenchProgram> bench, std::string path) {
  loadStopWords(bench->program, bench->progress);
  WordAssembler assembler(bench->program, bench->progress);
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
