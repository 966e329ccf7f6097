/*
 * Reads the load record that copies of a handle share, so a status change made by the loader shows
 * in each of them at once. An empty handle answers with static empty values, which lets the
 * accessors return references.
 */
#include "engine/assets/AssetHandle.h"

#include "engine/assets/AssetLoad.h"
#include "engine/core/Trace.h"

namespace engine {

const char* toString(AssetStatus status) {
  switch (status) {
    case AssetStatus::None:
      return "none";
    case AssetStatus::Loading:
      return "loading";
    case AssetStatus::Succeeded:
      return "succeeded";
    case AssetStatus::Failed:
      return "failed";
  }
  return "none";
}

AssetStatus AssetHandle::status() const {
  return load_ ? load_->status : AssetStatus::None;
}

bool AssetHandle::isDone() const {
  return status() == AssetStatus::Succeeded || status() == AssetStatus::Failed;
}

std::shared_ptr<const Template> AssetHandle::result() const {
  return load_ && load_->status == AssetStatus::Succeeded ? load_->result : nullptr;
}

const std::vector<ContentError>& AssetHandle::errors() const {
  static const std::vector<ContentError> none;
  return load_ ? load_->errors : none;
}

const AssetReference& AssetHandle::reference() const {
  static const AssetReference none;
  return load_ ? load_->reference : none;
}

void AssetHandle::release() {
  if (!load_) return;
  // Moving empties this handle first, so the local is its one remaining share and a count of 1
  // means no one else holds the load. A load still awaiting delivery is also held by the loader,
  // and then `dropped` is false.
  const std::shared_ptr<AssetLoad> load = std::move(load_);
  // The asset goes with the last holder of its load.
  Trace::event("asset_release").str("path", load->reference.path).flag("dropped", load.use_count() == 1);
}

}  // namespace engine
