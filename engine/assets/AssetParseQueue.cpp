/*
 * Parses files on one or two worker threads fed from a single queue. enqueue adds work and wakes a
 * worker, which parses it and then publishes the document and the done flag. One mutex guards the
 * queue, the stop flag and those results, so isParsed and waitParsed take it too.
 */
#include "engine/assets/AssetParseQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

struct AssetParseQueue::Impl {
  // Worker loop: read and parse queued files until the queue goes.
  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      // Tested before the queue is read, so files still queued at shutdown are dropped unparsed.
      if (stopping) return;
      const std::shared_ptr<Work> next = queue.front();
      queue.pop_front();
      // Parsing runs unlocked so that enqueue, isParsed and the other worker are not held up by
      // it.
      lock.unlock();
      auto document = TemplateLoader::parseFile(next->file);
      lock.lock();
      next->document = std::move(document);
      next->done = true;
      parsed.notify_all();
    }
  }

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable parsed;
  std::deque<std::shared_ptr<Work>> queue;
  bool stopping = false;
  std::vector<std::thread> workers;
};

AssetParseQueue::AssetParseQueue(int threads) : impl_(std::make_unique<Impl>()) {
  const int count = std::clamp(threads, 1, 2);
  for (int i = 0; i < count; ++i) impl_->workers.emplace_back([this] { impl_->work(); });
}

AssetParseQueue::~AssetParseQueue() {
  {
    const std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  // Each join waits for the file its worker is parsing.
  for (std::thread& t : impl_->workers) t.join();
}

void AssetParseQueue::enqueue(std::shared_ptr<Work> work) {
  {
    const std::lock_guard lock(impl_->mutex);
    impl_->queue.push_back(std::move(work));
  }
  impl_->wake.notify_one();
}

bool AssetParseQueue::isParsed(Work& work) {
  const std::lock_guard lock(impl_->mutex);
  return work.done;
}

void AssetParseQueue::waitParsed(Work& work) {
  std::unique_lock lock(impl_->mutex);
  impl_->parsed.wait(lock, [&work] { return work.done; });
}

}  // namespace engine
