#include <gtest/gtest.h>

#include "core/kdCore/sign_in_failure.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdSockets/replies.h"
#include "languages/response_codes.h"
#include "languages/table_text.h"

namespace qim_app_shared::core::kd_core {
namespace {

using languages::Language;

// The response texts as the application installs them, in `language`.
void tell_in(Language language) {
  kd_sockets::set_response_texts({
      .current_language = [language] { return language; },
      .message = [](std::string_view code, Language l) -> std::optional<std::string> {
        if (auto text = languages::response_code_message(code, l)) return std::string(*text);
        return std::nullopt;
      },
      .default_message = [](Language l) { return std::string(languages::response_code_generic_failure(l)); },
  });
}

class SignInFailureText : public ::testing::Test {
 protected:
  void TearDown() override { kd_sockets::set_response_texts({}); }
};

TEST_F(SignInFailureText, EveryCauseIsToldFromTheTableInEveryLanguage) {
  struct Case {
    const char* name;
    SignInFailure failure;
  };
  const Case cases[] = {
      {"superseded", sign_in_failure(qim::Error(kSignInChanged))},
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
    const Language language = *languages::language_from_index(index);
    SCOPED_TRACE(index);
    tell_in(language);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string text = sign_in_failure_text(c.failure);
      ASSERT_FALSE(text.empty());
      if (c.failure.code) {
        EXPECT_EQ(text, *languages::response_code_message("200009", language));
      } else if (language != Language::en) {
        // Never the program's English words in another language.
        EXPECT_NE(text, c.failure.message);
        EXPECT_TRUE(languages::is_table_text(language, text)) << text;
      }
    }
  }
}

TEST_F(SignInFailureText, ARefusalsCodeIsToldInTheLanguageShownNotTheOneTheWorkerRanIn) {
  tell_in(Language::de);
  const SignInFailure failure = sign_in_failure(qim::Error("Could not sign in", 200008));
  tell_in(Language::fr);
  EXPECT_EQ(sign_in_failure_text(failure), *languages::response_code_message("200008", Language::fr));
  EXPECT_NE(sign_in_failure_text(failure), *languages::response_code_message("200008", Language::de));
}

TEST_F(SignInFailureText, AStepsErrorIsReadForTheCausesThePagesActOn) {
  struct Case {
    qim::Error error;
    SignInCause cause;
  };
  const Case cases[] = {
      {qim::Error("anything", 210101), SignInCause::Refused},
      {qim::Error(kSignInChanged), SignInCause::Superseded},
      {qim::Error("APP_UPDATE_REQUIRED:2.5.0"), SignInCause::UpdateRequired},
      {qim::Error(" Total System Users Exceeded "), SignInCause::AccountLimitReached},
      {qim::Error("Could not sign in"), SignInCause::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.message);
    EXPECT_EQ(sign_in_failure(c.error).cause, c.cause);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
