#include "vantrel_widgets/vantrelEditor/url_detection.h"

#include <cctype>
#include <string_view>

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

bool is_url_byte(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::string_view("!#$%&'()*+,-./:;=?[]_~@").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_hex(unsigned char c) { return std::isxdigit(c) != 0; }

// "\u" and four hexadecimal digits at `p`.
bool is_unicode_escape_at(std::string_view s, std::size_t p) {
  if (p + 5 >= s.size() || s[p] != '\\' || s[p + 1] != 'u') return false;
  for (std::size_t i = p + 2; i < p + 6; ++i) {
    if (!is_hex(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

bool starts_candidate(std::string_view s, std::size_t k) {
  const std::string_view rest = s.substr(k);
  return rest.starts_with("https://") || rest.starts_with("http://") || rest.starts_with("ftp://") ||
         rest.starts_with("www.");
}

// A letter, digit or one of these before a start means the start is inside another token.
bool joins_token(unsigned char c) {
  return std::isalnum(c) || std::string_view("#%&+-./=?_").find(static_cast<char>(c)) != std::string_view::npos;
}

bool ends_unquoted(unsigned char c) {
  return std::string_view("\t\n\f\r \"'<>`").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_trailing_punctuation(char c) { return std::string_view("!),.:;?]}").find(c) != std::string_view::npos; }

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> detect_url_ranges(std::string_view s) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  const std::size_t n = s.size();
  std::size_t k = 0;
  while (k < n) {
    if (!starts_candidate(s, k) || (k > 0 && joins_token(static_cast<unsigned char>(s[k - 1])))) {
      ++k;
      continue;
    }
    std::size_t end = k;
    const char before = k > 0 ? s[k - 1] : '\0';
    const bool quoted = before == '"' || before == '\'';
    while (end < n) {
      const auto c = static_cast<unsigned char>(s[end]);
      // "\u" and four hex digits stay inside the address; any other backslash ends it.
      if (c == '\\' && is_unicode_escape_at(s, end)) {
        end += 6;
        continue;
      }
      if (quoted ? c == static_cast<unsigned char>(before) : ends_unquoted(c)) break;
      if (!is_url_byte(c)) break;
      ++end;
    }
    while (end > k && is_trailing_punctuation(s[end - 1])) --end;
    if (end > k) {
      out.emplace_back(k, end);
      k = end;
    } else {
      ++k;
    }
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
