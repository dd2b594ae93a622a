/*
 * Splits a URL query into decoded name and value pairs and looks values up in them. The cuts at
 * '&' and at the first '=' come before form_decode runs on each part, so an escaped %26 or %3D
 * stays data. Order and duplicates are kept, and a lookup by key takes the first match.
 */
#include "google_sign_in/query_pairs.h"

#include "base/utf8.h"

namespace qim_app_shared::google_sign_in {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Decodes in one pass, so %2B gives '+' and not a space. The bytes are gathered before sanitizing
// because one character can span several escapes, as in %C3%A9.
std::string form_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
      bytes.push_back(char(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2])));
      i += 2;
    } else {
      // A '%' without two hex digits after it is kept as it stands: "5%" stays "5%".
      bytes.push_back(c);
    }
  }
  return qim::utf8::sanitize(bytes);
}

std::vector<QueryPair> query_pairs(std::string_view query) {
  std::vector<QueryPair> pairs;
  while (true) {
    const auto amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    // Empty pieces are skipped: "a=1&&b&c=x=y" gives (a, 1), (b, empty) and (c, x=y).
    if (!piece.empty()) {
      const auto eq = piece.find('=');
      if (eq == std::string_view::npos) {
        pairs.emplace_back(form_decode(piece), std::string());
      } else {
        pairs.emplace_back(form_decode(piece.substr(0, eq)), form_decode(piece.substr(eq + 1)));
      }
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return pairs;
}

std::optional<QueryPair> query_find_state(std::vector<QueryPair>::const_iterator& it,
                                          std::vector<QueryPair>::const_iterator end) {
  while (it != end) {
    // Steps past the pair before testing it, so a further call resumes after the match and can
    // find a second "state".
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

// A missing key and an empty value look the same here; query_value tells them apart.
std::string query_value_or_empty(const core::kd_sockets::Url& url, std::string_view key) {
  return query_value(url, key).value_or(std::string());
}

}  // namespace qim_app_shared::google_sign_in
