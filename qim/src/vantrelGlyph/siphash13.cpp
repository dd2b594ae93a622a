/*
 * Bytes gather low byte first in an eight-byte tail, and each full tail is mixed into four words
 * of state. finish() then mixes in the leftover bytes and the length. How the input is split
 * between writes does not change the result.
 */
#include "vantrelGlyph/siphash13.h"

namespace qim::vantrel_glyph {
namespace {

inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

inline void round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
  v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
  v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
  v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
  v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
}

}  // namespace

void SipHasher13::compress(std::uint64_t m) {
  m_v3 ^= m;
  round(m_v0, m_v1, m_v2, m_v3);
  m_v0 ^= m;
}

void SipHasher13::write(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    // m_ntail is 0 to 7 here, so the shift stays below 64; bytes 01 02 leave 0x0201.
    m_tail |= std::uint64_t(b) << (8 * m_ntail);
    if (++m_ntail == 8) {
      compress(m_tail);
      m_tail = 0;
      m_ntail = 0;
    }
  }
  m_length += bytes.size();
}

void SipHasher13::write_u64(std::uint64_t v) {
  std::uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = std::uint8_t(v >> (8 * i));
  write(b);
}

void SipHasher13::write_u8(std::uint8_t v) { write(std::span<const std::uint8_t>(&v, 1)); }

std::uint64_t SipHasher13::finish() const {
  std::uint64_t v0 = m_v0, v1 = m_v1, v2 = m_v2, v3 = m_v3;
  // At most seven bytes wait in the tail, so the top byte is free for the length modulo 256.
  const std::uint64_t b = (m_length << 56) | m_tail;
  v3 ^= b;
  round(v0, v1, v2, v3);
  v0 ^= b;
  v2 ^= 0xff;
  for (int i = 0; i < 3; ++i) round(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

std::uint64_t siphash13(std::span<const std::uint8_t> bytes) {
  SipHasher13 h;
  h.write(bytes);
  return h.finish();
}

}  // namespace qim::vantrel_glyph
