#pragma once
// Why a sign-in task (an e-mail or Google sign-in, an account's creation,
// verification or setup) did not finish, as its worker hands it back: the
// cause, with the words only the failure knows. The page that started the
// task puts it in a sentence on the UI thread (sign_in_failure_text), so a
// response code is told in the language the user reads when it is shown.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include <tl/expected.hpp>

#include "base/error.h"
#include "languages/text_id.h"

namespace qim_app_shared::core::kd_core {

enum class SignInCause : std::uint8_t {
  /// A newer sign-in (or a sign-out) began while this one ran.
  Superseded,
  /// The e-mail address or the password was left empty.
  MissingCredentials,
  /// The service refused too many attempts; `wait_seconds` says how long to wait.
  TooManyAttempts,
  /// The identity service refused: with its response code, or its own
  /// message (or the step's words when it gave neither) in `message`.
  Refused,
  /// The service stopped accepting new accounts.
  AccountLimitReached,
  /// The service asks for a newer app; the update notice tells the user.
  UpdateRequired,
  /// The user ended a Google sign-in (or declined it in the browser).
  Cancelled,
  /// The verification code typed is not six digits.
  MalformedCode,
  /// The verification can only go on after signing in again.
  VerificationNeedsSignIn,
  /// Another verification code was asked for too soon after the last.
  ResendTooSoon,
  /// The account's details must be completed before a code can be sent.
  DetailsIncomplete,
  /// A failure of a step below (the transport, the device's storage, a
  /// reply that could not be read); `message` holds its words.
  Other,
};

struct SignInFailure {
  SignInCause cause = SignInCause::Other;
  /// A refusal's six-digit response code.
  std::optional<std::uint32_t> code;
  /// The failure in the program's own words, for the log; for Refused
  /// without a code the service's message, for Other the failing step's.
  std::string message;
  std::uint64_t wait_seconds = 0;
  /// The step's own sentence of the table, told where the service refused
  /// without giving a reason.
  std::optional<languages::TextId> step_text;
  /// The device's storage failed under the step (a record could not be kept).
  bool device_storage = false;

  bool operator==(const SignInFailure&) const = default;
};

template <class T>
using SignInResult = tl::expected<T, SignInFailure>;

inline tl::unexpected<SignInFailure> sign_in_fail(SignInCause cause, std::string message) {
  return tl::unexpected(SignInFailure{cause, std::nullopt, std::move(message), 0});
}

/// The kind of failure the identity client gives the service's reply that it
/// takes no more new accounts.
extern const qim::ErrorKind kAccountLimitKind;
/// The kind it gives a refusal that carries no reason (no code, no words):
/// the caller's words for the step stand in.
extern const qim::ErrorKind kNoReasonGivenKind;

/// The failure of a step that reports a qim::Error: a refusal when it
/// carries a response code, else the cause its kind names (an overtaken
/// operation, a required update, the service's account limit, a refusal
/// without a reason), else Other.
SignInFailure sign_in_failure(const qim::Error& error);
inline tl::unexpected<SignInFailure> sign_in_fail(const qim::Error& error) {
  return tl::unexpected(sign_in_failure(error));
}
/// `result` with its error, if any, read by sign_in_failure.
template <class T>
SignInResult<T> sign_in_result(qim::Result<T> result) {
  if (!result) return sign_in_fail(result.error());
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

/// Why `failure` happened, in words that may follow a lead-in, in the UI
/// language; call it on the UI thread. A response code gives its message from
/// the table, a step's own sentence its text, a code asked for too soon the
/// table's sentence of the spacing, else the failure's words.
std::string sign_in_failure_words(const SignInFailure& failure);

/// The sentence the user reads for `failure`, in the UI language; call it on
/// the UI thread. A response code gives its message from the table; every
/// other cause its words where the UI language is English and they carry
/// nothing internal, else the table's sentence for why it failed.
std::string sign_in_failure_text(const SignInFailure& failure);
/// The words for a sign-in record that could not be kept (`error`, with the
/// storage's failure as its cause): when a data folder the program will not
/// use is why, its notice (the folder, why, what to do), since a retry
/// cannot help; else the error's own words.
std::string unsaved_record_words(const qim::Error& error);

}  // namespace qim_app_shared::core::kd_core
