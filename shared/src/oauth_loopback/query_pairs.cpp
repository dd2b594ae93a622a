/*
 * Turns a raw query string into decoded key and value pairs and looks single values up in them.
 * The query is cut at its separators while still escaped and each half is decoded afterwards, so
 * an escaped "&" or "=" stays data. Lookups by key parse the query afresh on every call, and a
 * repeated key yields its first value.
 */
#include "oauth_loopback/query_pairs.h"

#include <cctype>
#include <charconv>

#include "base/utf8.h"

namespace qim_app_shared::oauth_loopback {
namespace {

// The byte of "%XX" at `text[at]`, when both digits are hexadecimal.
std::optional<char> escaped_byte(std::string_view text, std::size_t at) {
  // Two characters must follow the "%", so "%4" at the end of the text gives nothing and the
  // caller keeps the "%" as it stands.
  if (at + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at + 1])) ||
      !std::isxdigit(static_cast<unsigned char>(text[at + 2]))) {
    return std::nullopt;
  }
  unsigned value = 0;
  std::from_chars(text.data() + at + 1, text.data() + at + 3, value, 16);
  return char(value);
}

}  // namespace

std::string form_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (auto byte = c == '%' ? escaped_byte(text, i) : std::nullopt) {
      bytes.push_back(*byte);
      // Steps over the two digits; the loop's own increment passes the "%".
      i += 2;
    } else {
      bytes.push_back(c);
    }
  }
  // UTF-8 is checked only once all bytes are joined, because one character may be spread over
  // several escapes, as in "%C3%A9".
  return qim::utf8::sanitize(bytes);
}

std::vector<QueryPair> query_pairs(std::string_view query) {
  std::vector<QueryPair> pairs;
  while (true) {
    const auto amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    if (!piece.empty()) {
      const auto eq = piece.find('=');
      if (eq == std::string_view::npos) {
        pairs.emplace_back(form_decode(piece), std::string());
      } else {
        pairs.emplace_back(form_decode(piece.substr(0, eq)), form_decode(piece.substr(eq + 1)));
      }
    }
    // The last piece has no "&" after it, so the loop ends after handling it rather than before.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return pairs;
}

std::optional<QueryPair> query_find_state(std::vector<QueryPair>::const_iterator& it,
                                          std::vector<QueryPair>::const_iterator end) {
  while (it != end) {
    const QueryPair& pair = *it++;
    if (pair.first == "state") return pair;
  }
  return std::nullopt;
}

std::optional<std::string> query_value(const core::kd_sockets::Url& url, std::string_view key) {
  for (auto& [k, v] : query_pairs(url.query)) {
    if (k == key) return v;
  }
  return std::nullopt;
}

std::string query_value_or_empty(const core::kd_sockets::Url& url, std::string_view key) {
  return query_value(url, key).value_or(std::string());
}

}  // namespace qim_app_shared::oauth_loopback
