#include "base/siphash.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace qim {
namespace {

std::uint64_t hash_text(std::string_view s, std::uint64_t k0 = 0, std::uint64_t k1 = 0) {
  return siphash13({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}, k0, k1);
}

TEST(SipHash13, MatchesPublishedVectors) {
  // Zero-key digests, as produced by another SipHash-1-3 (an interpreter's
  // byte-string hash with its seed fixed to zero), covering short, exactly one
  // block and multi-block inputs.
  struct Case {
    std::string_view text;
    std::uint64_t want;
  } cases[] = {
      {"a", 0x407448d2b89b1813ull},
      {"abc", 0xc03bc3a0042630f2ull},
      {"12345678", 0x3489982430560a87ull},
      {"hello world, long input!", 0xfc44dce878acc74full},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hash_text(c.text), c.want);
  }
  // The reference vector for the key 00 01 .. 0f and an empty message.
  EXPECT_EQ(siphash13({}, 0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull), 0xabac0158050fc4dcull);
}

TEST(SipHash, MatchesPublishedVectorsAndStreams) {
  // SipHash-2-4, key 00..0f: the reference vectors for the empty message and
  // for 00..0e check the core; 1-3 shares everything but the round counts.
  SipHasher empty(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, 2, 4);
  EXPECT_EQ(empty.finish(), 0x726fdb47dd0e0e31ULL);
  SipHasher fifteen(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, 2, 4);
  for (std::uint8_t i = 0; i < 15; ++i) fifteen.write_u8(i);
  EXPECT_EQ(fifteen.finish(), 0xa129ca6149be45e5ULL);

  SipHasher whole, pieces;
  whole.write("abcdefghij");
  pieces.write("abc");
  const std::uint64_t midway = pieces.finish();
  pieces.write("defghij");
  EXPECT_EQ(whole.finish(), pieces.finish());
  EXPECT_NE(midway, pieces.finish());

  // Cut anywhere, in two or three writes, five words' worth digests as one write.
  const std::string_view text = "the quick brown fox jumps over a lazy dog";
  SipHasher one;
  one.write(text);
  for (std::size_t a = 0; a <= text.size(); ++a)
    for (std::size_t b = a; b <= text.size(); b += 3) {
      SipHasher cut;
      cut.write(text.substr(0, a));
      cut.write(text.substr(a, b - a));
      cut.write(text.substr(b));
      ASSERT_EQ(cut.finish(), one.finish()) << "cut at " << a << " and " << b;
    }
}

TEST(SipHash, NumbersDigestAsTheirLittleEndianBytes) {
  // Each number, after any count of bytes still waiting for their word,
  // digests as its bytes low first would in one write.
  struct Number {
    std::uint64_t value;
    std::size_t width;
  } numbers[] = {{0x8877665544332211ULL, 8}, {0xDDCCBBAAu, 4}, {0xEE, 1}, {0x0102030405060708ULL, 8},
                 {0x7F, 1}, {0xF0E0D0C0u, 4}, {0xFFFFFFFFFFFFFFFFULL, 8}};
  for (std::size_t waiting = 0; waiting < 16; ++waiting) {
    std::vector<std::uint8_t> bytes;
    SipHasher hasher;
    for (std::size_t i = 0; i < waiting; ++i) bytes.push_back(static_cast<std::uint8_t>(0x40 + i));
    hasher.write(bytes);
    for (const Number& n : numbers) {
      if (n.width == 8) hasher.write_u64_le(n.value);
      if (n.width == 4) hasher.write_u32_le(static_cast<std::uint32_t>(n.value));
      if (n.width == 1) hasher.write_u8(static_cast<std::uint8_t>(n.value));
      for (std::size_t i = 0; i < n.width; ++i) bytes.push_back(static_cast<std::uint8_t>(n.value >> (8 * i)));
      ASSERT_EQ(hasher.finish(), siphash13(bytes)) << waiting << " bytes waiting, then " << bytes.size();
    }
  }
}

}  // namespace
}  // namespace qim
