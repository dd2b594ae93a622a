/*
 * Trims and checks a request's method and headers, returning cleaned copies or the first error
 * met. Both checks share one token test, applied after trimming, so surrounding spaces alone never
 * cause a refusal.
 */
#include "vantrel_app/native/http_headers.h"

#include <algorithm>

#include "vantrel_app/native/unicode_space.h"

namespace qim::vantrel_app::native {
namespace {

// Header names are case-insensitive; errors name them in their parsed,
// lower-case form.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return out;
}

}  // namespace

bool is_http_token(std::string_view s) {
  static constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
  // The empty test is needed because all_of is true for an empty range.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
           kSpecials.find(c) != std::string_view::npos;
  });
}

Result<std::string> checked_http_method(std::string_view method) {
  const std::string_view trimmed = trim_unicode_space(method);
  if (!is_http_token(trimmed)) return fail("invalid HTTP method: " + std::string(method));
  return std::string(trimmed);
}

Result<HttpHeaders> checked_http_headers(const HttpHeaders& headers) {
  HttpHeaders out;
  out.reserve(headers.size());
  for (const auto& [raw_name, raw_value] : headers) {
    const std::string_view name = trim_unicode_space(raw_name);
    const std::string_view value = trim_unicode_space(raw_value);
    // Runs before the name check, so a malformed name with a blank value is dropped, not refused.
    if (name.empty() || value.empty()) continue;
    if (!is_http_token(name)) return fail("invalid HTTP header name: " + raw_name);
    for (const char c : value) {
      const auto u = static_cast<unsigned char>(c);
      // Tab (9) and bytes from 128 up pass, while LF (10), CR (13) and DEL (127) fail. The message
      // gives the name but not the value.
      if ((u < 32 && u != 9) || u == 127) return fail("invalid HTTP header value for " + lower_ascii(name));
    }
    out.emplace_back(std::string(name), std::string(value));
  }
  return out;
}

}  // namespace qim::vantrel_app::native
