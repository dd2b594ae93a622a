/*
 * Holds shared textures by id behind a reader-writer lock; find hands out shared ownership, so a
 * texture outlives its replacement or removal while someone holds it. Removing a context's
 * textures raises the generation, whereas registering or replacing one does not.
 */
#include "vantrel_renderer/interop/textures.h"

#include <mutex>
#include <vector>

#include "vantrel_renderer/saturating.h"

namespace qim::vantrel_renderer::interop {

SharedTextureRegistry& SharedTextureRegistry::instance() {
  static SharedTextureRegistry registry;
  return registry;
}

void SharedTextureRegistry::register_texture(std::uint64_t id, std::shared_ptr<const SharedTexture> texture) {
  std::shared_ptr<const SharedTexture> replaced;
  std::unique_lock lock(m_mutex);
  auto& slot = m_textures[id];
  replaced = std::move(slot);
  slot = std::move(texture);
  lock.unlock();  // the replaced texture is released outside the lock
}

std::shared_ptr<const SharedTexture> SharedTextureRegistry::find(std::uint64_t id) const {
  std::shared_lock lock(m_mutex);
  auto it = m_textures.find(id);
  return it == m_textures.end() ? nullptr : it->second;
}

std::size_t SharedTextureRegistry::remove_owned_by(std::uint64_t context_id) {
  // Takes over the references so that textures are destroyed after the lock below is released.
  std::vector<std::shared_ptr<const SharedTexture>> removed;
  {
    std::unique_lock lock(m_mutex);
    for (auto it = m_textures.begin(); it != m_textures.end();) {
      if (it->second && it->second->owner_context == context_id) {
        removed.push_back(std::move(it->second));
        it = m_textures.erase(it);
      } else {
        ++it;
      }
    }
    // One step however many went: three removed textures take generation 5 to 6, none leave it at
    // 5.
    if (!removed.empty()) m_generation = sat_add(m_generation, std::uint64_t{1});
  }
  return removed.size();
}

std::uint64_t SharedTextureRegistry::generation() const {
  std::shared_lock lock(m_mutex);
  return m_generation;
}

}  // namespace qim::vantrel_renderer::interop
