#include "core/kdCore/eauth/identity_client.h"

#include <array>
#include <atomic>

#include "base/unicode_space.h"
#include "core/kdCore/device_identity.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/transport.h"
#include "core/kdSockets/url.h"

namespace qim_app_shared::core::kd_core::eauth {
namespace {

namespace ks = kd_sockets;
using ks::RObj;

std::atomic<std::uint64_t> g_not_before{0};

// The identity service's own message when it accepts no more new accounts.
constexpr std::string_view kAccountLimitReply = "total system users exceeded";

// The identity service answers with an account's few rows (its credentials,
// its documents, its devices), never more than a fraction of this; a longer
// answer is refused as it arrives rather than read whole and parsed.
constexpr std::size_t kReplyLimit = 4u << 20;

constexpr std::uint64_t kMaxBackoffSeconds = 3600;
constexpr std::uint64_t kDefaultBackoffSeconds = 60;

constexpr std::array<std::string_view, 9> kDeviceRowOperations = {
    "EAAPI_Login",
    "EAAPI_CreateAccount",
    "EAAPI_VerifyAccount",
    "EAAPI_RefreshSession",
    "EAAPI_LoginWithGoogle",
    "EAAPI_LoginWithGoogleMobile",
    "EAAPI_LoginWithGoogleDesktop",
    "EAAPI_BeginDevicePairing",
    "EAAPI_CompleteDevicePairing",
};

std::uint64_t now_unix() {
  auto s = std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count();
  return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

bool six_ascii_digits(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

ks::BackendConfig identity_backend_config() {
  return ks::BackendConfig{ks::service_addresses().identity, std::chrono::seconds(30)};
}

bool is_device_row_operation(std::string_view operation) {
  for (auto op : kDeviceRowOperations) {
    if (op == operation) return true;
  }
  return false;
}

qim::Result<RObj> identity_call(RObj request, const std::string& operation,
                                const ks::BackendConfig& config) {
  request.req = operation;
  if (is_device_row_operation(operation)) {
    if (request.p4.empty()) {
      auto descriptor = device_descriptor("{}");
      if (!descriptor) return tl::unexpected(descriptor.error());
      request.p4 = device_descriptor_rows(*descriptor);
    }
    auto& row = request.p4[0];
    if (row.size() <= device_descriptor_column::app_version) row.resize(device_descriptor_column::app_version + 1);
    row[device_descriptor_column::app_version] = kClientVersion;
  }
  auto base = ks::parse_url(ks::service_addresses().identity);
  if (!base) return tl::unexpected(base.error());
  if (base->cannot_be_a_base) return qim::fail("invalid identity service address");
  ks::Url url = *base;
  url.path = "/api";
  url.query.clear();
  auto body = ks::robj_encode(request);
  if (!body) return qim::fail("failed to encode RObj to JSON", std::nullopt, body.error().message);
  auto reply = ks::kd_post(config, url.text(), *body, kReplyLimit);
  if (!reply) return tl::unexpected(reply.error());
  if (reply->status == 429 && operation == "EAAPI_Login") {
    note_sign_in_backoff(reply->retry_after);
    return qim::fail("Too many sign-in attempts. Please wait before trying again.");
  }
  if (reply->status >= 400) {
    return qim::fail(operation + " HTTP " + std::to_string(reply->status));
  }
  auto decoded = ks::robj_decode(reply->body);
  if (!decoded) {
    return qim::fail("failed to decode " + operation + " Identity response", std::nullopt,
                     decoded.error().cause);
  }
  if (!decoded->req.empty() && decoded->req != operation) {
    return qim::fail("Identity returned a response for another operation");
  }
  decoded->req = operation;
  // The sign-in pages show no failure for a required update: the host's
  // update notice tells it, as for the other services' replies.
  ks::note_update_required(*decoded);
  return decoded;
}

std::string identity_failure_error(const RObj& reply, std::string_view fallback) {
  if (auto update = ks::update_required_text(reply)) return *update;
  std::string_view code = qim::trim_unicode_space(reply.p2);
  if (six_ascii_digits(code)) return ks::robj_failure_text(reply, fallback);
  if (!code.empty()) return reply.p2;
  return std::string(fallback);
}

qim::Error identity_failure(const RObj& reply, std::string_view fallback) {
  qim::Error error{identity_failure_error(reply, fallback)};
  if (ks::update_required(reply)) {
    error.kind = &ks::kUpdateRequiredKind;
    return error;
  }
  const std::string_view code = qim::trim_unicode_space(reply.p2);
  if (reply.p1 == "Fail" && six_ascii_digits(code)) {
    if (auto value = ks::parse_unsigned_decimal(code)) error.code = static_cast<std::uint32_t>(*value);
  } else if (ks::equals_ignore_ascii_case(code, kAccountLimitReply)) {
    error.kind = &kAccountLimitKind;
  } else if (code.empty() || six_ascii_digits(code)) {
    // Its words are `fallback`: no code of a "Fail", and no words of its own.
    error.kind = &kNoReasonGivenKind;
  }
  return error;
}

qim::Result<std::string> find_service_credential(const ks::TextTable& rows,
                                                 std::string_view scope) {
  const ks::TextRow* match = nullptr;
  for (const auto& row : rows) {
    if (row.size() > credential_column::audience && row[credential_column::scope] == scope &&
        row[credential_column::audience] == scope) {
      if (match) return qim::fail("Identity returned an invalid service credential response");
      match = &row;
    }
  }
  if (!match) return qim::fail("Identity did not return the requested service credential");
  const auto& row = *match;
  auto lifetime = row.size() >= 5 ? ks::parse_unsigned_decimal(row[credential_column::lifetime]) : std::nullopt;
  if (row.size() < 5 || row[credential_column::token].empty() || !lifetime || *lifetime == 0) {
    return qim::fail("Identity returned an invalid service credential response");
  }
  return row[credential_column::token];
}

std::optional<std::int64_t> parse_rfc2822(std::string_view text) {
  std::string_view s = ks::trim_ascii(text);
  if (auto comma = s.find(','); comma != std::string_view::npos) {
    s = ks::trim_ascii(s.substr(comma + 1));
  }
  auto next_word = [&]() {
    s = ks::trim_ascii(s);
    auto end = s.find_first_of(" \t");
    std::string_view w = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    return w;
  };
  auto number = [](std::string_view w) -> std::optional<std::int64_t> {
    if (w.empty() || w.size() > 4) return std::nullopt;
    for (char c : w) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    return std::stoll(std::string(w));
  };
  auto day = number(next_word());
  std::string month_word = ks::ascii_lower(next_word());
  auto year_word = next_word();
  auto year = number(year_word);
  std::string_view time = next_word();
  std::string_view zone = next_word();
  if (!day || !year || *day < 1 || *day > 31 || !ks::trim_ascii(s).empty()) return std::nullopt;
  if (year_word.size() == 2) *year += *year < 50 ? 2000 : 1900;
  static constexpr std::array<std::string_view, 12> kMonths = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  unsigned month = 0;
  for (unsigned i = 0; i < 12; ++i) {
    if (month_word == kMonths[i]) month = i + 1;
  }
  if (!month) return std::nullopt;
  std::int64_t hms[3] = {0, 0, 0};
  int parts = 0;
  while (!time.empty() && parts < 3) {
    auto colon = time.find(':');
    auto field = number(time.substr(0, colon));
    if (!field || time.substr(0, colon).size() != 2) return std::nullopt;
    hms[parts++] = *field;
    time = colon == std::string_view::npos ? std::string_view{} : time.substr(colon + 1);
  }
  if (parts < 2 || !time.empty() || hms[0] > 23 || hms[1] > 59 || hms[2] > 60) return std::nullopt;
  std::int64_t offset = 0;
  std::string z = ks::ascii_lower(zone);
  if (z == "gmt" || z == "ut" || z == "utc" || z == "z") {
    offset = 0;
  } else if (z == "est" || z == "edt" || z == "cst" || z == "cdt" || z == "mst" || z == "mdt" ||
             z == "pst" || z == "pdt") {
    static constexpr std::array<std::pair<std::string_view, int>, 8> kZones = {
        {{"est", -5}, {"edt", -4}, {"cst", -6}, {"cdt", -5}, {"mst", -7}, {"mdt", -6},
         {"pst", -8}, {"pdt", -7}}};
    for (auto [name, hours] : kZones) {
      if (z == name) offset = hours * 3600;
    }
  } else if (z.size() == 5 && (z[0] == '+' || z[0] == '-')) {
    auto hh = number(z.substr(1, 2));
    auto mm = number(z.substr(3, 2));
    if (!hh || !mm || *mm > 59) return std::nullopt;
    offset = (*hh * 3600 + *mm * 60) * (z[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  std::int64_t days = days_from_civil(*year, month, static_cast<unsigned>(*day));
  return days * 86400 + hms[0] * 3600 + hms[1] * 60 + hms[2] - offset;
}

void note_sign_in_backoff(const std::optional<std::string>& retry_after) {
  std::uint64_t now = now_unix();
  std::uint64_t delay = kDefaultBackoffSeconds;
  if (retry_after) {
    if (auto seconds = ks::parse_unsigned_decimal(*retry_after)) {
      delay = *seconds;
    } else if (auto when = parse_rfc2822(*retry_after)) {
      delay = *when > std::int64_t(now) ? std::uint64_t(*when) - now : 0;
    }
  }
  // A far-off date from a confused or hostile server must not lock the user
  // out of signing in for days.
  if (delay > kMaxBackoffSeconds) delay = kMaxBackoffSeconds;
  std::uint64_t deadline = now > UINT64_MAX - delay ? UINT64_MAX : now + delay;
  g_not_before.store(deadline, std::memory_order_release);
}

std::uint64_t sign_in_not_before() { return g_not_before.load(std::memory_order_acquire); }

std::optional<std::string> sign_in_backoff_text(std::uint64_t now) {
  std::uint64_t until = sign_in_not_before();
  if (now >= until) return std::nullopt;
  return "Please wait " + std::to_string(until - now) + " seconds before trying to sign in again.";
}

}  // namespace qim_app_shared::core::kd_core::eauth
