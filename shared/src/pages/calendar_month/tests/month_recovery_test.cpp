#include "pages/calendar_month/month_recovery.h"

#include <chrono>
#include <functional>

#include "core/horlane/journal_storage.h"
#include "core/horlane/mutation_journal.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdCore/services_silence.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdCore/transport_context.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "pages/calendar_month/tests/month_page_fixture.h"

namespace qim_app_shared::pages::calendar_month {
namespace {

using core::horlane::HorlaneClient;
/// A request's fields as they go on the wire and into the journal.
using RequestFields = std::vector<std::string>;
using testing::MonthPageFixture;

class MonthRecovery : public MonthPageFixture {
 protected:
  // A change the service applied whose reply was lost on the way back.
  void lose_a_create_reply(const char* edit = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e5f") {
    HorlaneClient editor = client();
    editor.edit_identity = edit;
    RequestFields fields(15);
    fields[0] = "cal";
    fields[1] = "Lunch";
    service.apply_then_drop_next("HAPI_CreateEvent");
    ASSERT_FALSE(core::horlane::horlane_call(editor, "HAPI_CreateEvent", fields, {}, {}));
  }
  RecoveryDialogs dialogs() {
    return {[this](std::optional<std::uint64_t>) {
              shown.push_back("unconfirmed");
              return false;
            },
            [this](const std::string& text) { shown.push_back(text); }, [this](std::uint64_t) { shown.push_back("closed"); }};
  }
  std::vector<std::string> shown;
};

TEST_F(MonthRecovery, SignInChecksTheSavedChangeOnceAndAppliesIt) {
  lose_a_create_reply();
  context = CalendarContext::create(context->store);  // as after a restart
  core::kd_core::note_services_answered(true);  // a new process waits for no answer
  EXPECT_FALSE(month_recovery_step(*context, dialogs()));
  EXPECT_EQ(context->recovery_slot->status(), recovery_status_text());
  EXPECT_EQ(context->recovery_owner->get(), std::optional<std::string>("u1"));
  // No second check while one runs. A quick check may have ended by now,
  // and then this step applies its result; the next one applies it otherwise.
  const bool applied_early = month_recovery_step(*context, dialogs());
  wait_idle(*context->recovery_slot);
  const bool applied_late = month_recovery_step(*context, dialogs());
  EXPECT_NE(applied_early, applied_late) << "the check's result is applied once";
  EXPECT_FALSE(context->recovery_slot->in_flight());  // the same user is not checked again

  const auto events = service.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(context->changed_event_ids->get(), std::deque<std::string>{events.begin()->first});
  EXPECT_TRUE(context->sync_requested->get());
  auto stored = core::horlane::load_horlane_mutation("u1");
  ASSERT_TRUE(stored && *stored);
  EXPECT_TRUE((*stored)->observed);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), 2u);
}

// A change saved while the services did not answer is sent when they answer
// again, not only after the next start, and the services apply it once.
TEST_F(MonthRecovery, AChangeLeftUnsentWhileTheServicesWereSilentIsSentOnceTheyAnswerAgain) {
  month_recovery_step(*context, dialogs());  // the check after signing in finds nothing
  wait_idle(*context->recovery_slot);
  EXPECT_FALSE(month_recovery_step(*context, dialogs()));
  ASSERT_EQ(context->recovery_owner->get(), std::optional<std::string>("u1"));

  lose_a_create_reply();
  const auto offline = [] { return core::kd_core::shows_offline(core::kd_core::client_state_lock().session()); };
  ASSERT_TRUE(offline()) << "the lost reply left the pages online";
  EXPECT_FALSE(month_recovery_step(*context, dialogs()));
  EXPECT_FALSE(context->recovery_slot->in_flight()) << "a check started while the services were silent";

  core::kd_core::note_services_answered(true);
  const bool applied_early = month_recovery_step(*context, dialogs());
  wait_idle(*context->recovery_slot);
  const bool applied_late = month_recovery_step(*context, dialogs());
  EXPECT_TRUE(applied_early || applied_late) << "the change was not sent when the services answered again";
  EXPECT_EQ(service.events().size(), 1u);
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), 2u);
  EXPECT_TRUE(shown.empty());

  // Silent and back again: the confirmed change is not sent again.
  core::kd_core::note_services_answered(false);
  month_recovery_step(*context, dialogs());
  core::kd_core::note_services_answered(true);
  month_recovery_step(*context, dialogs());
  wait_idle(*context->recovery_slot);
  month_recovery_step(*context, dialogs());
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), 2u);
  EXPECT_EQ(service.events().size(), 1u);
}

// Services that answer while they start refuse the first sends of a change
// saved while they were away: the automatic check keeps it waiting, asks the
// user nothing, and tries it again by itself after 1 s, then 2 s, on the
// page's clock (the idle window sleeps until then), under its stored request
// id, until the services take it, once.
TEST_F(MonthRecovery, AChangeTheStartingServicesRefuseIsTriedAgainByItselfWithAGrowingPause) {
  HorlaneClient editor = client();
  editor.edit_identity = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e5b";
  RequestFields fields(15);
  fields[0] = "cal";
  fields[1] = "Saved while away";
  auto queued = core::horlane::queue_journaled_change(editor, "HAPI_CreateEvent", fields);
  ASSERT_TRUE(queued) << queued.error().message;
  for (int i = 0; i < 2; ++i) {
    service.queue_http("HAPI_CreateEvent", tavik::testing::HttpReply::json(R"({"error":"starting"})", 503));
  }
  core::kd_core::note_services_answered(true);
  const auto run = [&] {
    month_recovery_step(*context, dialogs());
    wait_idle(*context->recovery_slot);
    return month_recovery_step(*context, dialogs());
  };

  for (const auto pause : {std::chrono::seconds(1), std::chrono::seconds(2)}) {
    const auto tries = service.requests("HAPI_CreateEvent").size();
    EXPECT_FALSE(run());
    ASSERT_EQ(service.requests("HAPI_CreateEvent").size(), tries + 1);
    EXPECT_TRUE(shown.empty()) << "the user is asked about a change that is tried again by itself";
    ASSERT_EQ(core::horlane::waiting_horlane_mutations("u1").size(), 1u) << "the change is no longer shown as waiting";
    EXPECT_EQ(month_recovery_next_try(*context), clock->utc_now() + pause);
    // Not before its time.
    clock->advance(pause - std::chrono::milliseconds(1));
    month_recovery_step(*context, dialogs());
    EXPECT_FALSE(context->recovery_slot->in_flight()) << "tried again before its pause was over";
    clock->advance(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(run()) << "the change was not applied once the services took it";
  EXPECT_EQ(month_recovery_next_try(*context), std::nullopt);
  EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
  EXPECT_TRUE(shown.empty());
  const auto sent = service.requests("HAPI_CreateEvent");
  ASSERT_EQ(sent.size(), 3u);
  for (const auto& request : sent) EXPECT_EQ(request.p3.at(14), queued->request_uuid);
  ASSERT_EQ(service.events().size(), 1u) << "not applied once";
  EXPECT_EQ(context->changed_event_ids->get(), std::deque<std::string>{service.events().begin()->first});

  // Silent services stop the tries; their answer starts the check at once.
  service.queue_http("HAPI_CreateEvent", tavik::testing::HttpReply::json(R"({"error":"starting"})", 503));
  ASSERT_TRUE(core::horlane::queue_journaled_change(editor, "HAPI_CreateEvent", [&] {
    RequestFields more = fields;
    more[1] = "Saved later";
    return more;
  }()));
  run();
  ASSERT_TRUE(month_recovery_next_try(*context));
  core::kd_core::note_services_answered(false);
  month_recovery_step(*context, dialogs());
  EXPECT_EQ(month_recovery_next_try(*context), std::nullopt) << "the window wakes for services that do not answer";
  core::kd_core::note_services_answered(true);
  EXPECT_TRUE(run());
  EXPECT_EQ(service.events().size(), 2u);
}

// A change the starting services refused waits for its planned try, unless
// they take another request first or their realtime connection is made:
// then they have started, and it goes at once, on the page's unmoved clock.
TEST_F(MonthRecovery, ARefusedChangeGoesAtOnceWhenTheServicesTakeAnyRequestOrTheirConnection) {
  const struct {
    const char* what;
    std::function<void()> succeed;
  } cases[] = {
      {"a listing answered", [&] { ASSERT_TRUE(core::horlane::horlane_call(client(), "HAPI_ListCalendars", {}, {}, {})); }},
      {"the realtime connection made",
       [] {
         const auto generation = core::kd_core::transport_lock()->connection_generation;
         core::kd_sockets::realtime_on_authenticated(generation, "session-key");
       }},
  };
  HorlaneClient editor = client();
  core::kd_core::note_services_answered(true);
  const auto run = [&] {
    month_recovery_step(*context, dialogs());
    wait_idle(*context->recovery_slot);
    return month_recovery_step(*context, dialogs());
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    editor.edit_identity = made == 0 ? "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e60" : "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e61";
    RequestFields fields(15);
    fields[0] = "cal";
    fields[1] = c.what;
    ASSERT_TRUE(core::horlane::queue_journaled_change(editor, "HAPI_CreateEvent", fields));
    // Refused three times: the next try is planned 4 s out.
    for (int i = 0; i < 3; ++i) {
      service.queue_http("HAPI_CreateEvent", tavik::testing::HttpReply::json(R"({"error":"starting"})", 503));
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(run());
      if (i < 2) clock->advance(std::chrono::seconds(1 << i));
    }
    ASSERT_EQ(month_recovery_next_try(*context), clock->utc_now() + std::chrono::seconds(4));
    month_recovery_step(*context, dialogs());
    EXPECT_FALSE(context->recovery_slot->in_flight()) << "tried again before anything succeeded";

    c.succeed();
    EXPECT_EQ(month_recovery_next_try(*context), clock->utc_now()) << "the idle window sleeps on";
    EXPECT_TRUE(run()) << "the change waited for its planned try";
    EXPECT_EQ(month_recovery_next_try(*context), std::nullopt);
    EXPECT_EQ(service.events().size(), std::size_t(++made));
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(MonthRecovery, AConfirmedRetryFromTheDialogClosesItAndSaysSo) {
  for (std::uint8_t action : {0, 1}) {
    lose_a_create_reply(action == 0 ? "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e50" : "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e51");
    auto stored = core::horlane::load_horlane_mutation("u1");
    ASSERT_TRUE(stored && *stored);
    context->recovery_owner->set("u1");
    shown.clear();
    ASSERT_TRUE(event_recovery_check_start(*context, "u1", 42, action, (*stored)->request_uuid));
    wait_idle(*context->recovery_slot);
    month_recovery_step(*context, dialogs());
    if (action == 0) {
      EXPECT_EQ(shown, (std::vector<std::string>{"closed", recovery_saved_message()}));
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{"closed"});
    }
  }
}

// Restarted over a change that can no longer be read (one bit flipped in
// the middle, or its sealing key deleted): the check tells once, in plain
// words, how many changes were lost and, where what is kept beside them
// still opens, which event, and the next change is saved.
TEST_F(MonthRecovery, AnUnreadableRecordIsToldOnceAndTheNextChangeSaves) {
  use_sealed_files();
  const std::string lost_one = "1 calendar change whose result was not yet confirmed could not be recovered. Check the "
                               "calendar and make the change again if it is missing.";
  const struct {
    const char* what;
    void (*damage)(const std::filesystem::path&);
    const char* edit;
    std::string told;
  } cases[] = {{"a bit flipped", flip_a_bit_in_the_middle, "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e52",
                lost_one + "\nEvent concerned: Lunch"},
               {"the sealing key deleted", delete_the_sealing_key, "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e53", lost_one}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lose_a_create_reply(c.edit);
    auto stored = core::horlane::load_horlane_mutation("u1");
    ASSERT_TRUE(stored && *stored);
    c.damage(*qim::vantrel_app::native::secure_storage_path(
        core::horlane::horlane_change_storage_key("u1", (*stored)->place)));
    context = CalendarContext::create(context->store);  // as after a restart
    core::kd_core::note_services_answered(true);  // a new process waits for no answer
    shown.clear();
    month_recovery_step(*context, dialogs());
    wait_idle(*context->recovery_slot);
    month_recovery_step(*context, dialogs());
    month_recovery_step(*context, dialogs());
    EXPECT_EQ(shown, std::vector<std::string>{c.told});

    HorlaneClient editor = client();
    editor.edit_identity = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e5a";
    RequestFields fields(15);
    fields[0] = "cal";
    fields[1] = std::string("After ") + c.what;
    auto saved = core::horlane::horlane_call(editor, "HAPI_CreateEvent", fields, {}, {});
    EXPECT_TRUE(saved) << saved.error().message;
  }
}

// Three changes saved while the services did not answer, the middle one's
// sealed value damaged before the next start: the other two reach the
// services once each, in the order they were made, and the user is told
// that one change, to the event named, was lost.
TEST_F(MonthRecovery, OneDamagedOfThreeWaitingChangesIsToldAndTheOthersAreSentInOrder) {
  use_sealed_files();
  const char* titles[] = {"Lunch", "Dinner", "Tea"};
  constexpr const char* kEdits[] = {"5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e91", "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e92",
                                    "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e93"};
  std::uint64_t damaged_place = 0;
  for (int i = 0; i < 3; ++i) {
    HorlaneClient editor = client();
    editor.edit_identity = kEdits[i];
    RequestFields fields(15);
    fields[0] = "cal";
    fields[1] = titles[i];
    auto queued = core::horlane::queue_journaled_change(editor, "HAPI_CreateEvent", fields);
    ASSERT_TRUE(queued) << queued.error().message;
    if (i == 1) {
      auto journal = core::horlane::load_horlane_journal("u1");
      ASSERT_TRUE(journal && journal->size() == 2u);
      damaged_place = journal->back().place;
    }
  }
  flip_a_bit_in_the_middle(*qim::vantrel_app::native::secure_storage_path(
      core::horlane::horlane_change_storage_key("u1", damaged_place)));

  context = CalendarContext::create(context->store);  // as after a restart
  core::kd_core::note_services_answered(true);
  shown.clear();
  month_recovery_step(*context, dialogs());
  wait_idle(*context->recovery_slot);
  month_recovery_step(*context, dialogs());
  month_recovery_step(*context, dialogs());
  EXPECT_EQ(shown, std::vector<std::string>{
                       "1 calendar change whose result was not yet confirmed could not be recovered. Check the "
                       "calendar and make the change again if it is missing.\nEvent concerned: Dinner"});
  std::vector<std::string> sent;
  for (const auto& request : service.requests("HAPI_CreateEvent")) sent.push_back(request.p3[1]);
  EXPECT_EQ(sent, (std::vector<std::string>{"Lunch", "Tea"}));
  EXPECT_EQ(service.events().size(), 2u);
  EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month
