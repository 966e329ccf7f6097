/*
 * Turns content paths into shared templates over several frames. loadAsync finds or creates the
 * load for a path, queues its file for parsing and records a pending completion. In the Input
 * phase, tick first builds templates from parsed files, then delivers the requests that are due.
 * The loader's state sits in three containers: assets finds a load by path without owning it,
 * inFlight owns a load until its template is built, and pending owns it until its request is
 * delivered.
 */
#include "engine/assets/AssetLoader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/assets/AssetLoad.h"
#include "engine/assets/AssetParseQueue.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/TemplateLoader.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace engine {

namespace {

using Work = AssetParseQueue::Work;

// A reference must name a file inside the content folder: no absolute paths, no "..".
bool staysInContent(const std::string& path) {
  const std::filesystem::path p(path);
  if (path.empty() || p.is_absolute()) return false;
  return std::none_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

struct AssetLoader::Impl {
  struct InFlight {
    std::shared_ptr<AssetLoad> load;
    std::shared_ptr<Work> work;
  };
  struct Pending {
    std::shared_ptr<AssetLoad> load;
    Completion onComplete;
    std::int64_t dueFrame;
  };

  Impl(World& w, Options o, const ComponentFactory& factory)
      : world(w), options(o), builder(factory), parser(o.threads) {}

  // Builds the template of a parsed file on the main thread.
  void finish(const std::string& path) {
    const auto it = inFlight.find(path);
    if (it == inFlight.end()) return;
    // Copied because the erase destroys the map's entry, while the load and its parsed document
    // are needed below.
    const InFlight flight = it->second;
    inFlight.erase(it);
    TemplateLoader::Result built = builder.build(*flight.work->document);
    flight.load->errors = std::move(built.errors);
    flight.load->result = std::move(built.value);
    flight.load->status = flight.load->result ? AssetStatus::Succeeded : AssetStatus::Failed;
    // A failed load is not kept: the next request tries the file again.
    if (flight.load->status == AssetStatus::Failed) assets.erase(path);
  }

  void finishParsed() {
    // Paths are gathered first because finish erases from inFlight, which would invalidate the
    // iterator of a loop over it.
    std::vector<std::string> ready;
    for (const auto& [path, flight] : inFlight) {
      if (parser.isParsed(*flight.work)) ready.push_back(path);
    }
    for (const std::string& path : ready) finish(path);
  }

  // Takes out the loads due at `frame`, in request order; with a fixed delay, waits for their files.
  std::vector<Pending> takeDue(std::int64_t frame) {
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending& p : pending) {
      // Only a fixed delay blocks here; otherwise an unparsed load stays pending for a later tick.
      // When several requests share a load, the first one finishes it, so the rest no longer see
      // Loading and skip the lookup of an entry already erased.
      if (p.dueFrame <= frame && p.load->status == AssetStatus::Loading && options.completeAfterFrames > 0) {
        parser.waitParsed(*inFlight.at(p.load->reference.path).work);
        finish(p.load->reference.path);
      }
      const bool ready = p.dueFrame <= frame && p.load->status != AssetStatus::Loading;
      (ready ? due : later).push_back(std::move(p));
    }
    pending = std::move(later);
    return due;
  }

  World& world;
  Options options;
  TemplateLoader builder;
  std::map<std::string, std::weak_ptr<AssetLoad>> assets;
  std::map<std::string, InFlight> inFlight;
  std::vector<Pending> pending;

  // Must stay the last member: it is then destroyed first, which joins the workers while the other
  // members still exist.
  AssetParseQueue parser;
};

AssetLoader::AssetLoader(World& world, Options options, const ComponentFactory& factory)
    : impl_(std::make_unique<Impl>(world, options, factory)) {
  world.addSystem(FramePhase::Input, *this);
}

AssetLoader::AssetLoader(World& world) : AssetLoader(world, Options{}) {}

AssetLoader::~AssetLoader() {
  // Uses the world reference, so the world must outlive the loader.
  impl_->world.removeSystem(*this);
}

AssetHandle AssetLoader::loadAsync(const AssetReference& reference, Completion onComplete) {
  const std::string& path = reference.path;
  // At least one frame ahead, so a completion waits for a later frame: called on frame 10, a delay
  // of 0 gives 11 and a delay of 3 gives 13.
  const std::int64_t due = impl_->world.time().frameCount() + std::max(1, impl_->options.completeAfterFrames);
  // The lock succeeds while a handle, inFlight or pending still owns the load, and the request
  // then joins it without queuing the file again.
  std::shared_ptr<AssetLoad> load = impl_->assets[path].lock();
  if (!load) {
    load = std::make_shared<AssetLoad>();
    load->reference = reference;
    if (staysInContent(path)) {
      impl_->assets[path] = load;
      auto work = std::make_shared<Work>();
      work->file = ContentRoot::resolve(path);
      impl_->inFlight[path] = Impl::InFlight{load, work};
      impl_->parser.enqueue(std::move(work));
    } else {
      // The lookup above inserted an empty entry for this path; a rejected path must not leave it
      // behind.
      impl_->assets.erase(path);
      load->status = AssetStatus::Failed;
      load->errors.push_back(
          ContentError{path, "", "expected a path relative to the content folder, without \"..\"", 0, 0});
    }
  }
  Trace::event("asset_load").str("path", path).str("status", toString(load->status));
  // Rejected and already loaded requests are queued too, so their completions also arrive through
  // tick.
  impl_->pending.push_back(Impl::Pending{load, std::move(onComplete), due});
  return AssetHandle(std::move(load));
}

std::size_t AssetLoader::loadedCount() const {
  // Entries whose load has gone can remain in the map, so its size would count too many.
  return static_cast<std::size_t>(std::count_if(impl_->assets.begin(), impl_->assets.end(),
                                                [](const auto& entry) { return !entry.second.expired(); }));
}

std::size_t AssetLoader::pendingCount() const {
  return impl_->pending.size();
}

void AssetLoader::tick(World& world, FramePhase phase) {
  if (phase != FramePhase::Input) return;
  impl_->finishParsed();
  // takeDue has already replaced the pending list when the completions run, so a completion may
  // call loadAsync; its request waits for a later frame.
  for (Impl::Pending& p : impl_->takeDue(world.time().frameCount())) {
    Trace::event("asset_load").str("path", p.load->reference.path).str("status", toString(p.load->status));
    if (p.onComplete) p.onComplete(AssetHandle(std::move(p.load)));
  }
}

AssetLoader* AssetLoader::of(const World& world) {
  return world.findSystem<AssetLoader>();
}

}  // namespace engine
