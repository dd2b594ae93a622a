#pragma once
// Numbers and colours as the export's SVG pages and PDF streams write them.

#include <cstdint>
#include <string>

namespace qim_app_shared::calendar_export {

/// The shortest decimal text that reads back as the same 32-bit value, never
/// with an exponent, without a fraction when whole ("12", "0.0048828125").
std::string format_export_number(float value);
/// The same, appended to `out`.
void append_export_number(std::string& out, float value);
/// "#" and six lower-case hexadecimal digits.
std::string format_hex_colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace qim_app_shared::calendar_export
