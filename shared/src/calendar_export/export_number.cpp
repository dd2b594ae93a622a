/*
 * Writes floats and colour bytes as plain text for page markup, with zero standing in for any
 * value that has no decimal form.
 */
#include "calendar_export/export_number.h"

#include <array>
#include <charconv>
#include <cmath>

namespace qim_app_shared::calendar_export {

void append_export_number(std::string& out, float value) {
  if (value == 0.0f || !std::isfinite(value)) value = 0.0f;  // no "-0"; no "inf" in a page
  // The longest finite results fit: the largest float takes 39 digits, the smallest positive one
  // 47 characters with its leading zeros.
  std::array<char, 64> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed);
  if (error != std::errc{}) {
    out += '0';
    return;
  }
  out.append(buffer.data(), end);
}

std::string format_export_number(float value) {
  std::string out;
  append_export_number(out, value);
  return out;
}

std::string format_hex_colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "#";
  // High half of the byte first, so 10 gives "0a" and each channel keeps two digits.
  for (const std::uint8_t c : {red, green, blue}) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace qim_app_shared::calendar_export
