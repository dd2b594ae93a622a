// Deletions against the loopback calendar service: what each sends and the
// outcome it answers for the pages to apply, the identities that make a
// repeated deletion the same request, what waits in the journal while the
// services do not answer; the series splits remembered in each account's
// file and named by a deletion of all of one part.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "core/horlane/event_delete/following_delete.h"
#include "core/horlane/event_delete/recurring_delete.h"
#include "core/horlane/event_delete/series_splits.h"
#include "core/horlane/event_delete/single_delete.h"
#include "core/horlane/tests/client_fixture.h"
#include "core/horlane/waiting_rows.h"
#include "core/kdCore/services_silence.h"
#include "testing/fake_calendar/fake_calendar_series.h"

namespace qim_app_shared::core::horlane::event_delete {
namespace {

Texts event_row(std::string id, std::string kind, std::string series = "", std::string key = "") {
  Texts row(36);
  row[0] = std::move(id);
  row[1] = "cal-1";
  row[5] = std::move(kind);
  row[6] = "Standup";
  row[9] = "1714546800000";
  row[10] = "1714550400000";
  row[14] = "Europe/Berlin";
  row[19] = std::move(series);
  row[21] = std::move(key);
  row[23] = "7";
  return row;
}

class EventDelete : public testing::ClientFixture {
 protected:
  tavik::testing::FakeCalendarSeries series{service};
  /// The rows the pages hold, by id.
  std::map<std::string, Texts> held;

  void SetUp() override {
    ClientFixture::SetUp();
    kd_core::note_services_answered(true);
    kd_sockets::transport_set_backend_config(client().config);
    Texts master = event_row("series-1", "recurrence_master");
    master[15] = "2024-05-01T09:00:00";
    master[16] = "2024-05-01T10:00:00";
    master[17] = "FREQ=DAILY";
    series.add_series(master, {"series-1", "", "Europe/Berlin", "2024-05-01T09:00:00", "", "", "[]", "", "", "", ""});
    for (const Texts& row : {master, event_row("occ-1", "recurrence_clone", "series-1", "2024-05-01T09:00:00"),
                             event_row("occ-2", "recurrence_clone", "series-1", "2024-05-02T09:00:00")}) {
      series.add_occurrence(row);
      held[row[0]] = row;
    }
  }
  void TearDown() override {
    kd_core::note_services_answered(true);
    kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }

  std::optional<SentEvent> row_of(const std::string& id) const {
    auto found = held.find(id);
    return found == held.end() ? std::nullopt : std::optional<SentEvent>(SentEvent(found->second));
  }
  /// A plain event the services and the pages both hold.
  void add_plain_event(const std::string& id) {
    service.add_event(event_row(id, "default"));
    held[id] = event_row(id, "default");
  }
  /// The deletion of `event_id` as the pages ask for it, with what they read of its row.
  EventDeleteResult delete_single(const std::string& event_id) {
    const auto row = row_of(event_id);
    return delete_single_event(
        {client().credentials, event_id, "cal-1", deleted_series_id(row, event_id), plain_event_version(row)});
  }
  EventDeleteResult delete_chosen(const std::string& event_id, EditScope scope) {
    const auto row = row_of(event_id);
    return delete_recurring({client().credentials, event_id, row, row ? row_of(row->event().series_id) : std::nullopt, scope});
  }
};

TEST_F(EventDelete, APlainEventIsDeletedById) {
  add_plain_event("ev-1");
  auto outcome = delete_single("ev-1");
  ASSERT_TRUE(outcome) << outcome.error().detail;
  EXPECT_EQ(outcome->event_id, "ev-1");
  EXPECT_EQ(outcome->series_id, "ev-1");
  EXPECT_TRUE(outcome->all_events);
  EXPECT_FALSE(outcome->queued);
  EXPECT_FALSE(outcome->refused);
  EXPECT_TRUE(outcome->split_parts.empty());
  const auto sent = service.requests("HAPI_DeleteEvent").at(0).p3;
  EXPECT_EQ(sent.at(0), "ev-1");
  EXPECT_EQ(sent.at(1), "cal-1");
  EXPECT_FALSE(service.events().count("ev-1"));
}

// Behind a change still waiting for the services, a plain event's deletion
// waits too, with the version it was made against, and is taken at once; a
// new event still waiting is dropped from the journal. Nothing is sent.
TEST_F(EventDelete, BehindAWaitingChangeADeletionWaitsAndAWaitingNewEventIsDropped) {
  add_plain_event("ev-1");
  HorlaneClient editor = client();
  editor.edit_identity = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e5f";
  Texts create(24);
  create[0] = "cal-1";
  create[1] = "Lunch";
  auto waiting = queue_journaled_change(editor, "HAPI_CreateEvent", create);
  ASSERT_TRUE(waiting) << waiting.error().message;

  auto deleted = delete_single("ev-1");
  ASSERT_TRUE(deleted) << deleted.error().detail;
  EXPECT_EQ(deleted->event_id, "ev-1");
  EXPECT_TRUE(deleted->queued);
  auto queue = load_horlane_journal("u1");
  ASSERT_TRUE(queue && queue->size() == 2u);
  EXPECT_EQ(queue->at(0).request_uuid, waiting->request_uuid);
  EXPECT_EQ(queue->at(1).api, "HAPI_DeleteEvent");
  EXPECT_EQ(queue->at(1).fields.at(0), "ev-1");
  EXPECT_EQ(queue->at(1).seen_version, "7");

  const std::string stand_in = waiting_event_id(*waiting);
  auto dropped = delete_single(stand_in);
  ASSERT_TRUE(dropped) << dropped.error().detail;
  EXPECT_EQ(dropped->event_id, stand_in);
  EXPECT_FALSE(dropped->queued);
  EXPECT_FALSE(dropped->refused);
  queue = load_horlane_journal("u1");
  ASSERT_TRUE(queue && queue->size() == 1u);
  EXPECT_EQ(queue->at(0).api, "HAPI_DeleteEvent");
  EXPECT_EQ(service.server().request_count(), 0u);
  EXPECT_TRUE(service.events().count("ev-1"));
}

// Read from the stored row before the deletion: the series it removes and
// the version a deletion that waits carries.
TEST_F(EventDelete, TheStoredRowNamesWhatGoesAndTheVersionAWaitingDeletionCarries) {
  const struct {
    std::optional<SentEvent> row;
    const char* event_id;
    const char* series_id;
    std::optional<std::string> version;
  } cases[] = {{SentEvent(event_row("ev-1", "default")), "ev-1", "ev-1", "7"},
               {SentEvent(event_row(" ev-1 ", "default")), "other", "ev-1", "7"},
               {SentEvent(event_row("occ-1", "recurrence_clone", " series-1 ")), "occ-1", "series-1", std::nullopt},
               {std::nullopt, " gone ", "gone", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event_id);
    EXPECT_EQ(deleted_series_id(c.row, c.event_id), c.series_id);
    EXPECT_EQ(plain_event_version(c.row), c.version);
  }
  Texts unversioned = event_row("ev-2", "default");
  unversioned[23].clear();
  EXPECT_EQ(plain_event_version(SentEvent(unversioned)), std::nullopt);
  for (const auto& [id, external] : {std::pair{"external:", true}, {"external:google", true},
                                     {"external", false}, {"xexternal:google", false}}) {
    EXPECT_EQ(is_external_id(id), external) << id;
  }
}

TEST_F(EventDelete, TheSameFollowingDeletionHasTheSameIdentity) {
  const FollowingDeletionRequest request{"cal-1", "series-1", "2024-05-02T09:00:00", "7"};
  const auto first = following_deletion_identity("u1", request);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, following_deletion_identity("u1", request));
  EXPECT_EQ((*first)[14], '8');
  EXPECT_NE(first, following_deletion_identity("u2", request));
  FollowingDeletionRequest signed_revision = request;
  signed_revision.series_revision = "+7";
  EXPECT_TRUE(following_deletion_identity("u1", signed_revision));
  for (const char* revision : {"0", "007x", "", "+", "-3", "99999999999999999999"}) {
    FollowingDeletionRequest bad = request;
    bad.series_revision = revision;
    auto refused = following_deletion_identity("u1", bad);
    ASSERT_FALSE(refused) << revision;
    EXPECT_EQ(refused.error().message, "Invalid recurrence deletion");
  }
  EXPECT_EQ(canonical_json_texts({"a\"b", "c\\d", "e\nf", std::string("\x01", 1), "ü"}),
            "[\"a\\\"b\",\"c\\\\d\",\"e\\nf\",\"\\u0001\",\"ü\"]");
}

TEST_F(EventDelete, ChosenScopesSendWhatTheCurrentContextNames) {
  const struct {
    const char* event_id;
    EditScope scope;
    const char* operation;
    bool all_events;
  } cases[] = {{"occ-2", EditScope::This, "HAPI_CreateRecurrenceException", false},
               {"occ-2", EditScope::Following, "HAPI_DeleteRecurringFollowing", false},
               // From the first occurrence, "this and following" is the whole series.
               {"occ-1", EditScope::Following, "HAPI_DeleteEvent", true}};
  for (const auto& c : cases) {
    const auto before = service.requests(c.operation).size();
    auto outcome = delete_chosen(c.event_id, c.scope);
    ASSERT_TRUE(outcome) << c.operation << ": " << outcome.error().detail;
    EXPECT_EQ(outcome->series_id, "series-1");
    EXPECT_EQ(outcome->event_id, c.event_id);
    EXPECT_EQ(outcome->all_events, c.all_events) << c.operation;
    EXPECT_FALSE(outcome->queued) << c.operation;
    const auto sent = service.requests(c.operation);
    ASSERT_EQ(sent.size(), before + 1) << c.operation;
    if (c.scope == EditScope::This) {
      EXPECT_EQ(sent.back().p3.at(3), "1");
      EXPECT_EQ(sent.back().p3.at(2), "2024-05-02T09:00:00");
    }
    if (c.all_events) {
      EXPECT_EQ(sent.back().p3.at(0), "series-1");
    }
  }
}

// The editor's occurrence deletions with the context it holds: the
// occurrence alone goes as a cancelled override, "this and following" cuts
// the series before it; the outcome names the series and the event.
TEST_F(EventDelete, TheEditorsOccurrenceDeletionsCancelOneOrCutTheSeries) {
  const FollowingDeletionRequest cut_from_occ_2{"cal-1", "series-1", "2024-05-02T09:00:00", "7"};
  const struct {
    OccurrenceDeleteRequest request;
    const char* operation;
  } cases[] = {{{"cal-1", "series-1", "occ-1", "2024-05-01T09:00:00", "", std::nullopt},
                "HAPI_CreateRecurrenceException"},
               {{"cal-1", "series-1", "occ-2", "2024-05-02T09:00:00", "", cut_from_occ_2},
                "HAPI_DeleteRecurringFollowing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    auto outcome = delete_occurrence(client().credentials, c.request);
    ASSERT_TRUE(outcome) << outcome.error().detail;
    EXPECT_EQ(outcome->series_id, "series-1");
    EXPECT_EQ(outcome->event_id, c.request.event_id);
    EXPECT_FALSE(outcome->all_events);
    EXPECT_FALSE(outcome->queued);
    EXPECT_FALSE(outcome->refused);
    const auto sent = service.requests(c.operation);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].p3.at(1), "series-1");
    EXPECT_EQ(sent[0].p3.at(2), c.request.occurrence_start);
  }
  // The cancel marks the occurrence cancelled; the cut names the series
  // version it was made against and ends the series before occ-2.
  EXPECT_EQ(service.requests("HAPI_CreateRecurrenceException")[0].p3.at(3), "1");
  EXPECT_EQ(service.requests("HAPI_DeleteRecurringFollowing")[0].p3.at(3), "7");
  const auto events = service.events();
  EXPECT_FALSE(events.count("occ-2"));
  EXPECT_TRUE(events.count("occ-1"));
  EXPECT_NE(events.at("series-1")[17], "FREQ=DAILY");

  // The same cut again after an unclear outcome is the same request: the
  // services answer it as before and cut nothing more.
  auto again = delete_occurrence(client().credentials, cases[1].request);
  ASSERT_TRUE(again) << again.error().detail;
  EXPECT_EQ(again->event_id, "occ-2");
  EXPECT_EQ(service.events().at("series-1"), events.at("series-1"));
  EXPECT_TRUE(service.events().count("occ-1"));
}

// While the services do not answer, a deletion is taken into the journal
// and the outcome says it waits; nothing is sent until they answer.
TEST_F(EventDelete, WhileTheServicesDoNotAnswerDeletionsWaitInTheJournal) {
  add_plain_event("ev-1");
  kd_core::note_services_answered(false);
  auto plain = delete_single("ev-1");
  ASSERT_TRUE(plain) << plain.error().detail;
  EXPECT_TRUE(plain->queued);
  EXPECT_TRUE(plain->all_events);
  EXPECT_EQ(plain->event_id, "ev-1");
  EXPECT_EQ(plain->series_id, "ev-1");

  auto occurrence = delete_chosen("occ-2", EditScope::This);
  ASSERT_TRUE(occurrence) << occurrence.error().detail;
  EXPECT_TRUE(occurrence->queued);
  EXPECT_FALSE(occurrence->all_events);
  EXPECT_EQ(occurrence->series_id, "series-1");
  EXPECT_EQ(occurrence->event_id, "occ-2");

  auto queue = load_horlane_journal("u1");
  ASSERT_TRUE(queue);
  ASSERT_EQ(queue->size(), 2u);
  EXPECT_EQ(queue->at(0).api, "HAPI_DeleteEvent");
  EXPECT_EQ(queue->at(0).seen_version, "7");
  EXPECT_EQ(queue->at(1).api, "HAPI_CreateRecurrenceException");
  EXPECT_EQ(queue->at(1).fields.at(2), "2024-05-02T09:00:00");
  EXPECT_EQ(service.server().request_count(), 0u);
  EXPECT_TRUE(service.events().count("ev-1"));
}

// The card's chooser on an event the services no longer hold as repeating:
// the outcome refuses, and nothing is deleted.
TEST_F(EventDelete, AChosenScopeOfAnEventThatNoLongerRepeatsIsRefused) {
  add_plain_event("ev-1");
  auto outcome = delete_chosen("ev-1", EditScope::This);
  ASSERT_TRUE(outcome) << outcome.error().detail;
  EXPECT_EQ(outcome->refused, DeleteRefusal::NotRepeating);
  EXPECT_EQ(outcome->event_id, "ev-1");
  EXPECT_TRUE(service.requests("HAPI_CreateRecurrenceException").empty());
  EXPECT_TRUE(service.requests("HAPI_DeleteEvent").empty());
  EXPECT_TRUE(service.events().count("ev-1"));
}

// The splits live in the account's own private file, not in the process:
// each lookup reads them afresh, as a later start (or another window of the
// account) does. A chain of splits names every other part; another
// account's splits stay apart; a deletion of all of one part carries the
// others, whichever way it was started.
TEST_F(EventDelete, SplitsAreRememberedPerAccountInAPrivateFileAndNamedWhenAllOfAPartGoes) {
  const auto sorted = [](std::vector<std::string> parts) {
    std::sort(parts.begin(), parts.end());
    return parts;
  };
  EXPECT_TRUE(split_series_parts("u1", "series-1").empty());
  ASSERT_TRUE(note_series_split("u1", "series-1", "series-2"));
  ASSERT_TRUE(note_series_split("u1", "series-2", "series-3"));
  ASSERT_TRUE(note_series_split("u1", "series-2", "series-3"));  // the same split again
  ASSERT_TRUE(note_series_split("u2", "series-1", "series-9"));

  const auto path = *series_splits_path("u1");
  EXPECT_NE(path, *series_splits_path("u2"));
  struct stat file{}, folder{};
  ASSERT_EQ(::stat(path.c_str(), &file), 0);
  ASSERT_EQ(::stat(path.parent_path().c_str(), &folder), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  EXPECT_EQ(sorted(split_series_parts("u1", "series-3")), (std::vector<std::string>{"series-1", "series-2"}));
  EXPECT_EQ(split_series_parts("u2", "series-9"), std::vector<std::string>{"series-1"});
  EXPECT_TRUE(split_series_parts("u1", "series-7").empty());

  auto from_card = delete_chosen("occ-2", EditScope::All);
  ASSERT_TRUE(from_card) << from_card.error().detail;
  EXPECT_TRUE(from_card->all_events);
  EXPECT_EQ(sorted(from_card->split_parts), (std::vector<std::string>{"series-2", "series-3"}));

  service.add_event(event_row("series-3", "default"));
  auto from_editor = delete_single("series-3");
  ASSERT_TRUE(from_editor) << from_editor.error().detail;
  EXPECT_EQ(sorted(from_editor->split_parts), (std::vector<std::string>{"series-1", "series-2"}));

  ASSERT_TRUE(forget_series_splits("u1"));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(split_series_parts("u1", "series-3").empty());
  EXPECT_EQ(split_series_parts("u2", "series-9"), std::vector<std::string>{"series-1"});
}

TEST(DeletionResult, AFailureGivesItsCauseAndTheClientsOwnWordsAsThePagesShowThem) {
  using kd_sockets::FailureCause;
  struct Case {
    qim::Error error;
    FailureCause cause;
    std::optional<std::uint32_t> code;
    std::string detail;
  };
  const Case cases[] = {
      {qim::Error("HAPI_DeleteEvent failed", 100423, "row changed"), FailureCause::Refused, 100423,
       "HAPI_DeleteEvent failed"},
      {qim::Error("HTTP POST failed: connection refused"), FailureCause::Network, std::nullopt,
       "HTTP POST failed: connection refused"},
      {qim::Error("Invalid recurrence deletion"), FailureCause::Unknown, std::nullopt, "Invalid recurrence deletion"},
  };
  for (const auto& c : cases) {
    const EventDeleteResult result = deletion_result(tl::unexpected(c.error));
    ASSERT_FALSE(result) << c.detail;
    EXPECT_EQ(result.error().cause, c.cause) << c.detail;
    EXPECT_EQ(result.error().code, c.code) << c.detail;
    EXPECT_EQ(result.error().detail, c.detail);
  }
  EventDeleteOutcome done;
  done.event_id = "ev-1";
  const EventDeleteResult kept = deletion_result(done);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->event_id, "ev-1");
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::event_delete
