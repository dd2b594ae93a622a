/*
 * Holds the rules a feedback request must meet before it is sent, and the UUID syntax check behind
 * one of them. make() draws the request's UUID, and validate() later tests it with parses_as_uuid,
 * as a request may have been changed or restored in between.
 */
#include "core/horlane/feedback/feedback_request.h"

#include <cctype>

#include "base/unicode_space.h"
#include "core/kdSockets/uuid.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::core::horlane::feedback {
namespace {

// The cast is needed because std::isxdigit is undefined for negative values, which a plain char
// takes for bytes above 127.
bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool all_hex(std::string_view s) {
  for (char c : s) {
    if (!is_hex(c)) return false;
  }
  return true;
}

bool hyphenated(std::string_view s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !is_hex(s[i])) return false;
  }
  return true;
}

bool urn_prefix(std::string_view s) {
  constexpr std::string_view kPrefix = "urn:uuid:";
  if (s.size() < kPrefix.size()) return false;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != kPrefix[i]) return false;
  }
  return true;
}

}  // namespace

// The length selects the one spelling that could fit, so the slices below stay in range: 38 is 36
// plus two braces, 45 is 36 plus the nine characters of "urn:uuid:". Version and variant digits
// are not checked.
bool parses_as_uuid(std::string_view s) {
  switch (s.size()) {
    case 32: return all_hex(s);
    case 36: return hyphenated(s);
    case 38: return s.front() == '{' && s.back() == '}' && hyphenated(s.substr(1, 36));
    case 45: return urn_prefix(s) && hyphenated(s.substr(9));
    default: return false;
  }
}

FeedbackRequest FeedbackRequest::make() {
  FeedbackRequest request;
  request.request_uuid = kd_sockets::uuid_v4();
  return request;
}

std::optional<std::string> FeedbackRequest::validate(languages::Language language) const {
  if (kind != "bug" && kind != "feature")
    return std::string(languages::translate(language, texts::feedback::choose_bug_report_or));
  // Blankness is judged on the trimmed text but length on the text as typed: 238 letters and three
  // spaces are 241 bytes and are refused.
  if (qim::trim_unicode_space(title).empty() || title.size() > kTitleLimit)
    return std::string(languages::translate(language, texts::feedback::enter_a_title_of));
  if (qim::trim_unicode_space(description).empty() || description.size() > kDescriptionLimit) {
    return std::string(languages::translate(language, texts::feedback::enter_a_description_of));
  }
  if (!parses_as_uuid(request_uuid) || client_version.size() > kClientFieldLimit ||
      client_platform.size() > kClientFieldLimit) {
    return std::string(languages::translate(language, texts::feedback::this_saved_request_is));
  }
  return std::nullopt;
}

}  // namespace qim_app_shared::core::horlane::feedback
