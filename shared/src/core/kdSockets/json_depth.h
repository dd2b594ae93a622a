#pragma once
// How deep JSON from outside may nest, for every reader of it: the strict
// reader and the trees built from outside text.

#include <cstddef>

namespace qim_app_shared::core::kd_sockets {

/// Opening this level of braces and brackets (the outermost is level 1)
/// makes a reader of outside JSON refuse the text.
inline constexpr std::size_t kMaxJsonDepth = 128;

}  // namespace qim_app_shared::core::kd_sockets
