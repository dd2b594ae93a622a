#pragma once
// 64-bit change signatures: SipHash-1-3 with both keys zero over fields fed
// in a fixed order, little-endian.

#include <cstdint>
#include <span>

#include "base/siphash.h"

namespace qim::vantrel_renderer {

class SignatureBuilder {
 public:
  SignatureBuilder& u64(std::uint64_t v) {
    m_hasher.write_u64_le(v);
    return *this;
  }
  SignatureBuilder& u32(std::uint32_t v) {
    m_hasher.write_u32_le(v);
    return *this;
  }
  SignatureBuilder& bytes(std::span<const std::uint8_t> b) {
    m_hasher.write(b);
    return *this;
  }
  /// The float's bits, so 0.0 and −0.0 differ and NaNs keep their payload.
  SignatureBuilder& f32(float v);
  std::uint64_t finish() const { return m_hasher.finish(); }

 private:
  SipHasher m_hasher;
};

}  // namespace qim::vantrel_renderer
