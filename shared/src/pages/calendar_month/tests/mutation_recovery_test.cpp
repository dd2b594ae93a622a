#include "pages/calendar_month/mutation_recovery.h"

#include <chrono>
#include <functional>
#include <future>

#include "core/horlane/tests/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_series.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_month {
namespace {

using core::horlane::HorlaneClient;
/// A request's fields as they go on the wire and into the journal.
using RequestFields = std::vector<std::string>;
using core::horlane::testing::ClientFixture;

constexpr const char* kEdit = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e5f";

class Recovery : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    // The task builds its client from the process's backend config.
    core::kd_sockets::transport_set_backend_config(client().config);
  }
  void TearDown() override {
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }
  HorlaneClient editor(const char* edit = kEdit) {
    HorlaneClient c = client();
    c.edit_identity = edit;
    return c;
  }
  static RequestFields create_fields(const std::string& title) {
    RequestFields f(15);
    f[0] = "cal";
    f[1] = title;
    return f;
  }
  /// Leaves one change the service applied but whose reply was lost.
  std::string lose_a_reply() {
    service.apply_then_drop_next("HAPI_CreateEvent");
    EXPECT_FALSE(core::horlane::horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {}));
    auto stored = core::horlane::load_horlane_mutation("u1");
    EXPECT_TRUE(stored && *stored);
    return (stored && *stored) ? (*stored)->request_uuid : std::string();
  }
  /// Runs a recovery and waits (boundedly) for its result.
  static client_task::TaskResult<RecoveryValue> recover(RecoveryRequest request) {
    auto promise = std::make_shared<std::promise<client_task::TaskResult<RecoveryValue>>>();
    auto result = promise->get_future();
    recover_mutation(std::move(request), [promise](client_task::TaskResult<RecoveryValue> r) { promise->set_value(std::move(r)); });
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "recovery did not finish";
      return tl::unexpected(std::string("timed out"));
    }
    return result.get();
  }
  RecoveryRequest request(RecoveryMode mode, std::optional<std::string> expected = std::nullopt) {
    return RecoveryRequest{mode, client().credentials, "u1", std::move(expected)};
  }
};

TEST_F(Recovery, NothingStoredMeansNothingToDo) {
  auto result = recover(request(RecoveryMode::Finish));
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->settled.empty());
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(Recovery, FinishResendsTheSameRequestAndReturnsTheStoredReply) {
  const std::string request_id = lose_a_reply();
  auto result = recover(request(RecoveryMode::Finish));
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(result->settled.size(), 1u);
  ASSERT_TRUE(result->settled.back().response);
  EXPECT_EQ(result->settled.back().request_uuid, request_id);

  const auto sent = service.requests("HAPI_CreateEvent");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].p3[14], request_id);
  EXPECT_EQ(service.events().size(), 1u) << "the service applied the change once";
  EXPECT_FALSE(core::horlane::unconfirmed_change_notice());

  // A confirmed record is delivered again from storage without sending.
  auto again = recover(request(RecoveryMode::Finish, request_id));
  ASSERT_TRUE(again && again->settled.size() == 1u);
  EXPECT_EQ(again->settled.back().response, result->settled.back().response);
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), 2u);
}

TEST_F(Recovery, StartUpFinishHandsOverAConfirmedChangeUntilThePageHasAppliedIt) {
  const std::string request_id = lose_a_reply();
  ASSERT_TRUE(recover(request(RecoveryMode::Finish)));  // confirms it
  const auto sent = service.requests("HAPI_CreateEvent").size();

  // Not yet applied by the page: every start-up finish hands it over again,
  // from storage.
  auto pending = recover(request(RecoveryMode::Finish));
  ASSERT_TRUE(pending && pending->settled.size() == 1u);
  EXPECT_EQ(pending->settled.back().request_uuid, request_id);
  EXPECT_TRUE(pending->settled.back().response);

  // Once applied, a start-up finish has nothing left to do.
  ASSERT_EQ(core::horlane::try_mark_horlane_mutation_observed("u1", request_id), true);
  auto done = recover(request(RecoveryMode::Finish));
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->settled.empty());
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), sent);
}

// Changes saved one after another while the services did not answer wait in
// the journal; the check once they answer sends each once, in order, under
// its own request id, and hands every one to the page.
TEST_F(Recovery, FinishSendsEveryWaitingChangeOnceInTheOrderTheyWereMade) {
  tavik::testing::FakeTexts stored(36);
  stored[0] = "ev-kept";
  stored[1] = "cal";
  stored[23] = "3";
  service.add_event(stored);
  RequestFields patch(24);
  patch[0] = "ev-kept";
  patch[1] = "cal";
  patch[2] = "Renamed offline";
  patch[13] = "3";
  const struct {
    const char* edit;
    const char* operation;
    RequestFields fields;
  } changes[] = {{"5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e71", "HAPI_CreateEvent", create_fields("First")},
                 {"5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e72", "HAPI_PatchEvent", patch},
                 {"5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e73", "HAPI_CreateEvent", create_fields("Second")}};
  std::vector<std::string> ids;
  {
    const auto permit = core::horlane::wait_for_horlane_journal();
    for (const auto& c : changes) {
      auto queued = core::horlane::queue_horlane_mutation(permit, editor(c.edit), c.operation, c.fields, {});
      ASSERT_TRUE(queued) << queued.error().message;
      ids.push_back(queued->request_uuid);
    }
  }
  auto result = recover(request(RecoveryMode::Finish));
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(result->settled.size(), 3u);
  std::vector<std::string> sent;
  for (const auto& e : service.requests()) {
    if (e.req == "HAPI_CreateEvent") sent.push_back(e.p3.at(14));
    if (e.req == "HAPI_PatchEvent") sent.push_back(e.p3.at(14));
  }
  EXPECT_EQ(sent, ids);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(result->settled[i].request_uuid, ids[i]);
    EXPECT_TRUE(result->settled[i].response);
  }
  EXPECT_EQ(service.events().size(), 3u);
  EXPECT_EQ(service.events().at("ev-kept")[6], "Renamed offline");
  EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());

  // Another check sends nothing again.
  ASSERT_TRUE(recover(request(RecoveryMode::Finish)));
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), 2u);
  EXPECT_EQ(service.requests("HAPI_PatchEvent").size(), 1u);
}

TEST_F(Recovery, AFailedFinishIsPublishedForTheDialog) {
  const std::string request_id = lose_a_reply();
  service.server().set_behaviour("HAPI_CreateEvent", {.drop_connection = true});
  auto result = recover(request(RecoveryMode::Finish, request_id));
  ASSERT_FALSE(result);
  auto notice = core::horlane::unconfirmed_change_notice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->record.request_uuid, request_id);
}

// The automatic run meets a send the services could not take just now: no
// answer, or an answer that they cannot serve yet (as while they start). The
// change is left waiting for its next try, with nothing put before the user,
// and goes under its stored request id once they take it; the same failure
// after the user pressed Retry is the user's again, as today, and so is any
// refusal that says nothing of the moment.
TEST_F(Recovery, AChangeTheServicesCannotTakeJustNowWaitsForTheNextAutomaticTry) {
  using tavik::testing::FakeEnvelope;
  using tavik::testing::HttpReply;
  const std::string op = "HAPI_CreateEvent";
  const struct {
    const char* what;
    std::function<void()> fail_next;
    bool for_now;
    // How many of the three sends the service's log shows: a dropped
    // connection closes before the service reads its request.
    std::size_t logged = 3;
  } cases[] = {
      {"still starting", [&] { service.queue_http(op, HttpReply::json(R"({"error":"starting"})", 503)); }, true},
      {"a 5xx without a body", [&] { service.queue_http(op, HttpReply{.status = 502, .body = {}}); }, true},
      {"temporarily unavailable", [&] { service.queue_reply(op, FakeEnvelope::failure(op, "200002"), 503); }, true},
      {"no answer", [&] { service.server().set_behaviour(op, {.drop_connection = true}); }, true, 1},
      {"a refusal", [&] { service.queue_reply(op, FakeEnvelope::failure(op, "210001"), 400); }, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string edit = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e9" + std::to_string(++n);
    std::string request_id;
    {
      const auto permit = core::horlane::wait_for_horlane_journal();
      auto queued = core::horlane::queue_horlane_mutation(permit, editor(edit.c_str()), op,
                                                          create_fields(std::string("Waiting ") + c.what), {});
      ASSERT_TRUE(queued) << queued.error().message;
      request_id = queued->request_uuid;
    }
    const auto events = service.events().size();
    const auto sent_before = service.requests(op).size();

    c.fail_next();
    auto automatic = recover(request(RecoveryMode::Finish));
    service.server().clear_behaviour(op);
    if (!c.for_now) {
      ASSERT_FALSE(automatic);
      auto notice = core::horlane::unconfirmed_change_notice();
      ASSERT_TRUE(notice) << "the refused change was not offered to the user";
      EXPECT_EQ(notice->record.request_uuid, request_id);
      ASSERT_TRUE(recover(request(RecoveryMode::Close, request_id)));
      continue;
    }
    ASSERT_TRUE(automatic) << automatic.error();
    EXPECT_TRUE(automatic->left_waiting);
    EXPECT_TRUE(automatic->settled.empty());
    EXPECT_FALSE(automatic->refused);
    EXPECT_FALSE(core::horlane::unconfirmed_change_notice()) << "the user is asked about a change still waiting";
    const auto waiting = core::horlane::waiting_horlane_mutations("u1");
    ASSERT_EQ(waiting.size(), 1u) << "the change no longer waits";
    EXPECT_EQ(waiting.front().request_uuid, request_id);

    // The user's own Retry meets the same: the dialog offers it again.
    c.fail_next();
    EXPECT_FALSE(recover(request(RecoveryMode::Finish, request_id)));
    service.server().clear_behaviour(op);
    auto notice = core::horlane::unconfirmed_change_notice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->record.request_uuid, request_id);
    core::horlane::clear_unconfirmed_change(notice->record);

    // The next automatic try goes through, under the same request id.
    auto next = recover(request(RecoveryMode::Finish));
    ASSERT_TRUE(next) << next.error();
    EXPECT_FALSE(next->left_waiting);
    ASSERT_EQ(next->settled.size(), 1u);
    EXPECT_EQ(next->settled.front().request_uuid, request_id);
    EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
    const auto sent = service.requests(op);
    ASSERT_EQ(sent.size(), sent_before + c.logged);
    for (std::size_t i = sent_before; i < sent.size(); ++i) EXPECT_EQ(sent[i].p3.at(14), request_id);
    EXPECT_EQ(service.events().size(), events + 1) << "not applied once";
    ASSERT_EQ(core::horlane::try_mark_horlane_mutation_observed("u1", request_id), true);
  }
}

TEST_F(Recovery, IdentityChecks) {
  EXPECT_EQ(recover(request(RecoveryMode::Close)).error(), "Missing saved change identity");
  lose_a_reply();
  EXPECT_EQ(recover(request(RecoveryMode::Finish, "another")).error(),
            "The saved calendar change was replaced");
  EXPECT_EQ(recover(request(RecoveryMode::Close, "another")).error(),
            "The saved calendar change was replaced");
  auto stored = core::horlane::load_horlane_mutation("u1");
  ASSERT_TRUE(stored && *stored);
  EXPECT_FALSE((*stored)->closed);
}

TEST_F(Recovery, ClosingLetsTheNextChangeThrough) {
  const std::string request_id = lose_a_reply();
  EXPECT_FALSE(core::horlane::horlane_call(editor("5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e60"), "HAPI_CreateEvent",
                                           create_fields("Dinner"), {}, {}));
  auto closed = recover(request(RecoveryMode::Close, request_id));
  ASSERT_TRUE(closed && closed->settled.size() == 1u);
  EXPECT_TRUE(closed->settled.back().closed);
  EXPECT_FALSE(core::horlane::unconfirmed_change_notice());
  auto finish = recover(request(RecoveryMode::Finish, request_id));
  ASSERT_TRUE(finish);
  EXPECT_TRUE(finish->settled.empty()) << "a closed change is never sent again";
  EXPECT_TRUE(core::horlane::horlane_call(editor("5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e60"), "HAPI_CreateEvent",
                                          create_fields("Dinner"), {}, {}));
}

// A change that meets a newer version of its event (changed or deleted on
// the services meanwhile) can never apply: finishing it closes it and says so
// in plain words, and it is never sent again.
TEST_F(Recovery, AChangeThatMeetsANewerVersionOfItsEventIsClosedAndToldPlainly) {
  tavik::testing::FakeTexts changed(36);
  changed[0] = "ev-2";
  changed[1] = "cal";
  changed[23] = "5";
  service.add_event(changed);
  const struct {
    const char* what;
    const char* event;
    const char* edit;
  } cases[] = {{"changed meanwhile", "ev-2", "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e61"},
               {"deleted meanwhile", "ev-gone", "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e62"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RequestFields fields(24);
    fields[0] = c.event;
    fields[1] = "cal";
    fields[2] = "Edited offline";
    fields[13] = "3";  // the version the change was made against
    service.server().set_behaviour("HAPI_PatchEvent", {.drop_connection = true});
    ASSERT_FALSE(core::horlane::horlane_call(editor(c.edit), "HAPI_PatchEvent", fields, {}, {}));
    service.server().clear_behaviour("HAPI_PatchEvent");
    const auto sent = service.requests("HAPI_PatchEvent").size();

    auto result = recover(request(RecoveryMode::Finish));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->refused, languages::ui_text(texts::program::your_change_could_not));
    EXPECT_FALSE(result->left_waiting);
    EXPECT_FALSE(core::horlane::unconfirmed_change_notice()) << "a retry is offered that can only fail";
    auto stored = core::horlane::load_horlane_mutation("u1");
    ASSERT_TRUE(stored && *stored);
    EXPECT_TRUE((*stored)->closed);
    auto again = recover(request(RecoveryMode::Finish));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->settled.empty());
    EXPECT_EQ(service.requests("HAPI_PatchEvent").size(), sent + 1) << "the refused change was sent again";
  }
}

// A deletion made while the services did not answer names no version in its
// request: once they answer, the event is read back first. Unchanged, it is
// deleted once; changed elsewhere meanwhile, the deletion is closed with the
// plain words and the event stays; deleted elsewhere already, the deletion
// is done and nothing is sent.
TEST_F(Recovery, AWaitingDeletionGoesOnceUnlessItsEventChangedOrWentElsewhere) {
  tavik::testing::FakeCalendarSeries reads(service);  // answers the read-back
  const std::string changed_elsewhere = languages::ui_text(texts::program::your_change_could_not);
  const struct {
    const char* what;
    const char* stored_version;  // none: not on the services
    bool sent;
    bool stays;
    std::string told;
  } cases[] = {{"unchanged", "4", true, false, ""},
               {"changed elsewhere", "5", false, true, changed_elsewhere},
               {"deleted elsewhere", nullptr, false, false, ""}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = "ev-del-" + std::to_string(++n);
    if (c.stored_version) {
      tavik::testing::FakeTexts row(36);
      row[0] = id;
      row[1] = "cal";
      row[6] = "Dentist";
      row[23] = c.stored_version;
      service.add_event(row);
    }
    const auto deletes_before = service.requests("HAPI_DeleteEvent").size();
    {
      const auto permit = core::horlane::wait_for_horlane_journal();
      const std::string edit = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e8" + std::to_string(n);
      auto queued = core::horlane::queue_horlane_mutation(permit, editor(edit.c_str()), "HAPI_DeleteEvent",
                                                          {id, "cal", "", "origin"}, {}, "4");
      ASSERT_TRUE(queued) << queued.error().message;
    }
    auto result = recover(request(RecoveryMode::Finish));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->refused.value_or(""), c.told);
    EXPECT_EQ(service.requests("HAPI_DeleteEvent").size(), deletes_before + (c.sent ? 1 : 0));
    EXPECT_EQ(service.events().count(id), c.stays ? 1u : 0u);
    EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty()) << "the deletion still waits";
    EXPECT_FALSE(core::horlane::unconfirmed_change_notice());
    // Nothing goes again.
    ASSERT_TRUE(recover(request(RecoveryMode::Finish)));
    EXPECT_EQ(service.requests("HAPI_DeleteEvent").size(), deletes_before + (c.sent ? 1 : 0));
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month
