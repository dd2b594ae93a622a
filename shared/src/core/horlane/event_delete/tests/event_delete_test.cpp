// Deletions against the loopback calendar service: what each sends, the
// identities that make a repeated deletion the same request, and the
// refusals that start nothing; the series splits remembered in each
// account's file and named by a deletion of all of one part.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/event_delete/following_delete.h"
#include "core/horlane/event_delete/recurring_delete.h"
#include "core/horlane/event_delete/series_splits.h"
#include "core/horlane/event_delete/single_delete.h"
#include "core/horlane/tests/client_fixture.h"
#include "core/horlane/waiting_rows.h"
#include "testing/fake_calendar/fake_calendar_series.h"

namespace qim_app_shared::core::horlane::event_delete {
namespace {

namespace db = qim_app_shared::core::calendar_store;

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
  CalendarHandle store = CalendarHandle::create();
  std::shared_ptr<EventDeleteSlot> slot = std::make_shared<EventDeleteSlot>();

  void SetUp() override {
    ClientFixture::SetUp();
    kd_sockets::transport_set_backend_config(client().config);
    Texts master = event_row("series-1", "recurrence_master");
    master[15] = "2024-05-01T09:00:00";
    master[16] = "2024-05-01T10:00:00";
    master[17] = "FREQ=DAILY";
    series.add_series(master, {"series-1", "", "Europe/Berlin", "2024-05-01T09:00:00", "", "", "[]", "", "", "", ""});
    for (const Texts& row : {master, event_row("occ-1", "recurrence_clone", "series-1", "2024-05-01T09:00:00"),
                             event_row("occ-2", "recurrence_clone", "series-1", "2024-05-02T09:00:00")}) {
      series.add_occurrence(row);
      store.put_event_row(db::make_event_row(row), db::RowKind::Staged);
    }
  }
  void TearDown() override {
    kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }

  client_task::TaskResult<EventDeleteOutcome> finished() {
    const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!slot->has_result() && std::chrono::steady_clock::now() < wait_end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto result = slot->take_result();
    EXPECT_TRUE(result);
    return result ? std::move(*result) : tl::unexpected(std::string("no result"));
  }
};

TEST_F(EventDelete, APlainEventIsDeletedByIdAndTheMutationWaitsForThePages) {
  service.add_event(event_row("ev-1", "default"));
  store.put_event_row(db::make_event_row(event_row("ev-1", "default")), db::RowKind::Staged);
  EXPECT_EQ(single_event_delete_start(store, slot, "ev-1", "cal-1"), std::nullopt);
  auto outcome = finished();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->event_id, "ev-1");
  EXPECT_EQ(outcome->series_id, "ev-1");
  EXPECT_TRUE(outcome->all_events);
  EXPECT_TRUE(store.has_pending_mutations());
  outcome->mutation.reset();
  EXPECT_FALSE(store.has_pending_mutations());
  const auto sent = service.requests("HAPI_DeleteEvent").at(0).p3;
  EXPECT_EQ(sent.at(0), "ev-1");
  EXPECT_EQ(sent.at(1), "cal-1");
  EXPECT_FALSE(service.events().count("ev-1"));
}

// Behind a change still waiting for the services, a plain event's deletion
// waits too, with the version it was made against, and is taken at once; a
// new event still waiting is dropped from the journal. Nothing is sent.
TEST_F(EventDelete, BehindAWaitingChangeADeletionWaitsAndAWaitingNewEventIsDropped) {
  service.add_event(event_row("ev-1", "default"));
  store.put_event_row(db::make_event_row(event_row("ev-1", "default")), db::RowKind::Staged);
  HorlaneClient editor = client();
  editor.edit_identity = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e5f";
  Texts create(24);
  create[0] = "cal-1";
  create[1] = "Lunch";
  auto waiting = queue_journaled_change(editor, "HAPI_CreateEvent", create);
  ASSERT_TRUE(waiting) << waiting.error().message;

  EXPECT_EQ(single_event_delete_start(store, slot, "ev-1", "cal-1"), std::nullopt);
  auto deleted = finished();
  ASSERT_TRUE(deleted) << deleted.error();
  EXPECT_EQ(deleted->event_id, "ev-1");
  deleted->mutation.reset();
  auto queue = load_horlane_journal("u1");
  ASSERT_TRUE(queue && queue->size() == 2u);
  EXPECT_EQ(queue->at(0).request_uuid, waiting->request_uuid);
  EXPECT_EQ(queue->at(1).api, "HAPI_DeleteEvent");
  EXPECT_EQ(queue->at(1).fields.at(0), "ev-1");
  EXPECT_EQ(queue->at(1).seen_version, "7");

  const std::string stand_in = waiting_event_id(*waiting);
  EXPECT_EQ(single_event_delete_start(store, slot, stand_in, "cal-1"), std::nullopt);
  auto dropped = finished();
  ASSERT_TRUE(dropped) << dropped.error();
  EXPECT_EQ(dropped->event_id, stand_in);
  dropped->mutation.reset();
  queue = load_horlane_journal("u1");
  ASSERT_TRUE(queue && queue->size() == 1u);
  EXPECT_EQ(queue->at(0).api, "HAPI_DeleteEvent");
  EXPECT_EQ(service.server().request_count(), 0u);
  EXPECT_TRUE(service.events().count("ev-1"));
}

TEST_F(EventDelete, RefusalsStartNothing) {
  const struct {
    const char* event_id;
    const char* calendar_id;
    std::optional<std::string> refusal;
  } cases[] = {{"external:", "cal-1", "This event belongs to an external calendar"},
               {"ev-1", "external:google", "This event belongs to an external calendar"},
               {"external", "cal-1", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(single_event_delete_start(store, slot, c.event_id, c.calendar_id), c.refusal) << c.event_id;
    if (!c.refusal) finished();
  }
  EXPECT_EQ(service.requests("HAPI_DeleteEvent").size(), 1u);

  // A deletion already running: the second is refused and its mutation ends at once.
  ASSERT_TRUE(slot->start("busy"));
  const auto revision = store.revision();
  EXPECT_EQ(single_event_delete_start(store, slot, "ev-1", "cal-1"), "task already in progress");
  EXPECT_EQ(store.revision(), revision + 2);
  EXPECT_FALSE(store.has_pending_mutations());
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
    ASSERT_EQ(recurring_delete_start(store, slot, c.event_id, c.scope), std::nullopt);
    auto outcome = finished();
    ASSERT_TRUE(outcome) << c.operation << ": " << outcome.error();
    EXPECT_EQ(outcome->series_id, "series-1");
    EXPECT_EQ(outcome->event_id, c.event_id);
    EXPECT_EQ(outcome->all_events, c.all_events) << c.operation;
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

  ASSERT_EQ(recurring_delete_start(store, slot, "occ-2", EditScope::All), std::nullopt);
  auto from_card = finished();
  ASSERT_TRUE(from_card) << from_card.error();
  EXPECT_TRUE(from_card->all_events);
  EXPECT_EQ(sorted(from_card->split_parts), (std::vector<std::string>{"series-2", "series-3"}));

  service.add_event(event_row("series-3", "default"));
  ASSERT_EQ(single_event_delete_start(store, slot, "series-3", "cal-1"), std::nullopt);
  auto from_editor = finished();
  ASSERT_TRUE(from_editor) << from_editor.error();
  EXPECT_EQ(sorted(from_editor->split_parts), (std::vector<std::string>{"series-1", "series-2"}));

  ASSERT_TRUE(forget_series_splits("u1"));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(split_series_parts("u1", "series-3").empty());
  EXPECT_EQ(split_series_parts("u2", "series-9"), std::vector<std::string>{"series-1"});
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::event_delete
