/*
 * Replaces character references by UTF-8 in one pass from left to right. The text between "&" and
 * the next ";" is looked up by name, then read as a number, and copied as it stands if both fail.
 * Decoded output is not scanned again, so "&amp;lt;" becomes "&lt;".
 */
#include "vantrel_widgets/vantrelEditor/editorhtml/parser/character_references.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/utf8.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser {

namespace {

constexpr std::array<std::pair<std::string_view, char32_t>, 15> kNamed{{
    {"lt", U'<'},        {"gt", U'>'},        {"amp", U'&'},       {"reg", U'\u00AE'},  {"quot", U'"'},
    {"apos", U'\''},     {"nbsp", U'\u00A0'}, {"copy", U'\u00A9'}, {"pound", U'\u00A3'}, {"ndash", U'\u2013'},
    {"mdash", U'\u2014'}, {"lsquo", U'\u2018'}, {"rsquo", U'\u2019'}, {"ldquo", U'\u201C'}, {"rdquo", U'\u201D'},
}};

std::optional<char32_t> numeric(std::string_view name) {
  if (name.empty() || name.front() != '#') return std::nullopt;
  name.remove_prefix(1);
  int base = 10;
  if (!name.empty() && (name.front() == 'x' || name.front() == 'X')) {
    base = 16;
    name.remove_prefix(1);
  }
  // from_chars takes no sign, so the optional "+" is read here.
  if (!name.empty() && name.front() == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value, base);
  // The number must fill the name: "65a" stops before the "a" and is refused, as is a value too
  // large for 32 bits.
  if (ec != std::errc{} || end != name.data() + name.size()) return std::nullopt;
  // Surrogates and values above 0x10FFFF are not Unicode scalar values and have no UTF-8 form.
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value == 0 ? U'\uFFFD' : static_cast<char32_t>(value);
}

}  // namespace

std::string decode_character_references(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  std::size_t pos = 0;
  while (pos < input.size()) {
    const std::size_t amp = input.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(input.substr(pos));
      break;
    }
    out.append(input.substr(pos, amp - pos));
    const std::size_t semi = input.find(';', amp);
    // Names of up to 30 bytes are tried. Otherwise only the "&" is copied, so a reference that
    // starts before the distant ";" can still be found.
    if (semi == std::string_view::npos || semi - amp >= 32) {
      out.push_back('&');
      pos = amp + 1;
      continue;
    }
    const std::string_view name = input.substr(amp + 1, semi - amp - 1);
    std::optional<char32_t> cp;
    for (const auto& [n, c] : kNamed) {
      // The comparison is exact, so "&Lt;" stays as written.
      if (n == name) cp = c;
    }
    if (!cp) cp = numeric(name);
    if (cp) {
      utf8::append(out, *cp);
    } else {
      out.append(input.substr(amp, semi - amp + 1));
    }
    pos = semi + 1;
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser
