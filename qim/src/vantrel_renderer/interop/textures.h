#pragma once
// Textures shared with code outside the renderer, by id. Frames resolve the
// ids their images name; removing a context's textures raises the generation
// so the runtime notices.

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <unordered_map>

#include "gpu/gpu.h"

namespace qim::vantrel_renderer::interop {

struct SharedTexture {
  std::shared_ptr<gpu::TextureView> view;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t owner_context = 0;
};

/// The textures a frame resolved, by shared texture id.
using ExternalTextureMap = std::unordered_map<std::uint64_t, std::shared_ptr<const SharedTexture>>;

class SharedTextureRegistry {
 public:
  /// The process-wide registry.
  static SharedTextureRegistry& instance();

  /// Stores a texture under an id (replacing any); the owner's unregistration removes it.
  void register_texture(std::uint64_t id, std::shared_ptr<const SharedTexture> texture);
  std::shared_ptr<const SharedTexture> find(std::uint64_t id) const;
  /// Removes every texture the context owns; returns how many went.
  std::size_t remove_owned_by(std::uint64_t context_id);
  std::uint64_t generation() const;

 private:
  mutable std::shared_mutex m_mutex;
  std::unordered_map<std::uint64_t, std::shared_ptr<const SharedTexture>> m_textures;
  std::uint64_t m_generation = 0;
};

}  // namespace qim::vantrel_renderer::interop
