#include "core/kdSockets/screen_error.h"

#include <cctype>
#include <mutex>
#include <optional>

#include "base/log.h"
#include "core/kdSockets/replies.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

constexpr const char* kScreenErrorLog = "qim_app_shared::core::kd_sockets::screen_error";
constexpr std::string_view kScreenUnavailableCode = "200002";
constexpr std::string_view kScreenGenericCode = "200005";

bool screen_is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool screen_is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool screen_is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// An operation name: capitals ending in "API_" and a name ("API_PeerProfile",
// "HOAPI_Auth_GetAccountIdentity"), starting at a word boundary.
std::size_t operation_name_at(std::string_view text, std::size_t i) {
  if (i > 0 && screen_is_word(text[i - 1])) return 0;
  std::size_t j = i;
  while (j < text.size() && screen_is_upper(text[j])) ++j;
  if (j - i < 3 || text.substr(j - 3, 3) != "API" || j >= text.size() || text[j] != '_') return 0;
  std::size_t end = j + 1;
  while (end < text.size() && screen_is_word(text[end])) ++end;
  return end > j + 1 ? end - i : 0;
}

// A record id written 8-4-4-4-12 in hex digits.
bool record_id_at(std::string_view text, std::size_t i) {
  static constexpr std::size_t kGroups[] = {8, 4, 4, 4, 12};
  if (i > 0 && screen_is_hex(text[i - 1])) return false;
  std::size_t p = i;
  for (std::size_t g = 0; g < 5; ++g) {
    for (std::size_t n = 0; n < kGroups[g]; ++n, ++p) {
      if (p >= text.size() || !screen_is_hex(text[p])) return false;
    }
    if (g < 4) {
      if (p >= text.size() || text[p] != '-') return false;
      ++p;
    }
  }
  return p == text.size() || !screen_is_hex(text[p]);
}

struct ScreenFault {
  std::size_t at = 0;
  bool unavailable = false;  // no answer came, or the service failed
};

bool screen_starts_at(std::string_view text, std::size_t i, std::string_view word) {
  return text.substr(i, word.size()) == word;
}

// Status lines and transport failures say the service could not be reached
// or failed; the rest is internal detail of some other kind.
bool says_service_unavailable(std::string_view rest) {
  for (std::string_view w : {"HTTP POST failed", "HTTP GET failed", "GET failed for", "PUT failed for",
                             "network service is unavailable", "HTTP 5"}) {
    if (rest.find(w) != std::string_view::npos) return true;
  }
  return false;
}

// Where the first piece of internal detail starts, if any.
std::optional<ScreenFault> find_internal_detail(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Addresses alone are no marker: some messages give one to open by hand.
    bool internal = operation_name_at(text, i) != 0 || record_id_at(text, i);
    for (std::string_view marker : {"HTTP ", "GET failed for", "PUT failed for", "failed to decode", "failed to encode",
                                    "QIM runtime", "RObj", "unexpected response"}) {
      internal = internal || screen_starts_at(text, i, marker);
    }
    if (internal) return ScreenFault{i, says_service_unavailable(text.substr(i))};
  }
  return std::nullopt;
}

// The part of `text` before `at` that can stay: a lead-in ending in ": ".
std::string_view plain_lead_in(std::string_view text, std::size_t at) {
  const std::size_t colon = text.rfind(": ", at);
  if (colon == std::string_view::npos || colon + 2 != at) return {};
  const std::string_view head = text.substr(0, colon + 2);
  // A lead-in that itself names internals ("API_X failed: ") goes too.
  return find_internal_detail(head) ? std::string_view() : head;
}

void log_replaced_detail(std::string_view detail) {
  static std::mutex mutex;
  static std::string last;
  std::lock_guard lock(mutex);
  if (last == detail) return;
  last = std::string(detail);
  qim::log::warn(kScreenErrorLog, "shown as a plain message: " + last);
}

}  // namespace

std::string response_code_text(std::string_view code) {
  RObj reply;
  reply.p1 = "Fail";
  reply.p2 = std::string(code);
  return robj_failure_text(reply, {});
}

std::string screen_error_text(std::string_view detail) {
  if (detail.empty()) return response_code_text(kScreenGenericCode);
  std::string_view rest = detail;
  // "API_X failed: The requested item could not be found." keeps its sentence.
  while (const std::size_t n = operation_name_at(rest, 0)) {
    const std::string_view after = rest.substr(n);
    if (after.substr(0, 9) != " failed: ") break;
    rest = after.substr(9);
  }
  const auto fault = find_internal_detail(rest);
  if (!fault) {
    if (rest.size() != detail.size()) log_replaced_detail(detail);
    return std::string(rest);
  }
  log_replaced_detail(detail);
  const std::string sentence = response_code_text(fault->unavailable ? kScreenUnavailableCode : kScreenGenericCode);
  return std::string(plain_lead_in(rest, fault->at)) + sentence;
}

}  // namespace qim_app_shared::core::kd_sockets
