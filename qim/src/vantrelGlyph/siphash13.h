#pragma once
// SipHash-1-3 with both key halves zero: the stable 64-bit hash of cache keys.

#include <cstdint>
#include <span>

namespace qim::vantrel_glyph {

class SipHasher13 {
 public:
  void write(std::span<const std::uint8_t> bytes);
  void write_u64(std::uint64_t v);
  void write_u8(std::uint8_t v);
  std::uint64_t finish() const;

 private:
  void compress(std::uint64_t m);
  std::uint64_t m_v0 = 0x736f6d6570736575ull;
  std::uint64_t m_v1 = 0x646f72616e646f6dull;
  std::uint64_t m_v2 = 0x6c7967656e657261ull;
  std::uint64_t m_v3 = 0x7465646279746573ull;
  std::uint64_t m_tail = 0;
  unsigned m_ntail = 0;
  std::uint64_t m_length = 0;
};

std::uint64_t siphash13(std::span<const std::uint8_t> bytes);

}  // namespace qim::vantrel_glyph
