#include "core/kdCore/session_notice.h"

#include <ostream>

#include "core/kdCore/checkpoint.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdSockets/screen_error.h"
#include "core/kdSockets/stored_set_aside.h"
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
    case SessionNoticeCause::CodeRequested:
      return languages::ui_text(texts::program::code_requested_check_your);
    case SessionNoticeCause::CodeRequestedTimeUnsaved:
      // The request's sentence stands whole; only the failure after it may
      // be told by its cause.
      return languages::ui_text(texts::program::code_requested_check_your) + " " +
             kd_sockets::screen_error_text(languages::ui_text(texts::program::the_time_of_this) +
                                           sign_in_failure_words(notice.reason));
    case SessionNoticeCause::StoredSignInSetAside:
      // A lost sealing key takes everything stored with it, the settings
      // too: the sentence says so when anything besides the sign-in went.
      return languages::ui_text(kd_sockets::other_stored_entry_set_aside({kSessionKey, kCheckpointKey})
                                    ? texts::program::the_sign_in_and
                                    : texts::program::the_sign_in_stored);
  }
  return {};
}

std::ostream& operator<<(std::ostream& out, const SessionNotice& notice) {
  out << "notice " << int(notice.cause) << " \"" << notice.words << '"';
  if (notice.cause != SessionNoticeCause::Words) out << " for \"" << notice.reason.message << '"';
  return out;
}

}  // namespace qim_app_shared::core::kd_core
