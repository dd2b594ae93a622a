/*
 * Checks how a failed sign-in step is sorted into a cause and how that cause is later told to the
 * user. sign_in_failure turns an error into a record holding cause, code and message, and
 * sign_in_failure_text makes the words from it in the language in force when it is called. The
 * tests switch that language through the response texts, which outlive a test, so the fixture
 * empties them afterwards.
 */
#include <gtest/gtest.h>

#include "core/kdCore/sign_in_failure.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdCore/tests/response_texts_in.h"
#include "core/kdSockets/replies.h"
#include "languages/response_codes.h"
#include "languages/table_text.h"

namespace qim_app_shared::core::kd_core {
namespace {

using languages::Language;

using test_texts::tell_in;

class SignInFailureText : public ::testing::Test {
 protected:
  void TearDown() override { kd_sockets::set_response_texts({}); }
};

TEST_F(SignInFailureText, EveryCauseIsToldFromTheTableInEveryLanguage) {
  struct Case {
    const char* name;
    SignInFailure failure;
  };
  // Some records are built by hand and others come from an error through sign_in_failure, so both
  // the sorting and the telling are exercised. The last row's message carries a URL, which must
  // not show up in the text for another language.
  const Case cases[] = {
      {"superseded", sign_in_failure(fail_sign_in_changed().value())},
      {"missing credentials", {SignInCause::MissingCredentials, std::nullopt, "Email and password are required", 0}},
      {"too many attempts",
       {SignInCause::TooManyAttempts, std::nullopt, "Please wait 12 seconds before trying to sign in again.", 12}},
      {"refused with a code", sign_in_failure(qim::Error("Could not sign in", 200009))},
      {"refused in the service's words", {SignInCause::Refused, std::nullopt, "Invalid email or password", 0}},
      {"malformed code", {SignInCause::MalformedCode, std::nullopt, "Enter the six-digit code from your email", 0}},
      {"verification needs a sign-in",
       {SignInCause::VerificationNeedsSignIn, std::nullopt, "Sign in to resume verification", 0}},
      {"resend too soon", {SignInCause::ResendTooSoon, std::nullopt, "Another code can be requested later.", 0}},
      {"a step below", sign_in_failure(qim::Error("Identity returned an invalid account identifier"))},
      {"no answer", sign_in_failure(qim::Error("HTTP POST failed for https://id.example/api: timed out"))},
  };
  for (int index = 0; index < languages::kLanguageCount; ++index) {
    // The index stays below kLanguageCount, so the lookup is expected to give a language and is
    // dereferenced directly.
    const Language language = *languages::language_from_index(index);
    SCOPED_TRACE(index);
    tell_in(language);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string text = sign_in_failure_text(c.failure);
      ASSERT_FALSE(text.empty());
      // A code wins over cause and message. Only one row has a code, and its number is written out
      // below, so another coded row would need its own expected text.
      if (c.failure.code) {
        EXPECT_EQ(text, *languages::response_code_message("200009", language));
      } else if (language != Language::en) {
        // Never the program's English words in another language.
        EXPECT_NE(text, c.failure.message);
        // Differing from the English message is not enough: the text must also be one that the
        // table holds for this language.
        EXPECT_TRUE(languages::is_table_text(language, text)) << text;
      }
    }
  }
}

TEST_F(SignInFailureText, ARefusalsCodeIsToldInTheLanguageShownNotTheOneTheWorkerRanIn) {
  tell_in(Language::de);
  // Made while German is in force. Only the code may decide the words later, so the French text
  // must appear once French is set.
  const SignInFailure failure = sign_in_failure(qim::Error("Could not sign in", 200008));
  tell_in(Language::fr);
  EXPECT_EQ(sign_in_failure_text(failure), *languages::response_code_message("200008", Language::fr));
  EXPECT_NE(sign_in_failure_text(failure), *languages::response_code_message("200008", Language::de));
}

TEST_F(SignInFailureText, AStepsErrorIsReadForTheCausesThePagesActOnByItsKindNotItsWords) {
  struct Case {
    const char* name;
    qim::Error error;
    SignInCause cause;
  };
  // An error with a code is a refusal whatever its words. Without one, the kind decides: "total
  // system users exceeded" made with kAccountLimitKind is the account limit, while the same words
  // in a plain error are Other. Rewording a message therefore cannot change which cause a page
  // acts on, but changing a kind can.
  const Case cases[] = {
      {"a code", qim::Error("anything", 210101), SignInCause::Refused},
      {"an overtaken operation", fail_sign_in_changed().value(), SignInCause::Superseded},
      {"a demand for a newer app", qim::fail(kd_sockets::kUpdateRequiredKind, "APP_UPDATE_REQUIRED:2.5.0").value(),
       SignInCause::UpdateRequired},
      {"the service's account limit", qim::fail(kAccountLimitKind, "total system users exceeded").value(),
       SignInCause::AccountLimitReached},
      {"a step's words", qim::Error("Could not sign in"), SignInCause::Other},
      // The same words made anywhere else are no such cause.
      {"the overtaken words alone", qim::Error(kSignInChanged), SignInCause::Other},
      {"the update words alone", qim::Error("APP_UPDATE_REQUIRED:2.5.0"), SignInCause::Other},
      {"the limit words alone", qim::Error("total system users exceeded"), SignInCause::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sign_in_failure(c.error).cause, c.cause);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
