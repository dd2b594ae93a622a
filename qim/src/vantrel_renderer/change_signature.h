#pragma once
// 64-bit change signatures: SipHash-1-3 with both keys zero over fields fed
// in a fixed order, little-endian.

#include <cstdint>
#include <span>
#include <vector>

namespace qim::vantrel_renderer {

std::uint64_t siphash13(std::span<const std::uint8_t> bytes);

class SignatureBuilder {
 public:
  SignatureBuilder& u64(std::uint64_t v);
  SignatureBuilder& u32(std::uint32_t v);
  SignatureBuilder& f32(float v);
  std::uint64_t finish() const { return siphash13(m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace qim::vantrel_renderer
