#include "core/kdSockets/reply_checks.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "base/unicode_space.h"
#include "base/url_redaction.h"
#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

// The decimal exponent of the number's first non-zero digit (1e400 and 10e399
// both give 400), saturating far beyond any double; nullopt for zero.
std::optional<long long> leading_exponent(std::string_view t) {
  std::size_t i = t.front() == '-' ? 1 : 0;
  long long point_shift = 0;
  std::optional<long long> first;
  bool after_point = false;
  long long integer_digits = 0;
  long long fraction_digits = 0;
  for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
    if (t[i] == '.') {
      after_point = true;
      continue;
    }
    if (after_point) ++fraction_digits; else ++integer_digits;
    if (!first && t[i] != '0') first = after_point ? -fraction_digits : integer_digits;
  }
  if (!first) return std::nullopt;
  // Before the point, the digit's place counts down from the point.
  point_shift = *first > 0 ? integer_digits - *first : *first;
  long long exponent = 0;
  if (i < t.size()) {
    ++i;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
    for (; i < t.size(); ++i) exponent = std::min<long long>(exponent * 10 + (t[i] - '0'), 1'000'000'000);
    if (negative) exponent = -exponent;
  }
  return point_shift + exponent;
}

// `t` is a number as the strict reader checked it.
bool number_fits(std::string_view t) {
  const char* begin = t.data();
  const char* end = t.data() + t.size();
  if (t.find_first_of(".eE") == std::string_view::npos) {
    if (t.front() == '-') {
      std::int64_t v = 0;
      return std::from_chars(begin, end, v).ec == std::errc();
    }
    std::uint64_t v = 0;
    return std::from_chars(begin, end, v).ec == std::errc();
  }
  double v = 0;
  if (std::from_chars(begin, end, v).ec != std::errc::result_out_of_range) return true;
  // Out of range either way: too small rounds to zero and fits, too large does not.
  const auto exponent = leading_exponent(t);
  return !exponent || *exponent < 0;
}

}  // namespace

bool is_json_content_type(std::string_view content_type) {
  const std::string lower = ascii_lower(qim::trim_unicode_space(content_type.substr(0, content_type.find(';'))));
  if (lower == "application/json") return true;
  return lower.starts_with("application/") && lower.ends_with("+json");
}

qim::Result<void> reply_numbers_fit(std::string_view body) {
  JsonReader r(body);
  std::vector<bool> open_objects;  // the containers around the reader, true for an object
  while (true) {
    auto kind = r.peek();
    if (!kind) return {};
    if (*kind == JsonReader::Kind::Object) {
      if (!r.begin_object()) return {};
      open_objects.push_back(true);
    } else if (*kind == JsonReader::Kind::Array) {
      if (!r.begin_array()) return {};
      open_objects.push_back(false);
    } else if (*kind == JsonReader::Kind::Number) {
      auto number = r.read_number();
      if (!number) return {};
      if (!number_fits(*number)) return qim::fail("the number " + *number + " fits no field");
    } else if (!r.skip_value()) {
      return {};
    }
    // On to the next value, leaving every container that has ended.
    while (true) {
      if (open_objects.empty()) return {};
      if (open_objects.back()) {
        auto key = r.next_key();
        if (!key) return {};
        if (*key) break;
      } else {
        auto more = r.next_element();
        if (!more) return {};
        if (*more) break;
      }
      open_objects.pop_back();
    }
  }
}

qim::Error invalid_reply_error(std::string_view url, const std::string& why) {
  return qim::Error("invalid reply from " + qim::redact_url(url), std::nullopt, "invalid reply: " + why);
}

}  // namespace qim_app_shared::core::kd_sockets
