#include "base/siphash.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qim {
namespace {

inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// Eight bytes as a little-endian number.
inline std::uint64_t load_le64(const std::uint8_t* p) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, p, 8);
  } else {
    for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
  }
  return word;
}

// `n` (under 8) bytes as a little-endian number.
inline std::uint64_t load_le(const std::uint8_t* p, std::size_t n) {
  std::uint64_t word = 0;
  for (std::size_t i = n; i-- > 0;) word = (word << 8) | p[i];
  return word;
}

inline void sip_round(std::uint64_t* v) {
  v[0] += v[1]; v[1] = rotl(v[1], 13); v[1] ^= v[0]; v[0] = rotl(v[0], 32);
  v[2] += v[3]; v[3] = rotl(v[3], 16); v[3] ^= v[2];
  v[0] += v[3]; v[3] = rotl(v[3], 21); v[3] ^= v[0];
  v[2] += v[1]; v[1] = rotl(v[1], 17); v[1] ^= v[2]; v[2] = rotl(v[2], 32);
}

}  // namespace

SipHasher::SipHasher(std::uint64_t k0, std::uint64_t k1, int compression_rounds,
                     int finalization_rounds)
    : m_v{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
          k1 ^ 0x7465646279746573ULL},
      m_c_rounds(compression_rounds),
      m_d_rounds(finalization_rounds) {}

void SipHasher::compress(std::uint64_t m) {
  m_v[3] ^= m;
  for (int i = 0; i < m_c_rounds; ++i) sip_round(m_v);
  m_v[0] ^= m;
}

void SipHasher::write(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  // Bytes left over from the last write fill their word first.
  if (m_tail_len != 0 && n > 0) {
    const std::size_t take = std::min(n, 8 - m_tail_len);
    m_tail |= load_le(p, take) << (8 * m_tail_len);
    m_tail_len += take;
    m_length += take;
    p += take;
    n -= take;
    if (m_tail_len == 8) {
      compress(m_tail);
      m_tail = 0;
      m_tail_len = 0;
    }
  }
  m_length += n;
  // Then whole words, as little-endian numbers, and what is left waits.
  for (; n >= 8; p += 8, n -= 8) compress(load_le64(p));
  // Bytes remain only when the tail filled and went, so it is empty.
  if (n > 0) {
    m_tail = load_le(p, n);
    m_tail_len = n;
  }
}

void SipHasher::write(std::string_view bytes) {
  write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size()));
}

void SipHasher::write_u8(std::uint8_t v) { write_word(v, 1); }

void SipHasher::write_u32_le(std::uint32_t v) { write_word(v, 4); }

void SipHasher::write_u64_le(std::uint64_t v) { write_word(v, 8); }

void SipHasher::write_word(std::uint64_t v, std::size_t bytes) {
  // The same as writing its `bytes` low bytes one by one, without the loop:
  // they join the waiting tail, and a tail that fills compresses as a word.
  m_length += bytes;
  const std::size_t filled = m_tail_len + bytes;
  const unsigned shift = static_cast<unsigned>(8 * m_tail_len);
  if (filled < 8) {
    m_tail |= v << shift;
    m_tail_len = filled;
    return;
  }
  compress(m_tail | v << shift);
  m_tail_len = filled - 8;
  // What did not fit: the high bytes of `v` past the word just compressed.
  m_tail = m_tail_len ? v >> (64 - shift) : 0;
}

std::uint64_t SipHasher::finish() const {
  std::uint64_t v[4] = {m_v[0], m_v[1], m_v[2], m_v[3]};
  const std::uint64_t last = ((m_length & 0xFF) << 56) | m_tail;
  v[3] ^= last;
  for (int i = 0; i < m_c_rounds; ++i) sip_round(v);
  v[0] ^= last;
  v[2] ^= 0xFF;
  for (int i = 0; i < m_d_rounds; ++i) sip_round(v);
  return v[0] ^ v[1] ^ v[2] ^ v[3];
}

std::uint64_t siphash13(std::span<const std::uint8_t> bytes, std::uint64_t k0, std::uint64_t k1) {
  SipHasher h(k0, k1);
  h.write(bytes);
  return h.finish();
}

}  // namespace qim
