/*
 * Checks that a session notice holding a cause becomes words only when session_notice_text is
 * called, in the language in force at that moment, while a notice holding the program's own words
 * comes back unchanged. The language is switched through show_in, which sets the response texts
 * and the frame language together. Both outlive a test, so the fixture puts them back each time.
 */
#include <gtest/gtest.h>

#include "core/kdCore/session_notice.h"
#include "core/kdCore/tests/response_texts_in.h"
#include "languages/response_codes.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::core::kd_core {
namespace {

using languages::Language;

class SessionNoticeText : public ::testing::Test {
 protected:
  void TearDown() override {
    kd_sockets::set_response_texts({});
    languages::set_frame_language(Language::en);
  }
};

SignInFailure refused_with_code(std::uint32_t code) { return {SignInCause::Refused, code, "Could not sign in", 0}; }
// With no code to look up, the reason comes from step_text, which can be translated. The message
// is an internal step name and must not reach the page.
SignInFailure refused_without_reason() {
  SignInFailure failure{SignInCause::Refused, std::nullopt, "EAAPI_CompleteAccountIdentity refused", 0};
  failure.step_text = texts::program::could_not_save_account;
  return failure;
}

// Each cause, set while the worker ran in German, reads in French once the
// page shows French: its sentence and the reason after it are both made
// when the page draws.
TEST_F(SessionNoticeText, ACauseIsToldInTheLanguageShownNotTheOneTheWorkerSetItIn) {
  struct Case {
    const char* name;
    SessionNotice notice;
    // The sentence in `language`.
    std::string (*expected)(Language language);
  };
  const Case cases[] = {
      {"the session ended", SessionNotice(SessionNoticeCause::SessionEnded, ""),
       [](Language l) { return std::string(*languages::response_code_message("200003", l)); }},
      {"the details may be saved, refused with a code",
       SessionNotice(SessionNoticeCause::DetailsMayBeSaved, "", refused_with_code(200002)),
       [](Language l) {
         // The two parts are joined with nothing between them, so any space between sentence and
         // reason has to come from the texts themselves.
         return std::string(languages::translate(l, texts::program::your_details_may_have)) +
                std::string(*languages::response_code_message("200002", l));
       }},
      {"the details are saved, refused without a reason",
       SessionNotice(SessionNoticeCause::DetailsSavedUnconfirmed, "", refused_without_reason()),
       [](Language l) {
         return std::string(languages::translate(l, texts::program::your_details_are_saved)) +
                std::string(languages::translate(l, texts::program::could_not_save_account));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_texts::show_in(Language::de);
    // Copied while German is in force: words fixed at this point would be German and fail the
    // French comparison below.
    const SessionNotice set_on_the_worker = c.notice;
    test_texts::show_in(Language::fr);
    EXPECT_EQ(session_notice_text(set_on_the_worker), c.expected(Language::fr));
    // Guards the check above, which would prove nothing if both languages had the same text.
    EXPECT_NE(c.expected(Language::fr), c.expected(Language::de));
  }
}

TEST_F(SessionNoticeText, TheProgramsWordsStandAsWrittenAndNoneIsEmpty) {
  test_texts::show_in(Language::en);
  EXPECT_EQ(session_notice_text(SessionNotice("Restoring your account\u2026")), "Restoring your account\u2026");
  EXPECT_EQ(session_notice_text(SessionNotice()), "");
  // A cause is never taken for the words that may come with it.
  EXPECT_FALSE(SessionNotice(SessionNoticeCause::SessionEnded, "") == "");
  // A cause without words still counts as content, so code that skips empty notices does not drop
  // it.
  EXPECT_FALSE(SessionNotice(SessionNoticeCause::SessionEnded, "").empty());
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
