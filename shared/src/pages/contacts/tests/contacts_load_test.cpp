/*
 * Runs loads and relationship actions through the page's one task slot and checks the operations
 * sent, their arguments and the page state that results. A test starts a task, lets settle() wait
 * for the outcome and apply it, then reads a copy of the state. Faults and delays are set on the
 * fake service before the start they are meant for. Tests that alter the shared client state do so
 * under its lock and release it before the next task starts.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "core/kdSockets/failure_cause.h"
#include "core/kdSockets/uuid.h"
#include "pages/contacts/contacts_outcome.h"
#include "pages/contacts/tests/contacts_fixture.h"
#include "pages/contacts/tests/contacts_world.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::contacts {
namespace {

using testing::ContactsTest;
using tavik::testing::FakeRelationshipFault;
using Kind = FakeRelationshipFault::Kind;
namespace rel = core::relationships;

// Keeps the order of the records, so comparing the result with a list also checks how the rows are
// sorted.
std::vector<std::string> names_of(const std::vector<ContactNameRecord>& records) {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.person.display_name);
  return names;
}

// The people and requests come from the seeded base; names and counts expected below, such as
// "Abby Bo" and "Cyd" as accepted contacts, depend on that seed.
class ContactsLoad : public testing::SeededContactsTest {};

// Follows one load from start to applied state: three listings at once, then both request lists,
// five operations in all.
TEST_F(ContactsLoad, ASearchLoadsTheThreeListingsTogetherThenTheRequestLists) {
  with_state([](ContactsPageState& s) {
    s.owner = "ann@example.org";
    s.search_text = " ab ";
  });
  for (const char* op : {"HAPI_Relationships_SearchAcceptedContacts", "HAPI_Relationships_ListRelationships",
                         "HAPI_Relationships_ListAddressBookContacts"}) {
    // The delay makes the three listings overlap for certain and keeps the slot busy while the
    // second start is tried.
    fake.slow(op, std::chrono::milliseconds(300));
  }
  contacts_first_load_step(handles);
  EXPECT_EQ(state().message, "Loading contacts…");
  // A start on a busy slot is refused, not queued. The count of five operations further down
  // confirms that it sent nothing.
  auto second = contacts_start_load(handles, *contacts_session(), "Contacts loaded.", true);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message, "task already in progress");
  const auto applied = settle();
  EXPECT_FALSE(applied.notice);

  const auto ops = operations_seen();
  ASSERT_EQ(ops.size(), 5u);
  // The first three run side by side and may arrive in any order, so they are compared as a set;
  // only the request lists have fixed places after them.
  EXPECT_EQ(std::set<std::string>(ops.begin(), ops.begin() + 3),
            (std::set<std::string>{"HAPI_Relationships_SearchAcceptedContacts", "HAPI_Relationships_ListRelationships",
                                   "HAPI_Relationships_ListAddressBookContacts"}));
  EXPECT_EQ(ops[3], "HAPI_Relationships_ListContactRequests");
  EXPECT_EQ(ops[4], "HAPI_Relationships_ListContactRequests");
  EXPECT_GE(fake.most_requests_at_once(), 3u);
  using TextList = std::vector<std::string>;
  // The search text " ab " is sent trimmed. It goes to the accepted and address book listings,
  // while the relationships listing asks for "all", which is why seven relationships come back
  // beside one accepted contact.
  EXPECT_EQ(service.requests("HAPI_Relationships_SearchAcceptedContacts")[0].p3, (TextList{"ab", "0", "50"}));
  EXPECT_EQ(service.requests("HAPI_Relationships_ListRelationships")[0].p3, (TextList{"all", "0", "50"}));
  EXPECT_EQ(service.requests("HAPI_Relationships_ListAddressBookContacts")[0].p3, (TextList{"external", "ab", "0", "50"}));
  // Both request lists use the same operation and differ only in direction, and neither has to
  // come first.
  std::set<TextList> directions;
  for (const auto& r : service.requests("HAPI_Relationships_ListContactRequests")) directions.insert(r.p3);
  EXPECT_EQ(directions, (std::set<TextList>{{"incoming", "0", "50"}, {"outgoing", "0", "50"}}));

  const auto s = state();
  EXPECT_EQ(s.message, "Contacts loaded.");
  EXPECT_EQ(s.owner, "ann@example.org");
  ASSERT_TRUE(s.lists);
  EXPECT_EQ(names_of(s.lists->accepted), (std::vector<std::string>{"Abby Bo"}));
  EXPECT_EQ(s.lists->accepted_total, 1u);
  ASSERT_EQ(s.lists->address_book.size(), 1u);
  EXPECT_EQ(s.lists->address_book[0].display_name, "Abigail");
  EXPECT_EQ(s.lists->address_book_total, 1u);
  EXPECT_EQ(s.lists->relationships.size(), 7u);
  ASSERT_EQ(s.lists->incoming.size(), 1u);
  EXPECT_EQ(s.lists->incoming[0].person.user_id, "dee");
  ASSERT_EQ(s.lists->outgoing.size(), 1u);
  EXPECT_EQ(s.lists->outgoing[0].person.user_id, "eve");

  // The account's first load ran once.
  contacts_first_load_step(handles);
  EXPECT_FALSE(handles.slot->in_flight());
}

TEST_F(ContactsLoad, AFailingListingShowsContactsAndKeepsTheLists) {
  load();
  // One failing listing fails the whole load, so nothing from the listings that did succeed
  // reaches the page.
  fake.inject("HAPI_Relationships_ListRelationships", {Kind::FailCode, "210404"});
  ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts refreshed.", true));
  const auto applied = settle();
  ASSERT_TRUE(applied.notice);
  EXPECT_EQ(applied.notice->title, "Contacts");
  const auto s = state();
  EXPECT_EQ(s.message, applied.notice->message);
  ASSERT_TRUE(s.lists);
  EXPECT_EQ(names_of(s.lists->accepted), (std::vector<std::string>{"Abby Bo", "Cyd"}));
  // The revision still counts only the first load; a failed one does not make a new listing.
  EXPECT_EQ(s.revision, 1u);
}

// A failed load of the lists leaves a reload due; the page's own reload
// tells its failure in the message only, and its success ends the wait. A
// failed action reloads nothing.
TEST_F(ContactsLoad, AFailedListLoadIsDueAgainAndTheReloadFailsQuietly) {
  load();
  EXPECT_FALSE(contacts_reload_due(handles));
  fake.inject("HAPI_Relationships_ListRelationships", {Kind::FailCode, "210404"});
  ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts refreshed.", true));
  // This load was started from outside the page, so its failure does open a notice, unlike that of
  // the page's own reload below.
  EXPECT_TRUE(settle().notice);
  EXPECT_TRUE(contacts_reload_due(handles));

  // A fault is used up by one request. It has to be injected again for this reload to fail, and
  // the next reload succeeds because nothing was injected before it.
  fake.inject("HAPI_Relationships_ListRelationships", {Kind::FailCode, "210404"});
  ASSERT_TRUE(contacts_reload_start(handles));
  EXPECT_FALSE(settle().notice);
  EXPECT_TRUE(contacts_reload_due(handles));
  const std::string failure = state().message;
  EXPECT_FALSE(failure.empty());

  ASSERT_TRUE(contacts_reload_start(handles));
  EXPECT_FALSE(settle().notice);
  EXPECT_FALSE(contacts_reload_due(handles));
  const auto s = state();
  EXPECT_EQ(s.message, "Contacts loaded.");
  ASSERT_TRUE(s.lists);
  EXPECT_EQ(names_of(s.lists->accepted), (std::vector<std::string>{"Abby Bo", "Cyd"}));

  fake.inject("HAPI_Relationships_RemoveContact", {Kind::FailCode, "210404"});
  // contacts_action_start returns the notice of a refusal, so an empty result means the action was
  // started. contacts_start_load is the other way round: its result is true on success.
  ASSERT_FALSE(contacts_action_start(handles, {rel::RemoveContact{{"external_email", "abigail@example.org"}},
                                               texts::contacts::removing_contact,
                                               texts::contacts::contact_removed,
                                               texts::contacts::remove_contact}));
  EXPECT_TRUE(settle().notice);
  EXPECT_FALSE(contacts_reload_due(handles));
}

// After a start without the services the bar says the page is offline: a
// failed load of the lists is told in the page's message alone, not in a
// box as well; an action's failure still opens one.
TEST_F(ContactsLoad, OfflineAFailedListLoadIsToldInThePagesMessageOnly) {
  load();
  // The guard is a temporary that ends with the statement, so the client state is not locked while
  // the tasks run.
  const auto set_offline = [](bool offline) { core::kd_core::client_state_lock().session().offline = offline; };
  set_offline(true);
  // The destructor puts the session back online even when a failed ASSERT leaves the test early.
  struct OnlineAtEnd {
    decltype(set_offline)& set;
    ~OnlineAtEnd() { set(false); }
  } online_at_end{set_offline};
  fake.inject("HAPI_Relationships_ListRelationships", {Kind::FailCode, "210404"});
  ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts refreshed.", true));
  // The same failure that opens a notice online gives none here; only the page's message and the
  // due reload show it.
  EXPECT_FALSE(settle().notice) << "the failure is told in a box besides the page's message";
  EXPECT_FALSE(state().message.empty()) << "the page does not say why its lists did not load";
  EXPECT_TRUE(contacts_reload_due(handles));

  fake.inject("HAPI_Relationships_RemoveContact", {Kind::FailCode, "210404"});
  ASSERT_FALSE(contacts_action_start(handles, {rel::RemoveContact{{"external_email", "abigail@example.org"}},
                                               texts::contacts::removing_contact,
                                               texts::contacts::contact_removed,
                                               texts::contacts::remove_contact}));
  EXPECT_TRUE(settle().notice) << "a failed action is not told";
}

// A start without the services shows the stored session before it is
// ready for them: the page still asks for its lists with it, and tells what
// came, rather than saying "Loading contacts…" until a sign-in nobody makes.
TEST_F(ContactsLoad, AfterAStartWithoutTheServicesTheFirstLoadIsTriedWithTheStoredSession) {
  {
    // The guard ends with this block, so the client state is unlocked again before the first load
    // step asks for the session.
    auto guard = core::kd_core::client_state_lock();
    auto& s = guard.session();
    s.session_stage = core::kd_core::SessionStage::ServicesPending;
    s.restore_started = true;
    s.restoring = true;
    s.offline = true;
  }
  // Resets the flags on each way out of the test, a failed ASSERT included.
  struct OnlineAtEnd {
    ~OnlineAtEnd() {
      auto guard = core::kd_core::client_state_lock();
      guard.session().offline = false;
      guard.session().restoring = false;
    }
  } online_at_end;
  // The load is made to fail so that the page has something to explain: its message must then be
  // neither empty nor the loading text.
  fake.inject("HAPI_Relationships_ListRelationships", {Kind::FailCode, "210404"});
  contacts_first_load_step(handles);
  // A quick task may already have finished by now, so a waiting result counts as a started load
  // too.
  ASSERT_TRUE(handles.slot->in_flight() || handles.slot->has_result()) << "no load was started";
  settle();
  const auto seen = operations_seen();
  // Seeing the operation at the service proves that the stored session was really used for a
  // request, not just that a task ran.
  EXPECT_NE(std::find(seen.begin(), seen.end(), "HAPI_Relationships_ListRelationships"), seen.end());
  EXPECT_NE(state().message, "Loading contacts…") << "the page still says it is loading";
  EXPECT_FALSE(state().message.empty()) << "the page does not say why its lists did not load";
}

TEST_F(ContactsLoad, ARefreshWithoutRequestListsKeepsThePagesOwn) {
  load();
  const auto before = service.requests("HAPI_Relationships_ListContactRequests").size();
  // The new request exists only at the service. Had the refresh asked for the request lists,
  // incoming would hold two entries; one entry shows that the page's own list was kept.
  fake.edit([](auto& m) { m.request("fay", "ann"); });
  ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts refreshed.", false));
  settle();
  EXPECT_EQ(service.requests("HAPI_Relationships_ListContactRequests").size(), before);
  const auto s = state();
  ASSERT_TRUE(s.lists);
  EXPECT_EQ(s.lists->incoming.size(), 1u);
  EXPECT_EQ(s.message, "Contacts refreshed.");
}

// The cases run in order on one world and build on each other: the request to fay expects two
// outgoing entries because the seeded one is still there. Moving or removing a case can change
// what later ones see.
TEST_F(ContactsLoad, ActionsRunOnTheOneSlotAndReloadWhatTheyChanged) {
  struct Case {
    ContactAction action;
    std::string operation;  // and the texts it sends before the request id
    std::vector<std::string> arguments;
    std::string message;
    std::vector<std::string> follow_up;  // operations after the action, in any order
    std::function<void(const ContactLists&)> check;
  };
  const std::vector<Case> cases = {
      {{rel::AcceptContactRequest{"dee"},
        texts::contacts::accepting_request,
        texts::contacts::contact_request_accepted,
        texts::contacts::accept_contact_request,
        ContactFollowUp::AcceptedAndIncoming},
       "HAPI_Relationships_AcceptContactRequest",
       {"dee"},
       "Contact request accepted.",
       {"HAPI_Relationships_ListAcceptedContacts", "HAPI_Relationships_ListContactRequests"},
       [](const ContactLists& l) {
         // Dee moves from the incoming requests to the accepted contacts. The outgoing list was
         // not asked for again and still has its entry from before the action.
         EXPECT_EQ(names_of(l.accepted), (std::vector<std::string>{"Abby Bo", "Cyd", "Dee"}));
         EXPECT_TRUE(l.incoming.empty());
         EXPECT_EQ(l.outgoing.size(), 1u);
       }},
      {{rel::RemoveContact{{"external_email", "abigail@example.org"}},
        texts::contacts::removing_contact,
        texts::contacts::contact_removed,
        texts::contacts::remove_contact},
       "HAPI_Relationships_RemoveContact",
       {"external_email", "abigail@example.org"},
       "Contact removed.",
       {"HAPI_Relationships_ListAcceptedContacts", "HAPI_Relationships_ListRelationships",
        "HAPI_Relationships_ListAddressBookContacts", "HAPI_Relationships_ListContactRequests",
        "HAPI_Relationships_ListContactRequests"},
       [](const ContactLists& l) { EXPECT_TRUE(l.address_book.empty()); }},
      {{rel::RequestContact{"cyd"},
        texts::contacts::submitting_contact_request,
        texts::contacts::contact_request_submitted,
        texts::contacts::request_contact,
        ContactFollowUp::Outgoing},
       "HAPI_Relationships_RequestContactByUname",
       {"cyd"},
       "Relationships_RequestContactByUname failed",
       {},
       [](const ContactLists& l) { EXPECT_EQ(l.outgoing.size(), 1u); }},
      {{rel::RequestContact{"fay"},
        texts::contacts::submitting_contact_request,
        texts::contacts::contact_request_submitted,
        texts::contacts::request_contact,
        ContactFollowUp::Outgoing},
       "HAPI_Relationships_RequestContactByUname",
       {"fay"},
       "Contact request submitted.",
       {"HAPI_Relationships_ListContactRequests"},
       [](const ContactLists& l) { EXPECT_EQ(l.outgoing.size(), 2u); }},
  };
  // The lists must be loaded first: without them contacts_action_start turns each partial
  // follow-up into a full reload, and the expected operations would not match.
  load();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation + " " + c.message);
    // The count before the start is also the index of the action's own operation; whatever comes
    // after it belongs to the follow-up.
    const auto before = operations_seen().size();
    ASSERT_FALSE(contacts_action_start(handles, c.action));
    const auto applied = settle();
    const auto ops = operations_seen();
    ASSERT_GT(ops.size(), before);
    EXPECT_EQ(ops[before], c.operation);
    auto sent = service.requests(c.operation).back().p3;
    // The request id is sent as one extra argument after the action's own, hence the plus one.
    ASSERT_EQ(sent.size(), c.arguments.size() + 1);
    EXPECT_TRUE(std::equal(c.arguments.begin(), c.arguments.end(), sent.begin()));
    EXPECT_TRUE(core::kd_sockets::is_canonical_uuid(sent.back()));
    // In the canonical form the version digit is at index 14, after eight digits, a hyphen, four
    // digits and another hyphen; 7 matches the uuid_v7() used by the action.
    EXPECT_EQ(sent.back()[14], '7');
    // A multiset ignores the order but keeps duplicates, which matters because a full reload asks
    // for contact requests twice, once per direction.
    std::multiset<std::string> follow(ops.begin() + before + 1, ops.end());
    EXPECT_EQ(follow, std::multiset<std::string>(c.follow_up.begin(), c.follow_up.end()));
    const auto s = state();
    // An empty follow-up marks the case whose action fails: a notice must appear and no list may
    // be asked for. Its message text then serves only to name the case in the trace.
    if (c.follow_up.empty()) {
      ASSERT_TRUE(applied.notice);
      EXPECT_EQ(applied.notice->title, "Contacts");
    } else {
      EXPECT_FALSE(applied.notice);
      EXPECT_EQ(s.message, c.message);
    }
    ASSERT_TRUE(s.lists);
    c.check(*s.lists);
  }
}

TEST_F(ContactsLoad, AnAppliedActionWhoseListingFailedReportsSuccessThenTheError) {
  load();
  // The fault hits a listing of the follow-up, not the removal, so the change succeeds and only
  // the reload after it fails.
  fake.inject("HAPI_Relationships_ListAddressBookContacts", {Kind::FailCode, "210404"});
  ASSERT_FALSE(contacts_action_start(handles, {rel::RemoveContact{{"external_email", "abigail@example.org"}},
                                               texts::contacts::removing_contact,
                                               texts::contacts::contact_removed,
                                               texts::contacts::remove_contact}));
  const auto applied = settle();
  ASSERT_TRUE(applied.notice);
  // Finding the text at position 0 makes this a prefix check. The size check after it makes sure
  // that the listing's error follows the line break.
  EXPECT_EQ(applied.notice->message.rfind("Contact removed.\n", 0), 0u) << applied.notice->message;
  EXPECT_GT(applied.notice->message.size(), std::string("Contact removed.\n").size());
  const auto s = state();
  ASSERT_TRUE(s.lists);
  EXPECT_EQ(s.lists->address_book.size(), 1u);  // the lists stay as they were
  bool gone = false;
  // Asks the fake's own world, not the page: the contact is gone at the service although the page
  // still lists it.
  fake.edit([&](auto& m) {
    const auto& world = m.relationships("ann");
    gone = std::none_of(world.begin(), world.end(), [](const auto& r) { return r.value == "abigail@example.org"; });
  });
  EXPECT_TRUE(gone);
}

TEST_F(ContactsLoad, AFailedActionIsToldByItsCauseNotByTheServicesWords) {
  load();
  fake.inject("HAPI_Relationships_RemoveContact", {Kind::NotJson500, ""});
  ASSERT_FALSE(contacts_action_start(handles, {rel::RemoveContact{{"user", "bo"}},
                                               texts::contacts::removing_contact,
                                               texts::contacts::contact_removed,
                                               texts::contacts::remove_contact}));
  const auto applied = settle();
  ASSERT_TRUE(applied.notice);
  // Compared with the text for the cause instead of a literal, so a change of wording does not
  // break the test.
  EXPECT_EQ(applied.notice->message,
            core::kd_sockets::failure_cause_text(core::kd_sockets::FailureCause::Unavailable));
  EXPECT_EQ(state().message, applied.notice->message);
}

TEST_F(ContactsLoad, StartsAreRefusedWithoutASessionOrWhileATaskRuns) {
  // One action serves both starts, as contacts_action_start takes its action by value and leaves
  // this one intact.
  const ContactAction remove{rel::RemoveContact{{"user", "bo"}},
                             texts::contacts::removing_contact,
                             texts::contacts::contact_removed,
                             texts::contacts::remove_contact};
  // The slow listing keeps the slot claimed while the action is tried.
  fake.slow("HAPI_Relationships_ListAcceptedContacts", std::chrono::milliseconds(200));
  ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts loaded.", true));
  auto busy = contacts_action_start(handles, remove);
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->title, "Remove Contact");
  EXPECT_EQ(busy->message, "task already in progress");
  // Applying the load frees the slot, so the next refusal can only come from the missing session.
  settle();
  {
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  const auto before = service.requests().size();
  auto refused = contacts_action_start(handles, remove);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "Contacts require a ready signed-in session.");
  // The session is checked before the slot is claimed, so the refusal leaves the slot free and
  // sends no request.
  EXPECT_FALSE(handles.slot->in_flight());
  EXPECT_EQ(service.requests().size(), before);
}

TEST_F(ContactsLoad, ListsLoadedForOneAccountNeverShowUnderAnother) {
  // The delay keeps the first account's load running while the second signs in. Its outcome still
  // carries the first account's login identifier, and applying it must leave the page without
  // lists.
  fake.slow("HAPI_Relationships_ListAcceptedContacts", std::chrono::milliseconds(200));
  ASSERT_TRUE(contacts_start_load(handles, *contacts_session(), "Contacts loaded.", true));
  sign_in_as("bo");
  settle();
  EXPECT_FALSE(state().lists);
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts
