#include "core/kdCore/session_notice.h"

#include <ostream>

#include "core/kdSockets/screen_error.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::core::kd_core {
namespace {

// The response code whose message says the service ended the session.
constexpr std::string_view kSessionEndedCode = "200003";

}  // namespace

std::string session_notice_text(const SessionNotice& notice) {
  // Each sentence goes through screen_error_text as the program's own words
  // do, so a reason that holds something internal is told by its cause.
  switch (notice.cause) {
    case SessionNoticeCause::Words:
      return notice.words.empty() ? std::string() : kd_sockets::screen_error_text(notice.words);
    case SessionNoticeCause::SessionEnded:
      return kd_sockets::screen_error_text(kd_sockets::response_code_text(kSessionEndedCode) + notice.words);
    case SessionNoticeCause::DetailsMayBeSaved:
      return kd_sockets::screen_error_text(languages::ui_text(texts::program::your_details_may_have) +
                                           sign_in_failure_words(notice.reason));
    case SessionNoticeCause::DetailsSavedUnconfirmed:
      return kd_sockets::screen_error_text(languages::ui_text(texts::program::your_details_are_saved) +
                                           sign_in_failure_words(notice.reason));
  }
  return {};
}

std::ostream& operator<<(std::ostream& out, const SessionNotice& notice) {
  out << "notice " << int(notice.cause) << " \"" << notice.words << '"';
  if (notice.cause != SessionNoticeCause::Words) out << " for \"" << notice.reason.message << '"';
  return out;
}

}  // namespace qim_app_shared::core::kd_core
