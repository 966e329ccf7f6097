#include "engine/assets/AssetParseQueue.h"

namespace engine {

// No threads: a file is parsed when the loader first asks for it, on a later frame.
struct AssetParseQueue::Impl {};

AssetParseQueue::AssetParseQueue(int /*threads*/) {}

AssetParseQueue::~AssetParseQueue() = default;

void AssetParseQueue::enqueue(std::shared_ptr<Work> /*work*/) {}

bool AssetParseQueue::isParsed(Work& work) {
  if (!work.done) {
    work.document = TemplateLoader::parseFile(work.file);
    work.done = true;
  }
  return true;
}

void AssetParseQueue::waitParsed(Work& work) {
  isParsed(work);
}

}  // namespace engine
