/*
 * Runs the local services as a separate program on a test folder, talks to it over HTTP as a
 * client would, and stops or kills it to see what a later start brings back. Tests get a Program
 * from start() and, where they need an account, a Session from sign_in() whose user and token go
 * with the calendar calls. Stored events are read by opening state.sqlite inside the test itself,
 * after the program that served it has ended. Request ids tie the steps together: a repeated id
 * has to answer with the event of the first call. One test needs no program and checks which
 * requests count as state changes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/local_services/local_services.h"
#include "testing/local_services/request_recorder.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/program_process.h"
#include "testing/local_services/tests/test_folder.h"

namespace tavik::testing {
namespace {

// Every start() within a test uses the same folder, so a second one is either a restart on the
// stored data or, while the first still runs, a start beside it.
class LocalServicesJournalTest : public ::testing::Test {
 protected:
  // Restarts pass --seed again by default, so the tests also show that seeding a folder already in
  // use leaves its data and passwords alone.
  Program start(bool seed = true) {
    std::vector<std::string> args = {"--data", dir.string()};
    if (seed) args.push_back("--seed");
    return start_program(args);
  }
  /// The services' state as a fresh start rebuilds it from the database.
  std::unique_ptr<LocalServices> reopen() {
    // Call this after the program on the folder has ended, as the callers here do: it opens the
    // same database file in the test's own process.
    LocalServicesOptions options;
    options.database = (dir / "state.sqlite").string();
    std::string error;
    auto services = start_local_services(options, error);
    EXPECT_TRUE(services) << error;
    return services;
  }
  TestFolder folder{"local-journal"};
  // Refers into `folder`, so it has to stay declared below it: members are initialised in
  // declaration order.
  const std::filesystem::path& dir = folder.path;
};

// All three texts are empty when signing in failed; the tests look at `token` to tell.
struct Session {
  std::string user;
  std::string token;     // the hub's session token, the calendar's credential
  std::string refresh;   // the identity session's refresh token
};

// Signs in as the client does: identity login, then the hub's exchange;
// `account` is how the program's lines name the credentials.
Session sign_in(const Program& p, const std::string& account = "demo") {
  // The account name is the prefix of the printed lines: "second demo" reads "second demo e-mail"
  // and "second demo password". A name the program did not print makes at() throw, which fails the
  // test.
  FakeEnvelope login;
  login.req = "EAAPI_Login";
  login.p3 = {p.lines.at(account + " e-mail"), p.lines.at(account + " password"), "tavik-horlane,tavik-zun"};
  const auto identity = post_envelope(p.base_url + "/api", login).envelope;
  // A success without a row in p4 has no identity session to exchange, so it counts as a failed
  // sign-in too.
  if (identity.p1 != "Success" || identity.p4.empty()) return {};
  FakeEnvelope exchange;
  exchange.p3 = {identity.p4[0].at(2)};
  const auto hub = post_envelope(p.base_url + "/api/auth/HOAPI_Auth_ExchangeIdentitySession", exchange).envelope;
  if (hub.p1 != "Success") return {};
  // User and token come from the hub's reply, but the refresh token comes from the identity reply,
  // because it is the identity service that later takes it back.
  return {hub.p3.at(2), hub.p3.at(0), identity.p3.at(10)};
}

// Positions not set here are sent as empty texts. The request id decides whether a call is new or
// a retry: the same fields with the same id must not make a second event.
FakeTexts create_fields(const std::string& calendar, const std::string& title, const std::string& request_id) {
  FakeTexts f(15);
  f[0] = calendar;
  f[1] = title;
  f[14] = request_id;
  return f;
}

// Titles are compared whole, so "Kept and renamed" does not count as "Kept"; the restart test
// relies on that.
int count_titled(const std::map<std::string, FakeTexts>& events, const std::string& title) {
  int n = 0;
  for (const auto& [id, row] : events) n += row.at(event_column::title) == title;
  return n;
}

// An unfamiliar operation such as HAPI_SomethingNew must count as a change. A session refresh
// counts as well, since it uses up the old refresh token.
TEST(RequestClassification, ReadsAreLeftOutAndEverythingElseIsKept) {
  const struct {
    const char* method;
    const char* path;
    const char* req;
    bool kept;
  } cases[] = {
      {"POST", "/api/horlane/HAPI_CreateEvent", "HAPI_CreateEvent", true},
      {"POST", "/api/horlane/HAPI_ListCalendars", "HAPI_ListCalendars", false},
      {"POST", "/api/horlane/HAPI_LoadHorlaneEventWindows", "", false},
      {"POST", "/api/horlane/HAPI_FreeBusyQuery", "", false},
      {"POST", "/api", "EAAPI_GetAccountIdentity", false},
      {"POST", "/api", "EAAPI_Login", true},
      {"POST", "/api", "EAAPI_RefreshSession", true},
      {"POST", "/api/auth/HOAPI_Auth_ExchangeIdentitySession", "", true},
      {"POST", "/api/horlane/HAPI_SomethingNew", "", true},
      {"POST", "/api", "ZUNAPI_MarkNotificationsRead", true},
      {"GET", "/media/picture.png", "", false},
  };
  for (const auto& c : cases) {
    HttpRequestRecord r;
    r.method = c.method;
    r.path = r.target = c.path;
    // Rows with an empty `req` send no body, so the answer has to come from the method and path.
    // Rows on plain "/api" name their operation in the body alone.
    if (*c.req) r.body = FakeEnvelope::success(c.req).to_json();
    EXPECT_EQ(request_may_change_state(r), c.kept) << c.path << " " << c.req;
  }
}

TEST_F(LocalServicesJournalTest, SessionsAndEventWritesSurviveARestartOfTheProgram) {
  Program p = start();
  ASSERT_FALSE(p.base_url.empty());
  const Session s = sign_in(p);
  ASSERT_FALSE(s.token.empty());
  const auto created = calendar_call(p.base_url, "HAPI_CreateEvent", s.user, s.token,
                                     create_fields("5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0002", "Kept", "req-create"));
  ASSERT_EQ(created.envelope.p1, "Success") << created.envelope.to_json();
  const std::string id = created.envelope.p3.at(event_column::id);
  // A patch is laid out differently from a create: the event id comes first, which moves the
  // calendar to 1 and the title to 2, while the request id stays at 14.
  FakeTexts patch(15);
  patch[0] = id, patch[1] = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0002", patch[2] = "Kept and renamed", patch[14] = "req-patch";
  patch[13] = created.envelope.p3.at(event_column::version);  // the version the patch was made against
  ASSERT_EQ(calendar_call(p.base_url, "HAPI_PatchEvent", s.user, s.token, patch).envelope.p1, "Success");
  const auto doomed = calendar_call(p.base_url, "HAPI_CreateEvent", s.user, s.token,
                                    create_fields("5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0003", "Doomed", "req-doomed"));
  // The deletion has to last as well: if the restart brought back the creation alone, "Doomed"
  // would be counted once at the end.
  ASSERT_EQ(calendar_call(p.base_url, "HAPI_DeleteEvent", s.user, s.token,
                          {doomed.envelope.p3.at(event_column::id), "", "req-delete"})
                .envelope.p1,
            "Success");
  EXPECT_EQ(stop_program(p), 0);

  Program again = start();
  ASSERT_FALSE(again.base_url.empty());
  // The second start was also told to seed; an unchanged password shows that it kept the existing
  // account.
  EXPECT_EQ(again.lines.at("demo password"), p.lines.at("demo password"));
  // The same hub session is still good, and a repeated request id is not applied twice.
  const auto repeated = calendar_call(again.base_url, "HAPI_CreateEvent", s.user, s.token,
                                      create_fields("5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0002", "Kept", "req-create"));
  ASSERT_EQ(repeated.envelope.p1, "Success") << repeated.envelope.to_json();
  // The event has been renamed since, yet the repeated create still answers with its id instead of
  // making a new "Kept".
  EXPECT_EQ(repeated.envelope.p3.at(event_column::id), id);
  // The identity session goes on: its refresh token rotates once.
  FakeEnvelope refresh;
  refresh.req = "EAAPI_RefreshSession";
  refresh.p3 = {s.refresh, "tavik-horlane"};
  EXPECT_EQ(post_envelope(again.base_url + "/api", refresh).envelope.p1, "Success");
  // The envelope still carries the refresh token that the call above used up, so this time it must
  // be refused.
  EXPECT_EQ(post_envelope(again.base_url + "/api", refresh).envelope.p1, "Fail");
  EXPECT_EQ(stop_program(again), 0);

  // The map is copied here, as the reopened services are destroyed at the end of this statement.
  const auto events = reopen()->calendar->events();
  ASSERT_TRUE(events.count(id));
  EXPECT_EQ(events.at(id).at(event_column::title), "Kept and renamed");
  // Zero proves two things: the rename lasted, and the create repeated after the restart added no
  // event.
  EXPECT_EQ(count_titled(events, "Kept"), 0);
  EXPECT_EQ(count_titled(events, "Doomed"), 0);
}

TEST_F(LocalServicesJournalTest, AKilledProgramLosesAtMostTheRequestInFlightAndTheRetryLandsOnce) {
  // The fixed seed gives the same series of delays on each run, though where a kill lands still
  // depends on the machine's timing.
  std::mt19937 random(20261214);
  Session s;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Program p = start();
    ASSERT_FALSE(p.base_url.empty());
    // Signed in once, in the first round. Later rounds reuse the session, so it has to outlive two
    // kills per round, 38 of them before the last round begins.
    if (s.token.empty()) s = sign_in(p);
    ASSERT_FALSE(s.token.empty());
    const std::string title = "Saved " + std::to_string(round);
    // The retry below sends these same fields, request id included; a fresh id would make it a
    // second save.
    const FakeTexts fields = create_fields("5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0001", title, "req-" + std::to_string(round));
    EnvelopeReply first;
    std::thread save([&] { first = calendar_call(p.base_url, "HAPI_CreateEvent", s.user, s.token, fields, 2000); });
    // Waits 0 to 2999 microseconds, so that over the rounds the kill can fall before, during or
    // after the save.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    // The kill comes before the join: joining first would wait for the answer and leave no request
    // in flight. `first` is read after the join, so it needs no lock.
    stop_program(p, SIGKILL);
    save.join();

    // The client's recovery sends the same request again.
    Program again = start();
    ASSERT_FALSE(again.base_url.empty());
    const auto retried = calendar_call(again.base_url, "HAPI_CreateEvent", s.user, s.token, fields);
    EXPECT_EQ(retried.envelope.p1, "Success") << retried.envelope.to_json();
    // A save that was answered had reached the journal: the retry meets it.
    if (first.envelope.p1 == "Success") {
      // Without an answer there is no id to compare, and the save may or may not have been stored;
      // the count at the end covers both cases.
      EXPECT_EQ(retried.envelope.p3.at(event_column::id), first.envelope.p3.at(event_column::id));
    }
    stop_program(again, SIGKILL);
  }
  const auto events = reopen()->calendar->events();
  for (int round = 0; round < 20; ++round) {
    // Zero would mean a lost save, two a retry applied on top of a stored one.
    EXPECT_EQ(count_titled(events, "Saved " + std::to_string(round)), 1) << round;
  }
}

// The second printed account is the demo's contact who owns the team
// calendar; the two find each other by e-mail and every step reaches both.
TEST_F(LocalServicesJournalTest, TheSecondDemoAccountSignsInAndTheTwoAccountsActOnEachOther) {
  Program p = start();
  ASSERT_FALSE(p.base_url.empty());
  ASSERT_TRUE(p.lines.count("second demo e-mail") && p.lines.count("second demo password"));
  EXPECT_NE(p.lines.at("second demo password"), p.lines.at("demo password"));
  const Session dana = sign_in(p), robin = sign_in(p, "second demo");
  ASSERT_FALSE(dana.token.empty());
  ASSERT_FALSE(robin.token.empty()) << "the second account does not sign in";
  ASSERT_NE(dana.user, robin.user);
  const auto call = [&](const Session& s, const std::string& op, FakeTexts p3) {
    return calendar_call(p.base_url, op, s.user, s.token, std::move(p3)).envelope;
  };
  // Rows too short to have the column are passed over, not read beyond their end.
  const auto has_row = [](const FakeEnvelope& e, std::size_t column, const std::string& value) {
    for (const auto& row : e.p4) {
      if (row.size() > column && row[column] == value) return true;
    }
    return false;
  };

  // Robin owns the calendar Dana reads, and each lists the other as a contact with a picture.
  const auto calendars = call(robin, "HAPI_ListCalendars", {"0", "200"});
  ASSERT_EQ(calendars.p4.size(), 1u) << calendars.to_json();
  EXPECT_EQ(calendars.p4[0].at(calendar_column::role), "owner");
  EXPECT_EQ(calendars.p4[0].at(calendar_column::id),
            call(dana, "HAPI_ListSharedCalendars", {"0", "200"}).p4.at(0).at(calendar_column::id));
  const auto robins = call(robin, "HAPI_Relationships_ListAcceptedContacts", {"0", "50"});
  ASSERT_EQ(robins.p4.size(), 1u) << robins.to_json();
  EXPECT_EQ(robins.p4[0].at(0), dana.user);
  EXPECT_FALSE(robins.p4[0].at(3).empty()) << "Dana's picture";
  EXPECT_TRUE(has_row(call(dana, "HAPI_Relationships_ListAcceptedContacts", {"0", "50"}), 0, robin.user));

  // Dana removes Robin and asks again by e-mail; Robin accepts.
  ASSERT_EQ(call(dana, "HAPI_Relationships_RemoveContact", {"user", robin.user, "req-remove"}).p1, "Success");
  // Dana was Robin's one contact, so an empty list shows that a removal made by Dana took effect
  // on Robin's side too.
  EXPECT_TRUE(call(robin, "HAPI_Relationships_ListAcceptedContacts", {"0", "50"}).p4.empty());
  const auto asked = call(dana, "HAPI_Relationships_RequestContactByUname", {p.lines.at("second demo e-mail"), "req-ask"});
  ASSERT_EQ(asked.p1, "Success") << asked.to_json();
  // The pending request must show from both ends: Robin in Dana's outgoing list, Dana in Robin's
  // incoming one.
  EXPECT_TRUE(has_row(call(dana, "HAPI_Relationships_ListContactRequests", {"outgoing", "0", "50"}), 0, robin.user));
  const auto incoming = call(robin, "HAPI_Relationships_ListContactRequests", {"incoming", "0", "50"});
  ASSERT_TRUE(has_row(incoming, 0, dana.user)) << incoming.to_json();
  ASSERT_EQ(call(robin, "HAPI_Relationships_AcceptContactRequest", {dana.user, "req-accept"}).p1, "Success");
  EXPECT_TRUE(has_row(call(dana, "HAPI_Relationships_ListAcceptedContacts", {"0", "50"}), 0, robin.user));
  EXPECT_TRUE(has_row(call(robin, "HAPI_Relationships_ListAcceptedContacts", {"0", "50"}), 0, dana.user));
  EXPECT_EQ(stop_program(p), 0);

  // Both passwords are the database's own and last across restarts.
  Program again = start();
  EXPECT_EQ(again.lines.at("second demo password"), p.lines.at("second demo password"));
  EXPECT_EQ(again.lines.at("demo password"), p.lines.at("demo password"));
  EXPECT_EQ(stop_program(again), 0);
}

// A second start on a folder that a running program serves uses that
// program's services: one journal, one state, whichever address a client
// was given. Once the first has stopped, a start serves the folder again.
TEST_F(LocalServicesJournalTest, ASecondStartOnAServedFolderUsesTheRunningServices) {
  Program first = start();
  ASSERT_FALSE(first.base_url.empty());
  Program second = start();
  ASSERT_FALSE(second.base_url.empty());
  EXPECT_EQ(second.base_url, first.base_url);
  // Compares all printed lines, so the accounts, passwords and mailbox must match as well as the
  // address.
  EXPECT_EQ(second.lines, first.lines);
  const Session s = sign_in(second);
  ASSERT_FALSE(s.token.empty());
  const auto created = calendar_call(second.base_url, "HAPI_CreateEvent", s.user, s.token,
                                     create_fields("5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0002", "Seen by both", "req-both"));
  ASSERT_EQ(created.envelope.p1, "Success") << created.envelope.to_json();
  // Stopping the second start must not take the services down with it; the call that follows needs
  // them.
  EXPECT_EQ(stop_program(second), 0);
  // The first still answers, with what was written through the second's address.
  const auto repeated = calendar_call(first.base_url, "HAPI_CreateEvent", s.user, s.token,
                                      create_fields("5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0002", "Seen by both", "req-both"));
  // The request id was first used through the second start. With separate journals this call would
  // have made another event with its own id.
  EXPECT_EQ(repeated.envelope.p3.at(event_column::id), created.envelope.p3.at(event_column::id));
  EXPECT_EQ(stop_program(first), 0);

  // Nothing serves the folder now, so this start cannot lean on a running program and has to serve
  // it itself.
  Program third = start();
  ASSERT_FALSE(third.base_url.empty());
  EXPECT_EQ(stop_program(third), 0);
  EXPECT_EQ(count_titled(reopen()->calendar->events(), "Seen by both"), 1);
}

// Told to stop while a second start uses its services (a second window is
// open), the serving program answers on until that start has stopped.
TEST_F(LocalServicesJournalTest, AServingProgramToldToStopServesUntilTheStartsUsingItHaveStopped) {
  Program first = start();
  ASSERT_FALSE(first.base_url.empty());
  Program second = start();
  ASSERT_EQ(second.base_url, first.base_url);
  ::kill(first.pid, SIGTERM);
  // Gives the signalled program time to end if it were going to; checked at once, it could look
  // alive merely because it had not yet reacted.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // With WNOHANG, waitpid returns 0 while the child is still running and its pid once it has
  // ended.
  EXPECT_EQ(::waitpid(first.pid, nullptr, WNOHANG), 0) << "the services ended under the second window";
  EXPECT_FALSE(sign_in(second).token.empty());
  // Has to come before the wait below, which blocks until the first program exits, and that
  // program serves on while this start is using it.
  EXPECT_EQ(stop_program(second), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(first.pid, &status, 0), first.pid);
  // The signal must lead to an ordinary exit with code 0, not to death by SIGTERM.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The demo password a start prints is the one that signs in: after a reset
// through the mailed link, both a start beside the serving program and a
// start after it print the new one.
TEST_F(LocalServicesJournalTest, AStartPrintsTheDemoPasswordAResetSet) {
  Program first = start();
  ASSERT_FALSE(first.base_url.empty());
  const std::string seeded = first.lines.at("demo password");
  FakeEnvelope reset;
  reset.req = "EAAPI_RequestPasswordReset";
  reset.p3 = {first.lines.at("demo e-mail"), "reset-1"};
  ASSERT_EQ(post_envelope(first.base_url + "/api", reset).envelope.p1, "Success");
  std::ifstream mailbox(first.lines.at("mailbox"));
  std::string mail, link;
  while (std::getline(mailbox, mail)) {
    // 20 is the length of "password reset link ", so what remains is the link itself. A later
    // matching line replaces an earlier one, which leaves the newest link.
    if (const auto at = mail.find("password reset link "); at != std::string::npos) link = mail.substr(at + 20);
  }
  ASSERT_NE(link.find("code="), std::string::npos) << mail;
  const std::string changed = "changed-by-reset";
  // Sends the link's query as the form body: a link ending in "?code=abc" gives
  // "code=abc&password=changed-by-reset".
  ASSERT_EQ(post(first.base_url + "/reset-password", link.substr(link.find('?') + 1) + "&password=" + changed).status,
            200);

  Program beside = start();
  ASSERT_EQ(beside.base_url, first.base_url);
  // `first.lines` still holds the password printed before the reset, so the new one must have been
  // looked up for this start.
  EXPECT_EQ(beside.lines.at("demo password"), changed);
  EXPECT_EQ(beside.lines.at("second demo password"), first.lines.at("second demo password"));
  EXPECT_EQ(stop_program(beside), 0);
  EXPECT_EQ(stop_program(first), 0);

  // Both programs have stopped, so the changed password has to come from the folder, and seeding
  // again must not bring the old one back.
  Program after = start();
  ASSERT_FALSE(after.base_url.empty());
  EXPECT_EQ(after.lines.at("demo password"), changed);
  EXPECT_FALSE(sign_in(after).token.empty()) << "the printed password signs in";
  // Were the seeded password already this text, the comparisons above would pass without any
  // reset.
  EXPECT_NE(seeded, changed);
  EXPECT_EQ(stop_program(after), 0);
}

// Needs neither seeded data nor a sign-in: an unknown operation is answered with 404 and the
// failure envelope even without credentials.
TEST_F(LocalServicesJournalTest, UnknownOperationsGetTheFailureEnvelope) {
  Program p = start(false);
  ASSERT_FALSE(p.base_url.empty());
  for (const char* path : {"/api/horlane/HAPI_NoSuchThing", "/api/other/HAPI_NoSuchThing", "/elsewhere"}) {
    FakeEnvelope request;
    request.req = "HAPI_NoSuchThing";
    const auto reply = post_envelope(p.base_url + path, request);
    EXPECT_EQ(reply.status, 404) << path;
    EXPECT_EQ(reply.envelope.p1, "Fail") << path;
    // "/elsewhere" does not contain the operation's name, so there the reply has to take it from
    // the request's body.
    EXPECT_EQ(reply.envelope.req, "HAPI_NoSuchThing") << path;
  }
  const auto other = post(p.base_url + "/api/horlane/HAPI_Broken", "not json");
  EXPECT_EQ(other.status, 404);
  // Here the body cannot be parsed, so the name must come from the end of the path. A reply that
  // is no envelope becomes an empty one and fails the comparison.
  EXPECT_EQ(FakeEnvelope::from_json(other.body).value_or(FakeEnvelope{}).req, "HAPI_Broken");
  EXPECT_EQ(stop_program(p), 0);
}

}  // namespace
}  // namespace tavik::testing
