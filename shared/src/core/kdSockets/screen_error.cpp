#include "core/kdSockets/screen_error.h"

#include <cctype>
#include <mutex>

#include "base/log.h"
#include "core/kdSockets/failure_cause.h"
#include "core/kdSockets/replies.h"
#include "languages/table_text.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

constexpr const char* kScreenErrorLog = "qim_app_shared::core::kd_sockets::screen_error";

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

bool screen_starts_at(std::string_view text, std::size_t i, std::string_view word) {
  return text.substr(i, word.size()) == word;
}

// A file's path (" /home/…") in a sentence.
bool path_at(std::string_view text, std::size_t i) {
  return text[i] == ' ' && i + 2 < text.size() && text[i + 1] == '/' &&
         (screen_is_word(text[i + 2]) || text[i + 2] == '.');
}

// Whether the text holds internal detail: an operation name, a record id, an
// address or path, or a transport's or reader's own words.
bool has_internal_detail(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (operation_name_at(text, i) != 0 || record_id_at(text, i) || path_at(text, i)) return true;
    for (std::string_view marker : {"://", "HTTP ", "GET failed for", "PUT failed for", "failed to decode",
                                    "failed to encode", "QIM runtime", "RObj", "unexpected response"}) {
      if (screen_starts_at(text, i, marker)) return true;
    }
  }
  return false;
}

// A text the user may read as it stands: nothing internal, and one of the
// table's in the UI language. An English sentence the table lacks is read as
// written by a user of English, who loses its detail otherwise, but by no one
// else.
bool shows_as_it_stands(std::string_view text) {
  if (has_internal_detail(text)) return false;
  const languages::Language language = response_language();
  return language == languages::Language::en || languages::is_table_text(language, text);
}

// A failure shown is an error of the program's: the shipped log keeps errors
// only, and the English detail is what a report needs.
void log_replaced_detail(std::string_view detail) {
  static std::mutex mutex;
  static std::string last;
  std::lock_guard lock(mutex);
  if (last == detail) return;
  last = std::string(detail);
  qim::log::error(kScreenErrorLog, "shown in plain words: " + last);
}

}  // namespace

std::string response_code_text(std::string_view code) {
  RObj reply;
  reply.p1 = "Fail";
  reply.p2 = std::string(code);
  return robj_failure_text(reply, {});
}

std::string screen_error_text(std::string_view detail) {
  if (detail.empty()) return failure_cause_text(FailureCause::Unknown);
  std::string_view rest = detail;
  // "API_X failed: The requested item could not be found." keeps its sentence.
  while (const std::size_t n = operation_name_at(rest, 0)) {
    const std::string_view after = rest.substr(n);
    if (after.substr(0, 9) != " failed: ") break;
    rest = after.substr(9);
  }
  if (shows_as_it_stands(rest)) {
    if (rest.size() != detail.size()) log_replaced_detail(detail);
    return std::string(rest);
  }
  log_replaced_detail(detail);
  // A lead-in that may stand ("Could not load reminders: ") keeps its place
  // before the sentence of the failure's cause.
  for (std::size_t colon = rest.find(": "); colon != std::string_view::npos; colon = rest.find(": ", colon + 1)) {
    const std::string_view head = rest.substr(0, colon + 2), tail = rest.substr(colon + 2);
    if (has_internal_detail(head)) break;
    if (!shows_as_it_stands(head)) continue;
    return std::string(head) + (shows_as_it_stands(tail) ? std::string(tail) : failure_cause_text(failure_cause(tail)));
  }
  return failure_cause_text(failure_cause(rest));
}

std::string screen_error_text(const qim::Error& error) {
  if (error.cause.empty()) return screen_error_text(error.message);
  return screen_error_text(error.message + ": " + error.cause);
}

}  // namespace qim_app_shared::core::kd_sockets
