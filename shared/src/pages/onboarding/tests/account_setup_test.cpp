#include <gtest/gtest.h>

#include <condition_variable>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/native_auth/operations/sign_in_clock.h"
#include "core/kdCore/native_auth/operations/verification.h"
#include "core/kdCore/native_auth/recovery/background_refresh.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/session_view.h"
#include "core/kdCore/tests/response_texts_in.h"
#include "core/public_identity/public_identity_submit.h"
#include "pages/onboarding/account_details.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::onboarding {
namespace {

namespace na = core::kd_core::native_auth;
namespace pi = core::public_identity;
using tavik::testing::FakeIdentity;
using tavik::testing::FakeIdentityScript;

TEST(NameRule, LettersMarksSpacesApostrophesAndHyphens) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {{"Mary-Jane", true},       {"O'Brien", true},  {"Jos\xC3\xA9", true},
                        {"Nguy\xE1\xBB\x85n V\xC4\x83n", true},    {"e\xCC\x81", true},
                        {"R2D2", false},           {"Anne_Marie", false}, {"Ann.", false},
                        {"   ", false},            {"'-'", false},     {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = validate_name_field(c.name, "Last name");
    EXPECT_EQ(bool(checked), c.valid);
    if (!checked) {
      EXPECT_EQ(checked.error().message, "Last name contains invalid characters");
    }
  }
  AccountDetailsForm form{"", "Anne_Marie", "", false};
  auto both = sign_in_name_fields(form);
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error().message, "First name contains invalid characters");
  form.first_name = "  Anne ";
  both = sign_in_name_fields(form);
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error().message, "Last name contains invalid characters");
}

class AccountSetup : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    identity = std::make_unique<FakeIdentity>(server());
  }
  void TearDown() override {
    na::set_sign_in_clock({});
    ClientServicesTest::TearDown();
  }
  std::unique_ptr<FakeIdentity> identity;
};

TEST_F(AccountSetup, ANewAccountGoesFromCreationToSignedInWithOneBackgroundRefresh) {
  auto created = na::password_sign_in(" a@b.c ", "secret pass", true);
  ASSERT_TRUE(created) << created.error().message;
  ASSERT_EQ(created->pending_step, core::kd_core::PendingStep::Identity);

  AccountDetailsForm form;
  sync_sign_in_form_from_session(form);
  details_name_changed(form, true, " Anne ");
  details_name_changed(form, false, "Marie");
  auto details = sign_in_name_fields(form);
  ASSERT_TRUE(details) << details.error().message;
  auto detailed = complete_account_details(*details, core::kd_core::current_session_snapshot());
  ASSERT_TRUE(detailed) << detailed.error().message;
  EXPECT_EQ(detailed->pending_step, core::kd_core::PendingStep::Verification);
  auto sent = identity->requests("EAAPI_CompleteAccountIdentity");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p3[0], "Anne");
  EXPECT_EQ(sent[0].p3.size(), 11u);

  identity->set_code("a@b.c", "123456");
  auto verified = na::verify_account(" 123456 ", core::kd_core::current_session_snapshot());
  ASSERT_TRUE(verified) << verified.error().message;
  ASSERT_EQ(verified->pending_step, core::kd_core::PendingStep::Identity);
  EXPECT_EQ(core::kd_core::signed_in_session_view().account->first_name, "Anne");

  const auto snapshot = core::kd_core::current_session_snapshot();
  auto loaded = pi::public_identity_get(snapshot);
  ASSERT_TRUE(loaded) << loaded.error().message;
  auto submitted = pi::public_identity_submit(snapshot, *loaded, "Anne Marie", std::string("@Alice_1"), qim_app_shared::languages::Language::en);
  ASSERT_TRUE(submitted) << submitted.error().message;
  EXPECT_EQ(identity->requests("EAAPI_CompletePublicIdentity").at(0).p3[0], "alice_1");
  {
    auto guard = core::kd_core::client_state_lock();
    EXPECT_EQ(guard->session_stage, core::kd_core::SessionStage::ServicesReady);
    EXPECT_EQ(guard->account_state, "active");
  }
  const auto refreshes = identity->count("EAAPI_RefreshSession");
  ASSERT_TRUE(na::start_requested_session_refresh());
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  EXPECT_FALSE(na::start_requested_session_refresh());
  auto all = identity->requests("EAAPI_RefreshSession");
  ASSERT_EQ(all.size(), refreshes + 1);
  EXPECT_EQ(all.back().p3[1], "tavik-zun");
  EXPECT_EQ(core::kd_core::signed_in_session_view().notice, "");
}

TEST_F(AccountSetup, ALostOrRefusedSaveIsCheckedWithTheService) {
  struct Case {
    const char* name;
    FakeIdentityScript save;
    bool check_fails;
    bool succeeds;
    const char* notice_prefix;
  };
  const Case cases[] = {
      {"refused, but taken", FakeIdentityScript{.fail_code = "Mail relay down"}, false, true,
       "Your details are saved. Email delivery was not confirmed: Mail relay down"},
      {"lost, check fails", FakeIdentityScript{.status = 503}, true, false,
       "Your details may have been saved. Continue to check your account: "},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string email = "case" + std::to_string(++n) + "@b.c";
    ASSERT_TRUE(na::password_sign_in(email, "pw", true));
    identity->script("EAAPI_CompleteAccountIdentity", c.save);
    if (c.check_fails) identity->script("EAAPI_GetAccountIdentity", FakeIdentityScript{.status = 503});
    auto outcome = complete_account_details(AccountDetails{"Anne", "Lee", "", ""},
                                            core::kd_core::current_session_snapshot());
    EXPECT_EQ(bool(outcome), c.succeeds);
    const auto view = core::kd_core::signed_in_session_view();
    EXPECT_EQ(core::kd_core::session_notice_text(view.notice).rfind(c.notice_prefix, 0), 0u) << view.notice;
    EXPECT_EQ(view.restoring, c.check_fails);
  }
}

// The notice after a refused save and the failure the page shows are made
// when the page draws: set while German was shown, they read in French, with
// the service's code or, where it gave no reason, the step's own sentence.
TEST_F(AccountSetup, ARefusedSavesNoticeAndFailureAreToldInTheLanguageShownWithTheirReason) {
  using languages::Language;
  using languages::translate;
  struct Case {
    const char* name;
    const char* fail_code;
    bool check_fails;
    languages::TextId lead;
    std::string reason_in_french;
  };
  const Case cases[] = {
      {"taken, refused with a code", "200002", false, texts::program::your_details_are_saved,
       std::string(*languages::response_code_message("200002", Language::fr))},
      {"maybe taken, refused without a reason", "", true, texts::program::your_details_may_have,
       std::string(translate(Language::fr, texts::program::could_not_save_account))},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(na::password_sign_in("told" + std::to_string(++n) + "@b.c", "pw", true));
    identity->script("EAAPI_CompleteAccountIdentity", FakeIdentityScript{.fail_code = c.fail_code});
    if (c.check_fails) identity->script("EAAPI_GetAccountIdentity", FakeIdentityScript{.status = 503});
    core::kd_core::test_texts::show_in(Language::de);
    auto outcome = complete_account_details(AccountDetails{"Anne", "Lee", "", ""},
                                            core::kd_core::current_session_snapshot());
    core::kd_core::test_texts::show_in(Language::fr);
    EXPECT_EQ(core::kd_core::session_notice_text(core::kd_core::signed_in_session_view().notice),
              std::string(translate(Language::fr, c.lead)) + c.reason_in_french);
    if (c.check_fails) {
      ASSERT_FALSE(outcome);
      EXPECT_EQ(core::kd_core::sign_in_failure_text(outcome.error()), c.reason_in_french);
    }
    identity->script("EAAPI_GetAccountIdentity", FakeIdentityScript{});
  }
  core::kd_sockets::set_response_texts({});
  languages::set_frame_language(Language::en);
}

TEST_F(AccountSetup, ANameDraftIsWrittenLaterOnlyWhileItsSignInLasts) {
  struct Case {
    const char* name;
    bool sign_out;
    bool fail_write;
  };
  const Case cases[] = {{"written", false, false}, {"signed out meanwhile", true, false}, {"write fails", false, true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(na::password_sign_in("d" + std::to_string(++n) + "@b.c", "pw", true));
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    na::set_sign_in_clock({.now_ms = {}, .wait = [&](std::chrono::milliseconds) {
                             std::unique_lock lock(m);
                             cv.wait(lock, [&] { return released; });
                           }});
    const std::string before = m_storage->read(core::kd_core::kCheckpointKey).value().value_or("");
    AccountDetailsForm form;
    details_name_changed(form, true, "Zoe");
    if (c.sign_out) {
      auto guard = core::kd_core::client_state_lock();
      core::kd_core::client_sign_out_local(guard.session());
    }
    m_storage->fail_writes = c.fail_write;
    {
      std::lock_guard lock(m);
      released = true;
    }
    cv.notify_all();
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    m_storage->fail_writes = false;
    na::set_sign_in_clock({});
    const auto stored = m_storage->read(core::kd_core::kCheckpointKey).value();
    const auto view = core::kd_core::signed_in_session_view();
    if (c.sign_out) {
      EXPECT_FALSE(stored);
    } else if (c.fail_write) {
      EXPECT_EQ(stored.value_or(""), before);
      EXPECT_TRUE(view.checkpoint_unsaved);
      EXPECT_EQ(view.notice, "Could not save sign-in progress. Retry before leaving the app.");
    } else {
      EXPECT_NE(stored.value_or("").find("\"first_name\":\"Zoe\""), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::onboarding
