/*
 * Backs the header's loading templates with deferred unloading, logging and fault reporting.
 * Setting _needUnload leads to one unload at the next update, however often it was set before.
 * Load counts and content faults are traced whether or not resource logging is on. The fault
 * output is shared by the whole program, not held per object.
 */
#include "game/world/AResourcesManager.h"

#include "engine/core/Trace.h"
#include "game/services/QXManager.h"

namespace Quorvex {

namespace {

AResourcesManager::ContentErrorOutput& ContentErrorSink() {
  // Built on first use, so it is ready even during static initialisation.
  static AResourcesManager::ContentErrorOutput output;
  return output;
}

}  // namespace

void AResourcesManager::update() {
  if (!_needUnload) return;
  _needUnload = false;
  const std::size_t dropped = engine::Resources::instance().unloadUnused();
  engine::Trace::event("assets_unloaded").integer("count", static_cast<std::int64_t>(dropped));
}

bool AResourcesManager::ResourceLogsOn() {
  const Plumory::QXManager* services = Plumory::QXManager::instance.get();
  // Tests one bit: flags of 3 turn logging on, 2 leave it off.
  return services != nullptr && (services->qxConfig.activeLogs & RESOURCE_LOGS) != 0;
}

void AResourcesManager::DebugLog(const std::string& message) {
  if (ResourceLogsOn()) engine::Log::info("[Plumory - Ressource Loader] " + message);
}

void AResourcesManager::SetContentErrorOutput(ContentErrorOutput output) {
  ContentErrorSink() = std::move(output);
}

void AResourcesManager::ReportContentError(const engine::ContentError& error) {
  // An empty function tests false, so the fault goes to the log instead.
  if (const ContentErrorOutput& output = ContentErrorSink()) {
    output(error);
  } else {
    engine::Log::error("[RESOURCES] " + error.toString());
  }
  engine::Trace::event("content_error")
      .str("file", error.file)
      .str("path", error.path)
      .str("what", error.message);
}

void AResourcesManager::LogCount(std::string_view path, std::size_t count, std::string_view typeName) {
  engine::Trace::event("resources_loaded")
      .str("path", path)
      .integer("count", static_cast<std::int64_t>(count));
  std::string message = "[";
  message.append(path)
      .append("] : ")
      .append(std::to_string(count))
      .append(" ")
      .append(typeName)
      .append(" load !");
  DebugLog(message);
}

}  // namespace Quorvex
