/*
 * Turns service replies into app-wide signals and user-facing text. Two pieces of process-wide
 * state, each behind its own mutex, carry this: a one-place update notice and a set of replaceable
 * text callbacks. A reply that demands a newer app fills the notice and asks for a frame, and the
 * host later takes it out. Failure texts are looked up through a per-call copy of the callbacks,
 * in which each one not installed is replaced by a built-in English one.
 */
#include "core/kdSockets/replies.h"

#include <array>
#include <mutex>

#include "base/unicode_space.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

constexpr languages::Language kEnglish = languages::Language::en;
constexpr const char* kGenericEnglish =
    "The request could not be completed. Retry or contact support.";

// Guards g_notice, which has one place: a demand noted before the host takes the previous one
// overwrites it.
std::mutex g_notice_mutex;
std::optional<UpdateRequired> g_notice;

std::mutex g_texts_mutex;
ResponseTexts g_texts;

// The common codes' English texts, enough to explain failures before the
// application's full table is installed.
std::optional<std::string> builtin_message(std::string_view code, languages::Language language) {
  // For any other language this finds nothing, so robj_failure_text moves on to default_message.
  if (language != kEnglish) return std::nullopt;
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTexts = {{
      {"200000", "Request completed successfully."},
      {"200001", "The request could not be read. Check its format and retry."},
      {"200002", "The service is temporarily unavailable. Retry shortly."},
      {"200003", "Your session is invalid or expired. Sign in again."},
      {"210232", "Your session is invalid or expired. Sign in again."},
      {"200004", "This request must be sent to another service node."},
      {"200005", "The request could not be completed. Retry or contact support."},
      {"200008", "You do not have permission to do that."},
      {"200009", "The requested item could not be found."},
      {"200011", "Too many requests. Wait and retry."},
      {"200014", "A newer app version is required to continue."},
      {"210001", "A newer app version is required to continue."},
  }};
  for (const auto& [c, text] : kTexts) {
    if (c == code) return std::string(text);
  }
  return std::nullopt;
}

// Copies the callbacks under the lock and fills each gap separately, so callers may call all three
// without testing them. They run after the lock is released, so a callback that itself calls
// set_response_texts does not deadlock.
ResponseTexts current_texts() {
  std::lock_guard lock(g_texts_mutex);
  ResponseTexts t = g_texts;
  if (!t.current_language) t.current_language = [] { return kEnglish; };
  if (!t.message) t.message = builtin_message;
  if (!t.default_message) t.default_message = [](languages::Language) { return std::string(kGenericEnglish); };
  return t;
}

bool six_digits(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// substr cuts the count to the text's length, so a text shorter than the prefix compares unequal
// instead of throwing.
bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

const qim::ErrorKind kUpdateRequiredKind{"update required"};

std::optional<UpdateRequired> update_required(const RObj& reply) {
  if (reply.p1 != "Fail") return std::nullopt;
  // The identity service's own word for it, or one of the codes that mean it.
  if (reply.p2 != "APP_UPDATE_REQUIRED" && reply.p2 != "200014" && reply.p2 != "210001") {
    return std::nullopt;
  }
  // A demand without a version still counts: an empty p3 gives an empty version, not nullopt.
  return UpdateRequired{reply.p3.empty() ? std::string() : reply.p3[0]};
}

std::optional<std::string> update_required_text(const RObj& reply) {
  auto update = update_required(reply);
  if (!update) return std::nullopt;
  return "APP_UPDATE_REQUIRED:" + update->version;
}

void note_update_required(const RObj& reply) {
  auto update = update_required(reply);
  if (!update) return;
  {
    // Stored before the frame is requested, so that frame can find the notice. The inner block
    // releases the mutex first, because the frame hook is host code and may call
    // take_update_required_notice.
    std::lock_guard lock(g_notice_mutex);
    g_notice = std::move(update);
  }
  runtime_request_frame();
}

std::optional<UpdateRequired> take_update_required_notice() {
  std::lock_guard lock(g_notice_mutex);
  auto out = std::move(g_notice);
  // A moved-from optional still holds a value, so without the reset the next call would report a
  // hollow notice.
  g_notice.reset();
  return out;
}

bool robj_is_session_invalid(const RObj& reply) {
  return reply.p1 == "Fail" && (reply.p2 == "200003" || reply.p2 == "210232");
}

void set_response_texts(ResponseTexts texts) {
  std::lock_guard lock(g_texts_mutex);
  g_texts = std::move(texts);
}

languages::Language response_language() { return current_texts().current_language(); }

std::string robj_failure_text(const RObj& reply, std::string_view fallback) {
  std::string_view code = qim::trim_unicode_space(reply.p2);
  if (reply.p1 != "Fail" || !six_digits(code)) return std::string(fallback);
  // One snapshot and one language serve the whole call, even if another thread installs new texts
  // meanwhile. With the built-in texts, p2 " 299999 " is trimmed to "299999", is not in the table,
  // and yields the generic sentence followed by " (code 299999)".
  ResponseTexts texts = current_texts();
  const languages::Language language = texts.current_language();
  if (auto message = texts.message(code, language)) return *message;
  std::string generic = texts.default_message(language);
  if (language == kEnglish) return generic + " (code " + std::string(code) + ")";
  return generic + " (" + std::string(code) + ")";
}

bool horlane_is_calendar_mutation(std::string_view operation) {
  if (!starts_with(operation, "HAPI_")) return false;
  std::string_view rest = operation.substr(5);
  static constexpr std::array<std::string_view, 9> kVerbs = {
      "Create", "Patch", "Delete", "Set", "Remove", "Revoke", "Grant", "BatchApply", "Split"};
  static constexpr std::array<std::string_view, 4> kNouns = {"Calendar", "Event", "Recurr",
                                                             "WorkingTimeZone"};
  // The verb must open the rest of the name, while the noun may stand anywhere in it:
  // "HAPI_CreateEvent" matches through "Create" and "Event", "HAPI_GetEvent" has no listed verb
  // and does not.
  for (auto verb : kVerbs) {
    if (!starts_with(rest, verb)) continue;
    for (auto noun : kNouns) {
      if (rest.find(noun) != std::string_view::npos) return true;
    }
  }
  // "Finish" and "Cancel" are not in kVerbs, so these two operations are matched by their full
  // names.
  return operation == "HAPI_FinishCalendarImport" || operation == "HAPI_CancelCalendarImport";
}

}  // namespace qim_app_shared::core::kd_sockets
