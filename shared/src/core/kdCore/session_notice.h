#pragma once
// What the sign-in pages say about the session above their fields: the
// program's own words, or a cause whose sentence comes from the table. A
// worker that sets the notice hands over the cause and the reason it knows;
// the page makes the sentence on the UI thread (session_notice_text), so it
// is in the language shown when the page draws it, not the one the worker
// ran in.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/kdCore/sign_in_failure.h"

namespace qim_app_shared::core::kd_core {

enum class SessionNoticeCause : std::uint8_t {
  /// The program's own words, in `words` (none when they are empty).
  Words,
  /// The service ended the session; `words` holds what follows its sentence
  /// (why the saved progress was not kept), if anything.
  SessionEnded,
  /// Account setup's save failed but the service may have taken the details;
  /// `reason` says why it failed.
  DetailsMayBeSaved,
  /// The service took the account's details but its answer (the first
  /// code's mail) was not confirmed; `reason` says why.
  DetailsSavedUnconfirmed,
  /// Another verification code was sent.
  CodeRequested,
  /// Another verification code was sent but the time of the request, which
  /// spaces the next one, was not saved; `reason` says why.
  CodeRequestedTimeUnsaved,
  /// The sign-in stored on this device could not be opened and was set
  /// aside (its file damaged, or the key that sealed it gone).
  StoredSignInSetAside,
};

struct SessionNotice {
  SessionNoticeCause cause = SessionNoticeCause::Words;
  std::string words;
  /// Why account setup's save, or the saving of a code request's time,
  /// failed.
  SignInFailure reason;

  SessionNotice() = default;
  /// The program's own words: every plain notice is set by assigning them.
  SessionNotice(std::string words_) : words(std::move(words_)) {}
  SessionNotice(const char* words_) : words(words_) {}
  SessionNotice(SessionNoticeCause cause_, std::string words_, SignInFailure reason_ = {})
      : cause(cause_), words(std::move(words_)), reason(std::move(reason_)) {}

  bool empty() const { return cause == SessionNoticeCause::Words && words.empty(); }
  void clear() { *this = SessionNotice(); }

  friend bool operator==(const SessionNotice&, const SessionNotice&) = default;
  /// Whether the notice is exactly these words of the program's.
  friend bool operator==(const SessionNotice& notice, std::string_view words) {
    return notice.cause == SessionNoticeCause::Words && notice.words == words;
  }
  friend bool operator==(const SessionNotice& notice, const char* words) { return notice == std::string_view(words); }
  friend bool operator==(const SessionNotice& notice, const std::string& words) {
    return notice == std::string_view(words);
  }
};

/// The sentence the user reads for `notice`, in the UI language; call it on
/// the UI thread. Empty for no notice.
std::string session_notice_text(const SessionNotice& notice);

/// For test output: the cause's number and the words.
std::ostream& operator<<(std::ostream& out, const SessionNotice& notice);

}  // namespace qim_app_shared::core::kd_core
