#pragma once
// SipHash-1-3 with a 128-bit key. Fragment keys and other digests that must
// stay the same across runs and rebuilds use it with both key words zero.

#include <cstdint>
#include <span>

namespace qim::vantrel_controller {

std::uint64_t siphash13(std::span<const std::uint8_t> data, std::uint64_t k0 = 0, std::uint64_t k1 = 0);

}  // namespace qim::vantrel_controller
