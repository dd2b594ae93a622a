/*
 * Keeps a process-wide map from context id to a copied record, whose shared pointers tie the
 * copies to one armed flag, gate and health. Registration inserts, lookup copies out while the
 * flag is set, and unregistration disarms, closes the gate, drops the entry and then the context's
 * shared textures.
 */
#include "vantrel_renderer/interop/context.h"

#include <shared_mutex>
#include <unordered_map>

#include "base/fatal.h"
#include "vantrel_renderer/interop/textures.h"

namespace qim::vantrel_renderer::interop {

namespace {
struct Registry {
  std::shared_mutex mutex;
  std::unordered_map<std::uint64_t, RenderContextRecord> contexts;
};

Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void render_context_register(const RenderContextRecord& record) {
  std::unique_lock lock(registry().mutex);
  if (!registry().contexts.emplace(record.context_id, record).second) {
    lock.unlock();
    qim::fatal("render context already registered");
  }
}

std::optional<RenderContextRecord> render_context_lookup(std::uint64_t context_id) {
  std::shared_lock lock(registry().mutex);
  auto it = registry().contexts.find(context_id);
  if (it == registry().contexts.end() || !it->second.armed->load()) return std::nullopt;
  return it->second;
}

void render_context_unregister(const RenderContextRecord& record) {
  // Disarming comes first: a lookup that still finds the entry then already returns nullopt, and a
  // device callback that starts later returns before it records anything.
  record.armed->store(false);
  record.gate->close();
  decltype(registry().contexts)::node_type removed;  // released after the lock
  {
    std::unique_lock lock(registry().mutex);
    auto it = registry().contexts.find(record.context_id);
    // Only this record's own entry: a newer context under the same id stays.
    if (it != registry().contexts.end() && it->second.armed == record.armed) removed = registry().contexts.extract(it);
  }
  SharedTextureRegistry::instance().remove_owned_by(record.context_id);
}

}  // namespace qim::vantrel_renderer::interop
