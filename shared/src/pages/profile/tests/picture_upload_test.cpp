/*
 * Runs picture uploads, deletions and the wait after an upload against loopback fakes, then checks
 * the result, the requests that arrived and the log lines. Some tests call the upload or delete
 * function directly and read the returned ProfileTaskResult. Others go the page's way: a task
 * fills the slot, settle() waits for it, profile_apply_result() moves the result into the page
 * state, and a snapshot is compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "base/log.h"
#include "core/kdSockets/replies.h"
#include "pages/profile/network/profile_upload.h"
#include "pages/profile/picture_delete.h"
#include "pages/profile/profile_controller.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/profile_upload_watch.h"
#include "pages/profile/tests/profile_fixture.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "testing/client_fixtures/wire_frame.h"
#include "testing/fake_profile/fake_profile_edits.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {
namespace {

using tavik::testing::FakeEnvelope;

class PictureUploadTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    edits = std::make_unique<tavik::testing::FakeProfileEdits>(server(), *profiles);
    edits->set_push_sink({});
    // The lines read here are Info's: a window run earlier in the program
    // leaves the level at errors only, as the application's start sets it.
    qim::log::set_max_level(qim::log::Level::Info);
    // The sink may be called from a task's thread while a test reads, so it takes the same mutex
    // as the two lookups below.
    qim::log::set_sink([this](const qim::log::Record& r) {
      std::lock_guard lock(log_mutex);
      lines.emplace_back(r.message);
    });
  }
  void TearDown() override {
    // The sink holds this fixture's address, so it goes first; tasks that the base teardown still
    // waits for then log without touching the lines.
    qim::log::set_sink({});
    ProfileTest::TearDown();
  }
  bool logged(const std::string& text) {
    std::lock_guard lock(log_mutex);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  bool any_line_contains(const std::string& part) {
    std::lock_guard lock(log_mutex);
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
  }
  PictureUploadRequest request(ProfileImageKind kind, std::string bytes = test_png(4, 4, 9)) {
    return {core::kd_core::current_session_snapshot(), std::move(bytes), BannerAnchor{0.25f, 0.75f}, kind};
  }
  std::unique_ptr<tavik::testing::FakeProfileEdits> edits;
  std::mutex log_mutex;
  std::vector<std::string> lines;
};

// What the user reads for a failed task; empty when it did not fail.
std::string failure_of(const ProfileTaskResult& r) {
  auto* failed = std::get_if<Failed>(&r.value);
  return failed ? failed_text(*failed) : std::string();
}

// Empty both for a result that did not fail and for a failure without an error attached, so an
// empty cause alone does not prove success.
std::optional<core::kd_sockets::FailureCause> cause_of(const ProfileTaskResult& r) {
  auto* failed = std::get_if<Failed>(&r.value);
  if (!failed || !failed->error) return std::nullopt;
  return failed->error->cause;
}

TEST_F(PictureUploadTest, TheEditAnswerAndThePutDecideTheOutcome) {
  // Three spaces count as no address: the reply itself succeeds, yet nothing is put. The other
  // envelope carries an address but names the banner operation, so it is refused as the answer to
  // a picture edit.
  auto blank_url = FakeEnvelope::success("API_ProfilePicEdit", {"   "});
  auto other_op = FakeEnvelope::success("API_ProfileBannerEdit", {server().base_url() + "/x/signed-upload"});
  struct Case {
    const char* name;
    std::optional<FakeEnvelope> reply;
    std::optional<int> put_status;
    std::string bytes;
    std::optional<core::kd_sockets::FailureCause> failure;  // none: uploaded
    std::size_t puts;
  };
  using Cause = core::kd_sockets::FailureCause;
  const std::string png = test_png(4, 4, 9);
  const Case cases[] = {
      {"blank url", blank_url, std::nullopt, png, Cause::Unknown, 0},
      {"reply for another operation", other_op, std::nullopt, png, Cause::InvalidData, 0},
      {"put 204", std::nullopt, std::nullopt, png, std::nullopt, 1},
      {"put 403", std::nullopt, 403, png, Cause::Permission, 1},
      {"put 304", std::nullopt, 304, png, Cause::Refused, 1},
      {"no bytes", std::nullopt, std::nullopt, "", Cause::Unknown, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One fake serves every row and its upload list keeps growing, so each row compares with the
    // count before it: the totals after the six rows are 0, 0, 1, 2, 3 and 3. A put answered with
    // 403 or 304 still counts.
    const auto puts_before = edits->uploads().size();
    if (c.reply) edits->script("API_ProfilePicEdit", *c.reply);
    if (c.put_status) edits->script_put_status(*c.put_status);
    const auto result = profile_upload_picture(request(ProfileImageKind::Picture, c.bytes));
    EXPECT_EQ(cause_of(result), c.failure);
    EXPECT_EQ(std::holds_alternative<ImageUploaded>(result.value), !c.failure);
    // The user reads a sentence, never the operation's name.
    EXPECT_EQ(failure_of(result).find("API_"), std::string::npos) << failure_of(result);
    const auto uploads = edits->uploads();
    ASSERT_EQ(uploads.size(), puts_before + c.puts);
    if (c.puts) {
      EXPECT_EQ(uploads.back().content_type, "application/octet-stream");
      EXPECT_EQ(uploads.back().body, c.bytes);
    }
  }
  EXPECT_TRUE(logged("profile: upload_profile_image signed_url_received api=API_ProfilePicEdit url_present=false"));
  // The signed address's query is a credential: no line carries it.
  EXPECT_FALSE(any_line_contains("s3cr3t-sig"));
}

TEST_F(PictureUploadTest, ABannerSendsItsAnchorAsPlainShortestTexts) {
  const auto result = profile_upload_picture(request(ProfileImageKind::Banner));
  ASSERT_TRUE(std::holds_alternative<ImageUploaded>(result.value)) << failure_of(result);
  EXPECT_EQ(edits->last_banner_anchor(), (std::vector<std::string>{"0.25", "0.75"}));
  EXPECT_TRUE(any_line_contains("anchor=(0.2500,0.7500)"));
  EXPECT_TRUE(edits->uploads().back().banner);
}

// Plain http passes only when both the upload address and the service's base are loopback; the
// ports may differ, as 9 and 8 do here. One loopback side alone is refused, as the third and
// fourth rows show.
TEST(SignedUploadUrl, OnlyHttpsOrLoopbackBesideALoopbackService) {
  struct Case {
    const char* url;
    const char* base;
    bool allowed;
  };
  const Case cases[] = {
      {"https://media.example/u?sig=1", "https://api.example", true},
      {"http://127.0.0.1:9/u", "http://127.0.0.1:8", true},
      {"http://127.0.0.1:9/u", "https://api.example", false},
      {"http://media.example/u", "http://127.0.0.1:8", false},
      {"ftp://media.example/u", "https://api.example", false},
  };
  for (const auto& c : cases) EXPECT_EQ(bool(signed_upload_url_allowed(c.url, c.base)), c.allowed) << c.url;
}

TEST_F(PictureUploadTest, DeleteAsksFirstAndSendsOnlyWhenConfirmed) {
  profile_page_update(handles);
  ASSERT_TRUE(settle());
  profile_apply_result(handles);
  // The picture has to be present beforehand, or the check for its absence at the end would pass
  // without any deletion.
  ASSERT_TRUE(handles.state->with([](ProfilePageFields& f) { return f.loaded && f.loaded->picture_image; }));
  auto content = picture_delete_dialog_content(handles, core::kd_core::current_session_snapshot(),
                                               ProfileImageKind::Picture);
  ASSERT_EQ(content.buttons.size(), 2u);
  EXPECT_TRUE(content.buttons[0].closes && content.buttons[1].closes);
  qim::vantrel_overlay::dialog::OverlayHandle overlay = handles.overlay;
  content.buttons[1].action(overlay, 1, 0);  // Cancel
  ASSERT_FALSE(settle());
  EXPECT_TRUE(edits->log().empty());
  content.buttons[0].action(overlay, 1, 0);  // Delete
  ASSERT_TRUE(settle());
  EXPECT_EQ(edits->log(), std::vector<std::string>{"API_ProfilePicDelete"});
  profile_apply_result(handles);
  const auto view = profile_page_snapshot(*handles.state);
  EXPECT_EQ(view.status, languages::ui_text(texts::additional::profile_image_deleted));
  EXPECT_FALSE(view.loaded->picture_image);
  EXPECT_TRUE(view.loaded->banner_image);
}

TEST_F(PictureUploadTest, ARefusedDeletionShowsTheCodesMessage) {
  auto refusal = FakeEnvelope::failure("API_ProfilePicDelete", "200011");
  edits->script("API_ProfilePicDelete", refusal);
  // The expected text comes from running the same refusal frame through the shared text lookup, so
  // the wording is not repeated here. That lookup also takes a fallback, so the last check rules
  // out the generic request-failed text.
  const auto reply = tavik::testing::wire_frame({.req = refusal.req, .p1 = refusal.p1, .p2 = refusal.p2});
  const auto result = profile_delete_picture(core::kd_core::current_session_snapshot(), ProfileImageKind::Picture);
  EXPECT_EQ(failure_of(result), core::kd_sockets::robj_failure_text(reply, "Profile request failed."));
  EXPECT_NE(failure_of(result), languages::ui_text(texts::program::profile_request_failed));
}

TEST_F(PictureUploadTest, TheDeleteIconDoesNothingWhileAProfileTaskRuns) {
  // Taking the slot by hand stands for a running profile task. While it is held the call queues no
  // dialog; once it is abandoned, the same call queues one.
  auto started = handles.slot->start("busy");
  ASSERT_TRUE(started);
  picture_delete_confirm_open(handles, ProfileImageKind::Banner);
  EXPECT_EQ(dialogs_queued(), 0u);
  handles.slot->abandon();
  picture_delete_confirm_open(handles, ProfileImageKind::Banner);
  EXPECT_EQ(dialogs_queued(), 1u);
}

TEST_F(PictureUploadTest, WithoutAPushTheUploadedImageIsAskedForAfterThirtySeconds) {
  profile_page_update(handles);
  ASSERT_TRUE(settle());
  profile_apply_result(handles);
  auto now = std::chrono::system_clock::now();
  // The lambda refers to the local variable, so assigning to now moves the page's clock. It is set
  // before the upload result is applied, so the wait counts from a known instant.
  handles.utc_now = [&now] { return now; };
  auto p = profiles->profile(user);
  const std::string fresh = test_png(6, 6, 33);
  p.picture = fresh;
  profiles->set_profile(user, p);
  // The result is put into the slot by hand, so no upload runs and no push follows; applying it
  // leaves the picture marked busy until the new image is fetched.
  handles.slot->finish(handles.slot->start("upload").value(), ProfileTaskResult{user, ImageUploaded{ProfileImageKind::Picture}});
  profile_apply_result(handles);
  ASSERT_TRUE(profile_page_snapshot(*handles.state).picture_busy);
  // Drops the first load's requests, so a picture request found at the end can only come from the
  // watch.
  profiles->clear_log();
  const auto uploaded_at = now;
  // At 29 seconds the step starts nothing and settle() finds no result; at 30 it asks for the
  // picture, so the limit itself counts as elapsed.
  for (const int seconds : {29, 30}) {
    now = uploaded_at + std::chrono::seconds(seconds);
    profile_upload_watch_step(handles);
    EXPECT_EQ(settle(), seconds >= 30) << seconds;
  }
  profile_apply_result(handles);
  const auto view = profile_page_snapshot(*handles.state);
  EXPECT_FALSE(view.picture_busy);
  ASSERT_TRUE(view.loaded->picture_bytes);
  EXPECT_EQ(*view.loaded->picture_bytes, fresh);
  const auto log = profiles->log();
  EXPECT_NE(std::find(log.begin(), log.end(), "API_ProfilePic"), log.end()) << ::testing::PrintToString(log);
}

}  // namespace
}  // namespace qim_app_shared::pages::profile
