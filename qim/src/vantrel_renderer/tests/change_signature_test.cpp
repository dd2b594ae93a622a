/*
 * Checks that chained fields hash exactly as `siphash13` over their joined bytes, with no padding
 * or type tags between them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vantrel_renderer/change_signature.h"

namespace qim::vantrel_renderer {
namespace {

TEST(ChangeSignature, FieldsAreHashedAsTheirLittleEndianBytesInOrder) {
  const std::vector<std::uint8_t> bytes = {0x01, 0, 0, 0, 0, 0, 0, 0,   // u64 1
                                           0x02, 0, 0, 0,               // u32 2
                                           0x00, 0x00, 0x80, 0x3f};     // f32 1.0
  EXPECT_EQ(SignatureBuilder().u64(1).u32(2).f32(1.0f).finish(), siphash13(bytes));
  // The two zeros compare equal as floats but differ in their sign bit.
  EXPECT_NE(SignatureBuilder().f32(0.0f).finish(), SignatureBuilder().f32(-0.0f).finish());
}

}  // namespace
}  // namespace qim::vantrel_renderer
