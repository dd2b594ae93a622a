#pragma once
// SipHash, by default 1-3 with both keys zero: the digest for keys and
// signatures that must be equal across rebuilds and runs (fragment keys, day
// digests, cache keys). Streaming: `finish` reads the value out without
// disturbing the state, so a running digest can be read after every item.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qim {

class SipHasher {
 public:
  /// Defaults to SipHash-1-3 with both keys zero.
  explicit SipHasher(std::uint64_t k0 = 0, std::uint64_t k1 = 0, int compression_rounds = 1,
                     int finalization_rounds = 3);

  void write(std::span<const std::uint8_t> bytes);
  void write(std::string_view bytes);
  void write_u8(std::uint8_t v);
  void write_u32_le(std::uint32_t v);
  void write_u64_le(std::uint64_t v);
  std::uint64_t finish() const;

 private:
  void compress(std::uint64_t m);
  /// Writes the `bytes` (1 to 8) low bytes of `v`, low first.
  void write_word(std::uint64_t v, std::size_t bytes);

  std::uint64_t m_v[4];
  std::uint64_t m_tail = 0;
  std::size_t m_tail_len = 0;
  std::uint64_t m_length = 0;
  int m_c_rounds;
  int m_d_rounds;
};

/// One-shot SipHash-1-3 of `bytes` (zero keys unless given).
std::uint64_t siphash13(std::span<const std::uint8_t> bytes, std::uint64_t k0 = 0, std::uint64_t k1 = 0);

}  // namespace qim
