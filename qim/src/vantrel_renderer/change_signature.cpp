/*
 * Feeds a float to the hasher as its 32-bit pattern, through u32.
 */
#include "vantrel_renderer/change_signature.h"

#include <bit>

namespace qim::vantrel_renderer {

SignatureBuilder& SignatureBuilder::f32(float v) { return u32(std::bit_cast<std::uint32_t>(v)); }

}  // namespace qim::vantrel_renderer
