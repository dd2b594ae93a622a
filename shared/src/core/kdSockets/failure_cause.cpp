#include "core/kdSockets/failure_cause.h"

#include <cctype>
#include <initializer_list>
#include <optional>

#include "core/kdSockets/refused_data_folder.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/screen_error.h"
#include "core/kdSockets/text_util.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

bool has_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (auto word : words) {
    if (text.find(word) != std::string_view::npos) return true;
  }
  return false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool has_path(std::string_view text) {
  for (std::size_t at = text.find(" /"); at != std::string_view::npos; at = text.find(" /", at + 1)) {
    const char next = at + 2 < text.size() ? text[at + 2] : ' ';
    if (std::isalnum(static_cast<unsigned char>(next)) || next == '.' || next == '_') return true;
  }
  return false;
}

// The status of an "… HTTP 404" a client wrote for an answer it could not
// read beyond its status line.
std::optional<int> http_status(std::string_view text) {
  for (std::size_t at = text.find("HTTP "); at != std::string_view::npos; at = text.find("HTTP ", at + 1)) {
    const std::size_t d = at + 5;
    if (d + 3 > text.size() || !is_digit(text[d]) || !is_digit(text[d + 1]) || !is_digit(text[d + 2])) continue;
    if (d + 3 < text.size() && is_digit(text[d + 3])) continue;
    return (text[d] - '0') * 100 + (text[d + 1] - '0') * 10 + (text[d + 2] - '0');
  }
  return std::nullopt;
}

FailureCause status_cause(int status) {
  if (status == 404 || status == 410) return FailureCause::NotFound;
  if (status == 401 || status == 403) return FailureCause::Permission;
  if (status >= 500) return FailureCause::Unavailable;
  return FailureCause::Refused;
}

}  // namespace

FailureCause failure_cause(std::string_view detail) {
  // The fixed forms of the transport and the clients first: the words a
  // caller put before them say nothing of the cause.
  if (has_any(detail, {"invalid reply from", "failed to decode", "invalid JSON", "invalid RObj",
                       "unexpected response", "fits no field"})) {
    return FailureCause::InvalidData;
  }
  if (has_any(detail, {"HTTP POST failed", "HTTP GET failed", "GET failed for", "PUT failed for",
                       "network service is unavailable"})) {
    return FailureCause::Network;
  }
  if (const auto status = http_status(detail)) return status_cause(*status);
  const std::string lower = ascii_lower(detail);
  // A path of this device (" /home/…"), or the words of its files and databases.
  if (has_path(detail) || has_any(lower, {"sqlite", "database", "disk", "storage", "folder", "directory"})) {
    return FailureCause::Storage;
  }
  if (has_any(lower, {"timed out", "timeout", "connect", "network", "unreachable", "resolve host", "dns"})) {
    return FailureCause::Network;
  }
  if (has_any(lower, {"not found", "could not be found", "does not exist", "no longer exists"})) {
    return FailureCause::NotFound;
  }
  if (has_any(lower, {"permission", "forbidden", "not allowed", "unauthorized", "not authenticated"})) {
    return FailureCause::Permission;
  }
  if (has_any(lower, {"malformed", "could not be read", "cannot be read", "could not parse", "not valid json"})) {
    return FailureCause::InvalidData;
  }
  if (has_any(lower, {"refused", "rejected", "declined"})) return FailureCause::Refused;
  return FailureCause::Unknown;
}

std::string failure_cause_text(FailureCause cause) {
  const auto own = [](languages::TextId text) {
    return std::string(languages::translate(response_language(), text));
  };
  switch (cause) {
    case FailureCause::Network: return own(::texts::program::service_unreachable);
    case FailureCause::Unavailable: return response_code_text("200002");
    case FailureCause::Refused: return own(::texts::program::service_refused);
    case FailureCause::NotFound: return response_code_text("200009");
    case FailureCause::Permission: return response_code_text("200008");
    case FailureCause::InvalidData: return own(::texts::program::service_reply_unreadable);
    case FailureCause::Storage:
      // A data folder the program will not use explains every failure to
      // keep something on the device, and says how to mend it.
      if (auto refused = refused_data_folder_text(response_language())) return *refused;
      return own(::texts::program::device_data_unavailable);
    case FailureCause::Unknown: break;
  }
  return response_code_text("200005");
}

}  // namespace qim_app_shared::core::kd_sockets
