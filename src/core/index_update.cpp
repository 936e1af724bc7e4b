#include "core/index_update.h"

namespace quillonet {

UpdateResult updateIndex(Program& program, BuildProgress& progress) {
  UpdateResult result;
  const IndexStore& store = program.store;
  bool stamped = false;
  for (std::int32_t d = 1; d <= store.documentCount() && !stamped; ++d)
    stamped = store.documentStamp(d).recorded();
  // The classic index and a text file hold no stamps: every document is read again.
  result.wholeBuild = program.compatibility.classicCapacity || store.scope.folders.empty() ||
                      (!stamped && store.documentCount() > 0);
  BuildRequest request;
  // The classic update is the classic build, as the build dialog asks for it.
  if (!program.compatibility.classicCapacity) request.scope = store.scope;
  request.keepUnchanged = !result.wholeBuild;
  result.outcome = buildIndex(program, progress, request, &result.counts);
  // Lists or switches other than the index's own shaped its rows: none could be kept.
  result.wholeBuild = !result.counts.keeping;
  return result;
}

UpdateResult updateIndexFrom(Program& program, BuildProgress& progress, const KeptDocuments& file) {
  UpdateResult result;
  BuildRequest request;
  request.scope = program.store.scope;
  request.keepUnchanged = true;
  request.keptInFile = &file;
  result.outcome = buildIndex(program, progress, request, &result.counts);
  result.wholeBuild = !result.counts.keeping;
  return result;
}

}  // namespace quillonet
