/*
 * Draws sixteen random bytes, sets the bits that a version 4 UUID fixes and prints them.
 */
#include "testing/fake_calendar/fake_random_uuid.h"

#include <cstdio>
#include <random>

namespace tavik::testing {

std::string fake_random_uuid() {
  std::random_device source;
  unsigned char b[16];
  for (auto& byte : b) byte = static_cast<unsigned char>(source());
  // Sets the version digit: 0xa7 becomes 0x47.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  // Sets the top two bits to 10: 0xff becomes 0xbf.
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

}  // namespace tavik::testing
