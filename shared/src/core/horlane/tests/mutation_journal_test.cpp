/*
 * Exercises the journal that stands between an event save and the service: a change is stored
 * first, sent under a fixed request id and kept with its reply, so a repeat is answered from the
 * journal or resent under the same id. The Journal tests save through the loopback service and
 * compare what was stored, sent and applied. Storing, queueing, revising, dropping and settling by
 * hand need a JournalPermit, and a save waits for the same lock, so tests scope their permit in a
 * block that ends before the next save. The remaining tests check the lock, the stored form and
 * the reply checks without a service.
 */
#include "core/horlane/mutation_journal.h"

#include <condition_variable>
#include <filesystem>
#include <set>
#include <string>

#include "core/horlane/journal_storage.h"
#include "vantrel_app/native/base64url.h"
#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::core::horlane {
namespace {

using tavik::testing::FakeEnvelope;
using testing::ClientFixture;

constexpr const char* kEdit = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e5f";
constexpr const char* kUnconfirmed =
    "An earlier calendar change has an unconfirmed result. Finish or review it before saving "
    "another change.";

// The shortest creation request the journal accepts: fifteen fields with the request id in the
// last, index 14. Fourteen are refused as an invalid mutation. The id can stay empty because the
// journal puts its own there before sending.
Texts create_fields(const std::string& title, const std::string& at_request_id = "") {
  Texts f(15);
  f[0] = "cal";
  f[1] = title;
  f[14] = at_request_id;
  return f;
}

class Journal : public ClientFixture {
 protected:
  // A change is recognised by its edit identity together with its content. Two calls with the
  // default identity and equal fields are therefore the same change, and a test that wants a
  // second change alters either of them.
  HorlaneClient editor(const char* edit = kEdit) {
    HorlaneClient c = client();
    c.edit_identity = edit;
    return c;
  }
  // No record and a failed load both come back empty, but a failed load also fails the test, so an
  // empty result can be read as "nothing stored".
  std::optional<HorlaneMutationRecord> stored(const std::string& owner = "u1") {
    auto record = load_horlane_mutation(owner);
    EXPECT_TRUE(record) << record.error().message;
    return record ? *record : std::nullopt;
  }
};

TEST_F(Journal, SavingTheSameEditTwiceSendsOnceAndReturnsTheStoredReply) {
  auto first = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {});
  ASSERT_TRUE(first) << first.error().message;
  auto record = stored();
  ASSERT_TRUE(record);
  ASSERT_TRUE(record->response);
  // The id is held twice, as the record's own member and inside the request fields. Both must
  // agree, since the fields are what is sent and the member is what callers look the change up by.
  EXPECT_EQ(record->fields[14], record->request_uuid);
  EXPECT_EQ(record->key.size(), 64u);

  // Whatever the caller left at the request id position, the identity is the same.
  auto second = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch", "stale id"), {}, {});
  ASSERT_TRUE(second) << second.error().message;
  // Still one request after two saves: the second reply came from the stored record, not from the
  // service.
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), 1u);
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(stored()->request_uuid, record->request_uuid);

  // A different edit of the same content is another change.
  auto other = horlane_call(editor("5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e60"), "HAPI_CreateEvent",
                            create_fields("Lunch"), {}, {});
  ASSERT_TRUE(other) << other.error().message;
  EXPECT_NE(stored()->request_uuid, record->request_uuid);
  EXPECT_EQ(service.events().size(), 2u);
}

TEST_F(Journal, ALostReplyIsResentWithTheSameRequestIdAndAppliedOnce) {
  // The service makes the event and then cuts the connection, so the client cannot tell this from
  // a request that never arrived. Resending under a new id would create a second lunch.
  service.apply_then_drop_next("HAPI_CreateEvent");
  auto lost = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {});
  ASSERT_FALSE(lost);
  auto pending = stored();
  ASSERT_TRUE(pending);
  EXPECT_FALSE(pending->response);
  auto notice = unconfirmed_change_notice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->record.request_uuid, pending->request_uuid);

  // Another change of the same account must wait for this one.
  auto refused = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Dinner"), {}, {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, kUnconfirmed);
  EXPECT_EQ(unconfirmed_change_notice()->record.request_uuid, pending->request_uuid);
  // The refusal comes before anything is sent: the count is still the one request for "Lunch", and
  // the notice still points at that change.
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), 1u);

  auto retried = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {});
  ASSERT_TRUE(retried) << retried.error().message;
  const auto sent = service.requests("HAPI_CreateEvent");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].p3[14], sent[0].p3[14]);
  EXPECT_EQ(sent[1].p3[14], pending->request_uuid);
  // Two requests reached the service but one event exists, because the service recognises the
  // repeated id and answers it without applying the change again.
  EXPECT_EQ(service.events().size(), 1u);
  EXPECT_FALSE(unconfirmed_change_notice());

  // Once confirmed, the next change may replace the record.
  ASSERT_TRUE(horlane_call(editor(), "HAPI_CreateEvent", create_fields("Dinner"), {}, {}));
  EXPECT_EQ(service.events().size(), 2u);
}

TEST_F(Journal, AnotherAccountIsNotHeldUpByAnUnconfirmedChange) {
  // This behaviour stays in force until it is cleared, unlike apply_then_drop_next, which affects
  // one request. It has to be cleared before the second account saves, or that save would fail
  // too.
  service.server().set_behaviour("HAPI_CreateEvent", {.drop_connection = true});
  ASSERT_FALSE(horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {}));
  service.server().clear_behaviour("HAPI_CreateEvent");

  sign_in("u2", "tok2");
  auto other = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Dinner"), {}, {});
  ASSERT_TRUE(other) << other.error().message;
  EXPECT_TRUE(stored("u2")->response);
}

TEST_F(Journal, TheStoredReplyCarriesNoCredentials) {
  // An event row needs 36 columns to count as complete; the test of an incomplete reply uses 35.
  // Column 1 repeats the calendar the request named, so the reply passes as an answer to this
  // change.
  FakeEnvelope reply = FakeEnvelope::success("HAPI_CreateEvent", Texts(36, "x"));
  reply.p3[1] = "cal";
  reply.token = "secret-session-token";
  reply.user_id = "u1";
  reply.email = "person@example.org";
  reply.p6 = {FakeEnvelope::success("nested")};
  service.queue_reply("HAPI_CreateEvent", reply);
  auto saved = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {});
  ASSERT_TRUE(saved) << saved.error().message;
  // The reply handed to the caller is stripped as well, not just the stored copy, so a first save
  // and a later repeat from the journal return equal values.
  EXPECT_FALSE(saved->token);
  EXPECT_TRUE(saved->p6.empty());

  // Goes through every key the storage reports, not just the change itself, so a credential that
  // slipped into a value kept beside the record is found too.
  const auto keys = storage->keys("");
  ASSERT_TRUE(keys && !keys->empty());
  for (const auto& key : *keys) {
    SCOPED_TRACE(key);
    auto bytes = storage->read(key);
    ASSERT_TRUE(bytes && *bytes);
    EXPECT_EQ((*bytes)->find("secret-session-token"), std::string::npos);
    EXPECT_EQ((*bytes)->find("person@example.org"), std::string::npos);
    EXPECT_EQ((*bytes)->find("\"tok\""), std::string::npos);
  }
  const auto record = stored();
  ASSERT_TRUE(record && record->response);
  EXPECT_FALSE(record->response->user_id);
  EXPECT_FALSE(record->response->email);
}

TEST_F(Journal, AnIncompleteReplyLeavesTheChangeUnconfirmed) {
  // One column short of a whole event row. The reply is checked before it is stored, so the change
  // stays unconfirmed and can be sent again; storing it first would make every repeat return the
  // broken row.
  FakeEnvelope short_reply = FakeEnvelope::success("HAPI_CreateEvent", Texts(35, "x"));
  service.queue_reply("HAPI_CreateEvent", short_reply);
  auto reply = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {});
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, "Incomplete saved event response; retry the saved change");
  EXPECT_FALSE(stored()->response);
  EXPECT_EQ(unconfirmed_change_notice()->error_text,
            "Incomplete saved event response; retry the saved change");
}

TEST_F(Journal, ClosedAndForeignRecordsAreRefused) {
  ASSERT_TRUE(horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {}));
  auto record = *stored();
  record.closed = true;
  {
    const JournalPermit permit = wait_for_horlane_journal();
    // Storing a record whose request id is already in the journal replaces that entry. The permit
    // ends with this block, because the save that follows has to take the lock itself.
    ASSERT_TRUE(store_horlane_mutation(permit, "u1", record));
  }
  // Edit and content match the closed record, which still holds a good reply. Being closed wins:
  // the caller gets an error, not the stored reply.
  auto closed = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {});
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error().message,
            "This saved change was closed. Reopen the current event before editing.");
  // A closed record does not hold up a different change.
  EXPECT_TRUE(horlane_call(editor(), "HAPI_CreateEvent", create_fields("Dinner"), {}, {}));

  // Another account's change, in the account's own place or in the single
  // value earlier versions kept.
  const std::uint64_t place = stored()->place;
  record.owner = "u9";
  for (const std::string& key : {horlane_change_storage_key("u1", place), horlane_single_journal_key("u1")}) {
    SCOPED_TRACE(key);
    // Whatever was at the key is put back, or the key removed, at the end of the round. A foreign
    // record left at the first key would make the load of the second round fail for the wrong
    // reason.
    const auto before = storage->read(key);
    ASSERT_TRUE(storage->write(key, write_horlane_mutation_record(record)));
    auto foreign = load_horlane_mutation("u1");
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error().message, "Saved calendar change belongs to another account");
    if (before && *before) {
      ASSERT_TRUE(storage->write(key, **before));
    } else {
      ASSERT_TRUE(storage->remove(key));
    }
  }

  // The journal of u1 is intact again at this point; the load is refused because the signed-in
  // account is not the one asked for.
  sign_in("u2", "tok2");
  auto signed_out = load_horlane_mutation("u1");
  ASSERT_FALSE(signed_out);
  EXPECT_EQ(signed_out.error().message, "Sign in to the original account to finish this calendar change");
}

TEST_F(Journal, RefusesMalformedJournaledCalls) {
  // A creation carries no rows, so a filled last argument is refused. This and the two malformed
  // calls after it must fail before the first request goes out, which the request count of zero
  // confirms.
  auto payload = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {{{"x"}}});
  ASSERT_FALSE(payload);
  EXPECT_EQ(payload.error().message, "Unexpected recurrence mutation payload");
  auto bad_edit = horlane_call(editor("not-a-uuid"), "HAPI_CreateEvent", create_fields("Lunch"), {}, {});
  ASSERT_FALSE(bad_edit);
  EXPECT_EQ(bad_edit.error().message, "Invalid event edit identity");
  auto short_fields = horlane_call(editor(), "HAPI_CreateEvent", Texts(14), {}, {});
  ASSERT_FALSE(short_fields);
  EXPECT_EQ(short_fields.error().message, "Invalid saved calendar mutation");
  EXPECT_EQ(service.server().request_count(), 0u);

  // The change must be on storage before it is sent. If a failed write were ignored and the reply
  // then lost, no record would hold the id needed to resend the change without doubling it.
  storage->set_fail_writes(true);
  auto unstored = horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {});
  ASSERT_FALSE(unstored);
  EXPECT_EQ(unstored.error().message, "storage is full");
  EXPECT_EQ(service.server().request_count(), 0u);
}

TEST_F(Journal, ThePageMarksAConfirmedChangeObservedWithoutWaiting) {
  ASSERT_TRUE(horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {}));
  const std::string id = stored()->request_uuid;
  {
    // While the lock is held elsewhere, marking returns false at once. That is an ordinary value
    // and not an error, as is the false for an unknown id below, so the caller can simply try
    // again later.
    const auto busy = try_acquire_horlane_journal();
    ASSERT_TRUE(busy);
    EXPECT_EQ(try_mark_horlane_mutation_observed("u1", id).value(), false);
  }
  EXPECT_FALSE(stored()->observed);
  EXPECT_EQ(try_mark_horlane_mutation_observed("u1", "another id").value(), false);
  EXPECT_EQ(try_mark_horlane_mutation_observed("u1", id).value(), true);
  EXPECT_TRUE(stored()->observed);
}

TEST_F(Journal, AWaitingSaveIsSuspendedWhileOtherCallsGoOn) {
  std::optional<JournalPermit> held = try_acquire_horlane_journal();
  ASSERT_TRUE(held);

  std::mutex mutex;
  std::condition_variable finished;
  std::optional<qim::Result<RObj>> saved;
  HorlaneClient c = editor();
  horlane_call_async(c, "HAPI_CreateEvent", create_fields("Lunch"), {}, {})
      .start([&](qim::Result<RObj> reply) {
        // The reply may arrive on another thread, so the shared result is written and read under
        // the mutex.
        std::lock_guard lock(mutex);
        saved = std::move(reply);
        finished.notify_all();
      });
  // The save waits without a thread of its own; calls that are not journaled
  // are not held up by it.
  ASSERT_TRUE(horlane_call(client(), "HAPI_ListCalendars", {"0", "200"}, {}, {}));
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), 0u);
  {
    std::lock_guard lock(mutex);
    EXPECT_FALSE(saved);
  }

  held->release();
  std::unique_lock lock(mutex);
  // The predicate is tested before the first wait, so a reply that came in between the release and
  // this line is not missed.
  ASSERT_TRUE(finished.wait_for(lock, std::chrono::seconds(20), [&] { return saved.has_value(); }));
  ASSERT_TRUE(*saved) << saved->error().message;
  EXPECT_EQ(service.requests("HAPI_CreateEvent").size(), 1u);
  // By the time the caller has its reply, the save has given the lock back. The permit obtained
  // here is a temporary and is released at the end of the statement.
  EXPECT_TRUE(try_acquire_horlane_journal());
}

// The sealed file of the stored change `request_uuid` of u1.
std::filesystem::path change_file(const std::string& request_uuid) {
  // Must run while the file is still intact: the place is learned by reading the journal, and
  // reading a damaged change sets it aside. Place 0 stands for "not found" here, which relies on
  // stored changes having places from 1 up.
  auto queue = load_horlane_journal("u1");
  EXPECT_TRUE(queue) << queue.error().message;
  std::uint64_t place = 0;
  for (const auto& record : queue ? *queue : HorlaneMutationQueue{}) {
    if (record.request_uuid == request_uuid) place = record.place;
  }
  EXPECT_NE(place, 0u) << "no stored change " << request_uuid;
  return *qim::vantrel_app::native::secure_storage_path(horlane_change_storage_key("u1", place));
}

std::size_t kept_aside(const std::filesystem::path& file) {
  std::size_t aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    // The comparison adds one for each sibling whose name is the file's own name followed by the
    // damage suffix; the intact file itself does not count.
    aside += entry.path().filename().string().starts_with(file.filename().string() + ".damaged-");
  }
  return aside;
}

// A sealed change that can never be read again (one bit flipped in the
// middle, its sealing key deleted, or a value that opens but is no change)
// is set aside once, with a notice for the user naming its event where what
// is kept beside it can still be read, instead of refusing every later
// change of the account.
TEST_F(Journal, AnUnreadableRecordIsSetAsideOnceAndChangesGoOn) {
  // The damage is done to files on disk, so the sealed file storage has to be in use before the
  // first change is saved.
  use_sealed_files();
  const struct {
    const char* what;
    void (*damage)(const std::filesystem::path&);
    bool named;  // what names the lost change's event still opens
  } cases[] = {{"a bit flipped", flip_a_bit_in_the_middle, true},
               {"the sealing key deleted", delete_the_sealing_key, false},
               {"sealed but no change",
                [](const std::filesystem::path& file) {
                  // A value that opens, sealed as the journal seals its changes.
                  auto key = qim::vantrel_app::native::base64url_decode(file.filename().string());
                  // The file name is the base64url form of the storage key, so decoding it gives
                  // the key to write under. Writing through the storage service, not to the file,
                  // is what keeps the value openable.
                  ASSERT_TRUE(key);
                  ASSERT_TRUE(kd_sockets::runtime_services()->storage->write(*key, R"({"not":"a change"})"));
                },
                true}};
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    service.apply_then_drop_next("HAPI_CreateEvent");
    // All rounds use the same edit identity, so the titles must differ: "Lunch 0", "Lunch 1",
    // "Lunch 2". An equal title would be taken for a change the journal already knows.
    const std::string lunch = "Lunch " + std::to_string(round++);
    ASSERT_FALSE(horlane_call(editor(), "HAPI_CreateEvent", create_fields(lunch), {}, {}));
    ASSERT_TRUE(stored() && !stored()->response);
    ASSERT_TRUE(unconfirmed_change_notice());
    const auto record_file = change_file(stored()->request_uuid);
    const std::size_t aside_before = kept_aside(record_file);
    c.damage(record_file);

    // Counted after the lunch was applied and its reply dropped, so the one event added below is
    // the dinner alone.
    const auto events_before = service.events().size();
    // An intact unanswered lunch would refuse this save. Here the save itself meets the damaged
    // record, sets it aside and goes on.
    auto saved = horlane_call(editor(), "HAPI_CreateEvent", create_fields(std::string("Dinner ") + c.what), {}, {});
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(service.events().size(), events_before + 1);
    const auto lost = take_lost_changes("u1");
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->uncounted);
    ASSERT_EQ(lost->changes.size(), 1u);
    EXPECT_EQ(lost->changes[0].title, c.named ? lunch : "");
    EXPECT_FALSE(take_lost_changes("u1")) << "told once";
    EXPECT_FALSE(unconfirmed_change_notice()) << "the lost change is not offered for a retry";
    ASSERT_TRUE(stored() && stored()->response);
    EXPECT_EQ(kept_aside(record_file), aside_before + 1) << "kept for support";
  }
}

// Each waiting change is sealed on its own: one damaged costs that change
// alone, and the others still go out in the order they were made, each once.
TEST_F(Journal, OneDamagedWaitingChangeCostsOnlyItself) {
  use_sealed_files();
  constexpr const char* kEdits[] = {"5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e71", "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e72",
                                    "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e73"};
  const char* titles[] = {"Lunch", "Dinner", "Tea"};
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) {
    // Queueing stores the change without sending it, so three unanswered changes can wait
    // together, which saves through horlane_call would refuse.
    auto queued = queue_journaled_change(editor(kEdits[i]), "HAPI_CreateEvent", create_fields(titles[i]));
    ASSERT_TRUE(queued) << queued.error().message;
    ids.push_back(queued->request_uuid);
  }
  const auto damaged = change_file(ids[1]);
  flip_a_bit_in_the_middle(damaged);

  auto queue = load_horlane_journal("u1");
  ASSERT_TRUE(queue) << queue.error().message;
  ASSERT_EQ(queue->size(), 2u);
  EXPECT_EQ((*queue)[0].request_uuid, ids[0]);
  EXPECT_EQ((*queue)[1].request_uuid, ids[2]);
  const auto lost = take_lost_changes("u1");
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->changes, (std::vector<LostChange>{{"Dinner", ""}}));
  EXPECT_EQ(kept_aside(damaged), 1u);

  // The later change still cannot overtake the earlier one.
  auto early = horlane_call(editor(kEdits[2]), "HAPI_CreateEvent", create_fields("Tea"), {}, {});
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error().message, kUnconfirmed);
  // The order matters: "Tea" goes through once "Lunch" is answered. Each call repeats the edit and
  // title of a queued change, so it sends that record under the id given at queueing and does not
  // add a new one.
  for (int i : {0, 2}) {
    auto sent = horlane_call(editor(kEdits[i]), "HAPI_CreateEvent", create_fields(titles[i]), {}, {});
    ASSERT_TRUE(sent) << sent.error().message;
  }
  const auto sent = service.requests("HAPI_CreateEvent");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].p3[14], ids[0]);
  EXPECT_EQ(sent[1].p3[14], ids[2]);
  EXPECT_EQ(service.events().size(), 2u);
  EXPECT_TRUE(waiting_horlane_mutations("u1").empty());
  EXPECT_FALSE(take_lost_changes("u1")) << "told once";
}

// The single value earlier versions kept all of an account's changes in
// (one record, or an array of them) still reads, and the next write moves
// it, change by change, to the form where each is sealed on its own.
TEST_F(Journal, TheSingleValueEarlierVersionsKeptStillReadsAndMoves) {
  constexpr const char* kEdits[] = {"5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e81", "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e82"};
  HorlaneMutationQueue made;
  for (int i = 0; i < 2; ++i) {
    auto record = horlane_mutation_record_of(editor(kEdits[i]), "HAPI_CreateEvent",
                                             create_fields(i == 0 ? "Lunch" : "Dinner"), {});
    ASSERT_TRUE(record) << record.error().message;
    made.push_back(*record);
  }
  const struct {
    const char* what;
    std::string bytes;
    HorlaneMutationQueue want;
  } cases[] = {{"one record", write_horlane_mutation_record(made[0]), {made[0]}},
               {"an array", write_horlane_mutation_queue(made), made}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      const JournalPermit permit = wait_for_horlane_journal();
      // Storing an empty queue clears what the previous round left, so each form is read from a
      // journal that holds nothing else.
      ASSERT_TRUE(store_horlane_journal(permit, "u1", {}));
    }
    ASSERT_TRUE(storage->write(horlane_single_journal_key("u1"), c.bytes));
    auto read = load_horlane_journal("u1");
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_EQ(read->size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      HorlaneMutationRecord want = c.want[i];
      // The written form of a record has no place in it; the place belongs to where the record is
      // kept. It is copied over so that the comparison covers all the other members.
      want.place = (*read)[i].place;
      EXPECT_EQ((*read)[i], want);
    }

    // Marking the first one sent is a write: everything moves, nothing is lost.
    {
      const JournalPermit permit = wait_for_horlane_journal();
      HorlaneMutationRecord first = read->front();
      first.sent = true;
      // Just the first record is passed in, yet the second must be moved too: the single value is
      // removed by this write, and a change left behind in it would be lost.
      ASSERT_TRUE(store_horlane_mutation(permit, "u1", first));
    }
    EXPECT_FALSE(storage->read(horlane_single_journal_key("u1"))->has_value()) << "the single value stayed";
    auto moved = load_horlane_journal("u1");
    ASSERT_TRUE(moved) << moved.error().message;
    ASSERT_EQ(moved->size(), c.want.size());
    EXPECT_TRUE(moved->front().sent);
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ((*moved)[i].request_uuid, c.want[i].request_uuid);
      auto own = storage->read(horlane_change_storage_key("u1", (*moved)[i].place));
      ASSERT_TRUE(own && *own) << "not sealed on its own";
    }
    EXPECT_FALSE(take_lost_changes("u1"));
  }

  // A move cut short (the single value still there beside a change moved
  // and since changed) reads each change once, the moved one as it now is.
  {
    const JournalPermit permit = wait_for_horlane_journal();
    ASSERT_TRUE(store_horlane_journal(permit, "u1", {}));
  }
  ASSERT_TRUE(storage->write(horlane_single_journal_key("u1"), write_horlane_mutation_queue(made)));
  HorlaneMutationRecord moved = made[0];
  moved.sent = true;
  // The first change now exists twice, unsent in the single value and sent under its own key.
  // Three stored copies must read as two changes, and the copy under its own key wins; otherwise
  // the mark that a send began would be forgotten.
  ASSERT_TRUE(storage->write(horlane_change_storage_key("u1", 1), write_horlane_mutation_record(moved)));
  auto read = load_horlane_journal("u1");
  ASSERT_TRUE(read) << read.error().message;
  ASSERT_EQ(read->size(), 2u);
  EXPECT_TRUE((*read)[0].sent);
  EXPECT_EQ((*read)[1].request_uuid, made[1].request_uuid);
}

// Changes saved while the services do not answer wait behind each other in
// the account's journal and go out in the order they were made, each once.
TEST_F(Journal, ChangesSavedOfflineWaitInOrder) {
  constexpr const char* kOtherEdit = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e60";
  std::string lunch, dinner;
  {
    const JournalPermit permit = wait_for_horlane_journal();
    auto first = queue_horlane_mutation(permit, editor(), "HAPI_CreateEvent", create_fields("Lunch"), {});
    auto second = queue_horlane_mutation(permit, editor(kOtherEdit), "HAPI_CreateEvent", create_fields("Dinner"), {});
    ASSERT_TRUE(first && second);
    lunch = first->request_uuid;
    dinner = second->request_uuid;
    // The same change saved again is the one already waiting.
    EXPECT_EQ(queue_horlane_mutation(permit, editor(), "HAPI_CreateEvent", create_fields("Lunch"), {})->request_uuid,
              lunch);
  }
  // Queueing does not contact the service, even when it would answer.
  EXPECT_EQ(service.server().request_count(), 0u);
  const auto waiting = waiting_horlane_mutations("u1");
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0].request_uuid, lunch);
  EXPECT_EQ(waiting[1].request_uuid, dinner);

  // The later change cannot overtake the earlier one.
  auto early = horlane_call(editor(kOtherEdit), "HAPI_CreateEvent", create_fields("Dinner"), {}, {});
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error().message, kUnconfirmed);
  EXPECT_EQ(unconfirmed_change_notice()->record.request_uuid, lunch);
  EXPECT_TRUE(service.requests("HAPI_CreateEvent").empty());

  // The version is taken while both changes wait and compared for inequality after they are gone,
  // so a page can notice a change in the waiting list without comparing the records.
  const auto version = waiting_horlane_mutations_version();
  ASSERT_TRUE(horlane_call(editor(), "HAPI_CreateEvent", create_fields("Lunch"), {}, {}));
  ASSERT_TRUE(horlane_call(editor(kOtherEdit), "HAPI_CreateEvent", create_fields("Dinner"), {}, {}));
  const auto sent = service.requests("HAPI_CreateEvent");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].p3[14], lunch);
  EXPECT_EQ(sent[1].p3[14], dinner);
  EXPECT_TRUE(waiting_horlane_mutations("u1").empty());
  EXPECT_NE(waiting_horlane_mutations_version(), version);
}

// A change still waiting can be revised in its place or dropped until a send
// of it begins; after that, the services may hold it, and it stays as it is.
TEST_F(Journal, AWaitingChangeIsRevisedInPlaceOrDroppedUntilASendOfItBegins) {
  constexpr const char* kEdits[] = {"5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e61", "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e62",
                                    "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e63"};
  std::vector<std::string> ids;
  {
    const JournalPermit permit = wait_for_horlane_journal();
    for (const char* title : {"Lunch", "Dinner", "Tea"}) {
      // The ids collected so far pick the next edit identity, so "Lunch", "Dinner" and "Tea" get
      // entries 0, 1 and 2.
      auto queued = queue_horlane_mutation(permit, editor(kEdits[ids.size()]), "HAPI_CreateEvent",
                                           create_fields(title), {});
      ASSERT_TRUE(queued) << queued.error().message;
      ids.push_back(queued->request_uuid);
    }
  }
  std::string revised_id;
  {
    const JournalPermit permit = wait_for_horlane_journal();
    // The revision carries an edit identity of its own, different from the one the change was
    // queued with. The old change is found by its request id, and the Unsent state says that the
    // revision was still allowed to replace it.
    auto revised = revise_waiting_mutation(permit, editor(), ids[0], create_fields("Late lunch"));
    ASSERT_TRUE(revised) << revised.error().message;
    ASSERT_EQ(revised->state, WaitingChangeState::Unsent);
    revised_id = revised->record->request_uuid;
    EXPECT_NE(revised_id, ids[0]) << "a request id the services never saw is derived from the final request";
    EXPECT_EQ(revised->record->fields[14], revised_id);
    auto dropped = drop_waiting_mutation(permit, "u1", ids[1]);
    ASSERT_TRUE(dropped) << dropped.error().message;
    EXPECT_EQ(dropped->state, WaitingChangeState::Unsent);
    // Dropping a change that is already gone is not an error; the state Absent tells the caller
    // so.
    auto again = drop_waiting_mutation(permit, "u1", ids[1]);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->state, WaitingChangeState::Absent);
  }
  auto waiting = waiting_horlane_mutations("u1");
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0].request_uuid, revised_id) << "the revised change kept its place";
  EXPECT_EQ(waiting[0].fields[1], "Late lunch");
  EXPECT_EQ(waiting[1].request_uuid, ids[2]);
  EXPECT_EQ(service.server().request_count(), 0u);

  // The first send is cut off: its result is unknown, so it is neither
  // revised nor dropped. Once answered, the reply says what the services made.
  service.server().set_behaviour("HAPI_CreateEvent", {.drop_connection = true});
  {
    const JournalPermit permit = wait_for_horlane_journal();
    HorlaneMutationRecord first = waiting[0];
    // A plain client is enough to settle, because the request id and fields are already in the
    // record. The send is marked in the journal before the connection fails, which is why revising
    // and dropping now report MaybeSent.
    ASSERT_FALSE(settle_horlane_mutation(permit, client(), "u1", first));
    EXPECT_EQ(revise_waiting_mutation(permit, editor(), revised_id, create_fields("Brunch"))->state,
              WaitingChangeState::MaybeSent);
    EXPECT_EQ(drop_waiting_mutation(permit, "u1", revised_id)->state, WaitingChangeState::MaybeSent);
  }
  service.server().clear_behaviour("HAPI_CreateEvent");
  {
    const JournalPermit permit = wait_for_horlane_journal();
    // Read afresh from the journal to show that the mark of the begun send was stored and not just
    // kept in the copy used above.
    HorlaneMutationRecord first = load_horlane_journal("u1")->front();
    EXPECT_TRUE(first.sent);
    ASSERT_TRUE(settle_horlane_mutation(permit, client(), "u1", first));
    auto answered = drop_waiting_mutation(permit, "u1", revised_id);
    ASSERT_TRUE(answered && answered->record);
    EXPECT_EQ(answered->state, WaitingChangeState::Answered);
    EXPECT_TRUE(answered->record->response);
  }
  // A set, since the same request went out more than once; what counts is that neither "Lunch",
  // "Dinner" nor "Brunch" ever appears.
  std::set<std::string> titles;
  for (const auto& sent : service.requests("HAPI_CreateEvent")) titles.insert(sent.p3[1]);
  EXPECT_EQ(titles, std::set<std::string>{"Late lunch"}) << "only the final request reached the services";
  EXPECT_EQ(service.events().size(), 1u);
  // The answered "Late lunch" keeps its record with the reply, and "Tea" is still waiting; the
  // dropped "Dinner" has left no entry.
  EXPECT_EQ(load_horlane_journal("u1")->size(), 2u);
}

TEST(JournalLock, WaitersAreServedInTurnAndTheLockIsHandedOver) {
  std::optional<JournalPermit> first = try_acquire_horlane_journal();
  ASSERT_TRUE(first);
  // The lock cannot be taken twice, not even by the thread that already holds it.
  EXPECT_FALSE(try_acquire_horlane_journal());

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> order;
  std::vector<JournalPermit> permits;
  for (int i = 0; i < 3; ++i) {
    // The first permit is still held, so all three callbacks wait in the order they were
    // registered. The index is captured by value because the loop variable is gone by the time a
    // callback runs.
    acquire_horlane_journal([&, i](JournalPermit permit) {
      std::lock_guard lock(mutex);
      order.push_back(i);
      // Moving the permit out keeps the lock held after the callback returns. Left in the
      // parameter, it would be released there and the next waiter would run at once.
      permits.push_back(std::move(permit));
      changed.notify_all();
    });
  }
  auto wait_for = [&](std::size_t n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return order.size() >= n; });
  };
  first->release();
  for (std::size_t n = 1; n <= 3; ++n) {
    ASSERT_TRUE(wait_for(n));
    // Handed straight to the waiter: nobody can take it in between.
    EXPECT_FALSE(try_acquire_horlane_journal());
    // The mutex is held across the release below, and each callback takes the same mutex. The next
    // waiter must therefore not be called from inside release() on this thread, or the test would
    // deadlock.
    std::lock_guard lock(mutex);
    // After n permits exactly n waiters have been served, so none was let in while an earlier one
    // still held the lock.
    EXPECT_EQ(order.size(), n);
    permits.back().release();
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(try_acquire_horlane_journal());
}

TEST(JournalRecord, StoredFormIsCompactOrderedAndReadsBack) {
  HorlaneMutationRecord record{"u1", "HAPI_DeleteEvent", "0a1b2c3d-0000-8000-8000-00000000000f",
                               std::string(64, 'a'), {"ev\"1", "", "0a1b2c3d-0000-8000-8000-00000000000f"},
                               {{"r"}}};
  // The text is compared byte for byte, so the order of the keys is part of the format. A quote
  // inside a field is escaped, a missing reply is written as null, and the sent mark and seen
  // version are left out while unset, as in records stored before them.
  EXPECT_EQ(write_horlane_mutation_record(record),
            R"({"owner":"u1","api":"HAPI_DeleteEvent","request_uuid":"0a1b2c3d-0000-8000-8000-00000000000f",)"
            R"("key":")" + std::string(64, 'a') +
            R"(","fields":["ev\"1","","0a1b2c3d-0000-8000-8000-00000000000f"],"rows":[["r"]],)"
            R"("response":null,"closed":false,"observed":false})");
  EXPECT_EQ(read_horlane_mutation_record(write_horlane_mutation_record(record)).value(), record);

  RObj reply;
  reply.req = "HAPI_DeleteEvent";
  reply.p1 = "Success";
  reply.p3 = {"ev\"1", "cancelled", "cal"};
  record.response = reply;
  record.observed = true;
  EXPECT_EQ(read_horlane_mutation_record(write_horlane_mutation_record(record)).value(), record);

  // What a queued deletion carries, and that a send of a change began.
  record.sent = true;
  record.seen_version = "7";
  EXPECT_NE(write_horlane_mutation_record(record).find(R"("sent":true,"seen_version":"7"})"), std::string::npos);
  EXPECT_EQ(read_horlane_mutation_record(write_horlane_mutation_record(record)).value(), record);

  // Keys in another order, "response" absent.
  auto reordered = read_horlane_mutation_record(
      R"({"observed":true,"closed":false,"rows":[],"fields":["x"],"key":"k","request_uuid":"r","api":"a","owner":"o"})");
  ASSERT_TRUE(reordered);
  EXPECT_FALSE(reordered->response);
  EXPECT_TRUE(reordered->observed);
  // A missing reply is tolerated above, but a record lacking its request id, key, fields and the
  // rest is refused. So is one that repeats a key, since it would be unclear which value holds.
  EXPECT_FALSE(read_horlane_mutation_record(R"({"owner":"o","api":"a"})"));
  EXPECT_FALSE(read_horlane_mutation_record(
      R"({"owner":"o","owner":"o","api":"a","request_uuid":"r","key":"k","fields":[],"rows":[],"closed":false,"observed":false})"));
}

TEST(JournalRecord, SavedRepliesMustAnswerTheStoredRequest) {
  // Builds an event row as the service returns it: 36 columns, with the event id at 0 and its
  // calendar at 1.
  auto row = [](std::string id, std::string cal) {
    Texts r(36);
    r[0] = std::move(id);
    r[1] = std::move(cal);
    return r;
  };
  auto reply = [](std::string api, Texts p3, Rows p4 = {}) {
    RObj r;
    r.req = std::move(api);
    r.p1 = "Success";
    r.p3 = std::move(p3);
    r.p4 = std::move(p4);
    return r;
  };
  Texts exception_row = row("x1", "cal");
  // Column 19 names the series an exception belongs to. It is compared with request field 1, so
  // "other-series" against "s1" is refused although id and calendar are fine.
  exception_row[19] = "other-series";
  struct Case {
    const char* name;
    std::string api;
    Texts fields;
    RObj reply;
    std::string want;  // empty: accepted
  };
  // The request positions differ by operation: a patch has the event at 0 and the calendar at 1,
  // while the series operations have the calendar at 0 and the series at 1. A check that mixed
  // them up would compare "cal" with "s1". Removing an exception and setting reminders are
  // accepted with an empty p3, so for them the operation name is what ties the reply to the
  // request.
  const Case cases[] = {
      {"wrong operation", "HAPI_PatchEvent", {"ev", "cal"}, reply("HAPI_CreateEvent", row("ev", "cal")),
       "Invalid calendar mutation response"},
      {"deletion confirmed", "HAPI_DeleteEvent", {"ev"}, reply("HAPI_DeleteEvent", {"ev", "cancelled", ""}), ""},
      {"deletion of another event", "HAPI_DeleteEvent", {"ev"},
       reply("HAPI_DeleteEvent", {"ev2", "cancelled", ""}), "Invalid event deletion response"},
      {"patch of another calendar", "HAPI_PatchEvent", {"ev", "cal"}, reply("HAPI_PatchEvent", row("ev", "c2")),
       "Saved event belongs to another calendar"},
      {"patch of another event", "HAPI_PatchEvent", {"ev", "cal"}, reply("HAPI_PatchEvent", row("e2", "cal")),
       "Saved change belongs to another event"},
      {"cut of another series", "HAPI_DeleteRecurringFollowing", {"cal", "s1"},
       reply("HAPI_DeleteRecurringFollowing", row("s2", "cal")), "Saved change belongs to another series"},
      {"split without successor", "HAPI_SplitRecurringSeries", {"cal", "s1"},
       reply("HAPI_SplitRecurringSeries", row("s1", "cal")), "Missing successor response; retry the saved split"},
      {"split whose successor is the series itself", "HAPI_SplitRecurringSeries", {"cal", "s1"},
       reply("HAPI_SplitRecurringSeries", row("s1", "cal"), {row("s1", "cal")}), "Invalid saved successor response"},
      {"split with a successor", "HAPI_SplitRecurringSeries", {"cal", "s1"},
       reply("HAPI_SplitRecurringSeries", row("s1", "cal"), {row("s9", "cal")}), ""},
      {"exception of another series", "HAPI_CreateRecurrenceException", {"cal", "s1"},
       reply("HAPI_CreateRecurrenceException", exception_row), "Saved occurrence belongs to another series"},
      {"removed exception", "HAPI_DeleteRecurrenceException", {"cal", "s1"},
       reply("HAPI_DeleteRecurrenceException", {}), ""},
      {"reminders stored", "HAPI_SetEventReminders", {"ev", "8"},
       reply("HAPI_SetEventReminders", {}, {{"personal"}}), ""},
      {"reminders answered for another change", "HAPI_SetEventReminders", {"ev", "8"},
       reply("HAPI_PatchEvent", {}), "Invalid calendar mutation response"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HorlaneMutationRecord record;
    record.api = c.api;
    record.fields = c.fields;
    // The operation and the request fields are enough for this check; the record needs no owner,
    // key or request id here.
    auto checked = check_saved_mutation_response(record, c.reply);
    if (c.want.empty()) {
      EXPECT_TRUE(checked) << checked.error().message;
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().message, c.want);
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
