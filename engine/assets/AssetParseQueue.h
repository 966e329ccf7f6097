#pragma once

#include <filesystem>
#include <memory>

#include "engine/assets/TemplateLoader.h"

namespace engine {

// Reads and parses the template files of asynchronous loads off the frame. On the desktop worker
// threads do it; a browser page has no threads, so there a file is parsed on the main thread
// when the loader first asks for it, which it does on a frame after the request. Either way the
// loader finishes the template on the main thread.
class AssetParseQueue {
 public:
  // One file to read and parse; `document` is set once it is parsed.
  struct Work {
    std::filesystem::path file;
    std::shared_ptr<const TemplateLoader::Document> document;
    bool done = false;
  };

  // Worker threads, 1 or 2 (none in a browser).
  explicit AssetParseQueue(int threads);
  ~AssetParseQueue();
  AssetParseQueue(const AssetParseQueue&) = delete;
  AssetParseQueue& operator=(const AssetParseQueue&) = delete;

  void enqueue(std::shared_ptr<Work> work);
  // Whether `work` is parsed, its document then readable without a lock.
  bool isParsed(Work& work);
  // Waits until `work` is parsed.
  void waitParsed(Work& work);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
