/*
 * Follows event windows from the request for several calendar ranges, through the reply's windows
 * and status rows, to the records kept of what is current. WindowTables is the shared state: build
 * fills it from the requests, handle_status_rows and note_applied_window then change it, and
 * current_window_records reads it last. The paging tests cover the follow-up calls for windows too
 * long for one answer, with cursors passed from reply to request. The final tests cover
 * registering, acknowledging and free/busy queries.
 */
#include "core/horlane/event_windows.h"

#include "core/horlane/sync_client.h"
#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::core::horlane {
namespace {

using namespace std::chrono;
using tavik::testing::FakeEnvelope;
using tavik::testing::HttpReply;

// Turns two days into UTC midnights in milliseconds, with the end day exclusive. January 1, 2024
// is day 19723 since 1970, so it becomes 1704067200000. The dates are kept beside the instants
// because ordering and records work in days.
EventWindowRequest request(std::string calendar, std::string token, Date first, Date end) {
  const auto start = sys_days(first).time_since_epoch().count() * 86400000LL;
  const auto stop = sys_days(end).time_since_epoch().count() * 86400000LL;
  return {std::move(calendar), std::move(token), start, stop, first, end};
}

// Gives year and month alone, such as "2024-04", which serves as a readable label for a window in
// the ordering test.
std::string format_iso_date_for_test(Date d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()));
  return text;
}

const Date kJan = year{2024} / January / 1;
const Date kFeb = year{2024} / February / 1;
const Date kMar = year{2024} / March / 1;
const Date kApr = year{2024} / April / 1;

// A position in this list is the request index that status rows and windows refer to: 0 is
// January, 1 is February and 2 is March.
std::vector<EventWindowRequest> three_months() {
  return {request("a", "tok-a", kJan, kFeb), request("a", "", kFeb, kMar), request("b", " ", kMar, kApr)};
}

TEST(EventWindows, RequestCarriesEveryWindowInOrder) {
  const auto requests = three_months();
  // The owner is trimmed before it is sent. Rows keep the order of the requests, which matters
  // because replies point back to them by index.
  const WindowsRequest sent = load_windows_request(" owner ", requests);
  EXPECT_EQ(sent.fields, (Texts{"owner", "120", "12"}));
  ASSERT_EQ(sent.rows.size(), 3u);
  EXPECT_EQ(sent.rows[0], (Texts{"a", decimal(requests[0].start_ms), decimal(requests[0].end_ms), "tok-a"}));
}

TEST(EventWindows, ReplyValuesFallBackAndArePacedWithinLimits) {
  RObj reply;
  // This reply ends after four texts, so the load gap and the month radius, at positions 10 and
  // 11, take their fallbacks of 200 and 2.
  reply.p3 = {"ack", "", "", "5"};
  auto read = read_window_reply(reply);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ack_text, "ack");
  EXPECT_EQ(read->outstanding, 5u);
  EXPECT_EQ(read->load_gap_ms, 200u);
  EXPECT_EQ(read->month_radius, 2u);

  // A leading space makes " 5" unreadable, which gives 0, while "+50" reads as 50. "-1" is not an
  // unsigned number, so the radius falls back to 2.
  reply.p3 = {"", "", "", " 5", "", "", "", "", "", "", "+50", "-1"};
  read = read_window_reply(reply);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->outstanding, 0u);
  EXPECT_EQ(read->load_gap_ms, 50u);
  EXPECT_EQ(read->month_radius, 2u);

  // Reading keeps the value as sent, and the limits are applied in this separate step: 50 was read
  // as 50 above and becomes 100 here. The gap is held between 100 and 2000 and the radius between
  // 1 and 6.
  EXPECT_EQ(effective_load_gap_ms(50), 100u);
  EXPECT_EQ(effective_load_gap_ms(5000), 2000u);
  EXPECT_EQ(effective_load_gap_ms(700), 700u);
  EXPECT_EQ(effective_month_radius(0), 1);
  EXPECT_EQ(effective_month_radius(9), 6);
  EXPECT_EQ(effective_month_radius(3), 3);
}

TEST(EventWindows, WindowFieldsAreReadByPosition) {
  RObj object;
  object.p3 = Texts(16);
  object.p3[2] = "-5";
  object.p3[3] = "x";
  // List entries are trimmed and the unusable ones dropped: " a , ,b " gives a and b, and "1, x
  // ,3" gives 1 and 3. An unreadable end becomes 0 and an empty page size becomes 120, so neither
  // fails the window.
  object.p3[5] = " a , ,b ";
  object.p3[6] = "1, x ,3";
  object.p3[8] = "1";
  object.p3[9] = "cur";
  object.p3[10] = "key";
  object.p3[11] = "";
  object.p3[14] = "tok";
  object.p3[15] = "Current";
  // The second cell of a row names a template that must be listed in p5. The row arrives with four
  // cells and comes out at the full event width.
  object.p4 = {{"i1", "T", "10", "20"}};
  object.p5 = {{{"T"}}};
  auto window = parse_event_window(object);
  ASSERT_TRUE(window) << window.error().message;
  EXPECT_EQ(window->calendar_ids, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(window->request_indexes, (std::vector<std::uint64_t>{1, 3}));
  EXPECT_EQ(window->start_ms, -5);
  EXPECT_EQ(window->end_ms, 0);
  EXPECT_EQ(window->page_size, 120u);
  EXPECT_TRUE(window->has_more);
  EXPECT_EQ(window->sync_token, "tok");
  ASSERT_EQ(window->rows.size(), 1u);
  EXPECT_EQ(window->rows[0].size(), kEventRowColumns);

  RObj reply;
  // With the template renamed, the row points at nothing. That fails the whole reply and not just
  // this window.
  object.p5 = {{{"other"}}};
  reply.p6 = {object};
  auto broken = read_window_reply(reply);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message, "ListEventsUnified returned instance with missing template_id: T");
}

TEST(EventWindows, StatusRowsGiveTokensAcknowledgementsAndForbiddenCalendars) {
  const auto requests = three_months();
  // Ids are trimmed and blank ones dropped, leaving a and b.
  WindowTables tables = WindowTables::build(requests, {"a", " b ", " "});
  EXPECT_EQ(tables.requested_ids, (std::set<std::string>{"a", "b"}));
  // The index and the described request are given separately, so a row can name a real range under
  // an index that is unreadable or out of bounds.
  auto row = [&](std::string index, std::size_t r, std::string status, std::string token, bool ack) {
    WindowStatusRow s;
    s.request_index = read_unsigned(index);
    s.calendar_id = requests[r].calendar_id;
    s.start_ms = requests[r].start_ms;
    s.end_ms = requests[r].end_ms;
    s.status = std::move(status);
    s.sync_token = std::move(token);
    s.ack_requested = ack;
    return s;
  };
  const InstantRange jan{requests[0].start_ms, requests[0].end_ms};
  const InstantRange feb{requests[1].start_ms, requests[1].end_ms};
  const InstantRange mar{requests[2].start_ms, requests[2].end_ms};
  // The first two rows are the same and yield one acknowledgement. Their token is empty, so the
  // one the client already holds, "tok-a", is kept and acknowledged. Index 9 matches no request,
  // although the range it describes was asked for.
  const auto forbidden = handle_status_rows(
      {row("0", 0, "reuse", "", true), row("0", 0, "reuse", "", true),
       row("1", 1, "reuse", "new", true),        // the client holds no token: ignored
       row("x", 1, "reuse", "wrong", true),      // unreadable index matches no request
       row("2", 2, "forbidden", "", false), row("9", 2, "reuse", "t", true)},
      tables);
  EXPECT_EQ(forbidden, (std::vector<std::string>{"b"}));
  EXPECT_EQ(tables.tokens, (std::map<CalendarRange, std::string>{{{"a", jan}, "tok-a"}}));
  EXPECT_EQ(tables.acks, (std::vector<SyncAck>{{"a", "tok-a", jan.first, jan.second}}));
  EXPECT_EQ(tables.groups.count(feb), 0u);
  // A forbidden calendar still joins the group of its range, since it too has been answered.
  EXPECT_EQ(tables.groups.at(mar), (std::set<std::string>{"b"}));
}

TEST(EventWindows, WindowsComeInPriorityOrder) {
  // The months are out of order, so an ordering that merely kept the incoming order would fail.
  const std::vector<EventWindowRequest> requests{
      request("a", "", year{2024} / May / 1, year{2024} / June / 1),
      request("a", "", year{2024} / March / 1, year{2024} / April / 1),
      request("a", "", year{2024} / April / 1, year{2024} / May / 1),
      request("a", "", year{2024} / June / 1, year{2024} / July / 1)};
  const WindowTables tables = WindowTables::build(requests, {"a"});
  auto windows_for = [&] {
    std::vector<EventWindow> windows;
    for (const auto& r : requests) {
      EventWindow w;
      w.start_ms = r.start_ms;
      w.end_ms = r.end_ms;
      w.sync_token = format_iso_date_for_test(r.first_day);
      windows.push_back(w);
    }
    EventWindow unknown;
    unknown.start_ms = 1;
    unknown.sync_token = "unknown";
    // The window of no request goes in front, so it cannot end up last just by staying where it
    // was.
    windows.insert(windows.begin(), unknown);
    return windows;
  };
  auto order = [&](std::int8_t direction) {
    auto windows = windows_for();
    order_windows_by_priority(windows, tables, year{2024} / April / 15, direction);
    std::vector<std::string> names;
    for (const auto& w : windows) names.push_back(w.sync_token);
    return names;
  };
  // With no direction, nearness to April decides. May and March are equally near and the later one
  // goes first.
  EXPECT_EQ(order(0), (std::vector<std::string>{"2024-04", "2024-05", "2024-03", "2024-06", "unknown"}));
  // A window of no request ranks after the months in the direction of travel
  // but before those against it.
  EXPECT_EQ(order(1), (std::vector<std::string>{"2024-04", "2024-05", "2024-06", "unknown", "2024-03"}));
  // Going back, March is the one month ahead in the direction of travel, so the unknown window
  // comes second to it and May and June follow.
  EXPECT_EQ(order(-1), (std::vector<std::string>{"2024-04", "2024-03", "unknown", "2024-05", "2024-06"}));
}

TEST(EventWindows, OnlyFullyRequestedGroupsWithATokenAreRecorded) {
  auto requests = three_months();
  WindowTables tables = WindowTables::build(requests, {"a", "b"});
  EventWindow window;
  window.start_ms = requests[1].start_ms;
  window.end_ms = requests[1].end_ms;
  // Index 7 lies beyond the three requests and is dropped, so the coverage holds the February
  // request alone.
  window.request_indexes = {1, 7};
  window.sync_token = "feb-token";
  auto coverage = window_coverage(window, tables);
  ASSERT_TRUE(coverage);
  EXPECT_EQ(coverage->requests.size(), 1u);
  EXPECT_TRUE(note_applied_window(window, *coverage, tables));
  // March has a token, but its group includes a calendar that was not requested, so it must give
  // no record.
  tables.groups[{requests[2].start_ms, requests[2].end_ms}] = {"b", "stranger"};
  tables.tokens[{"b", {requests[2].start_ms, requests[2].end_ms}}] = "mar-token";

  const auto records = current_window_records(tables);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].calendar_id, "a");
  EXPECT_EQ(records[0].sync_token, "feb-token");
  // Days are counted from January 1 of year 1 as day 1. The last day is inclusive, unlike the
  // request's end: February 1 to March 1 is recorded as 738917 to 738945, which is 29 days.
  EXPECT_EQ(records[0].first_day, 738917);  // 2024-02-01
  EXPECT_EQ(records[0].last_day, 738945);   // 2024-02-29
  EXPECT_EQ(day_number(year{1} / January / 1), 1);

  EventWindow stray;
  // No request starts at 3, so there is no coverage for this window.
  stray.start_ms = 3;
  EXPECT_FALSE(window_coverage(stray, tables));

  // A current window without a token is applied by the caller but never recorded.
  WindowTables fresh = WindowTables::build(requests, {"a", "b"});
  // A blank token counts as none. Without one there is nothing to offer for reuse later, so the
  // range must not be recorded.
  window.sync_token = " ";
  EXPECT_FALSE(note_applied_window(window, *coverage, fresh));
  EXPECT_TRUE(current_window_records(fresh).empty());
}

// One range is completed from two sources: status rows answer for a and c, and a window brings b.
// Applying the window must not put its token over those of the other two.
TEST(EventWindows, CalendarsOfOneRangeKeepTheirOwnTokens) {
  const std::vector<EventWindowRequest> requests{request("a", "tok-a", kJan, kFeb),
                                                 request("b", "", kJan, kFeb),
                                                 request("c", "tok-c", kJan, kFeb)};
  WindowTables tables = WindowTables::build(requests, {"a", "b", "c"});
  const InstantRange jan{requests[0].start_ms, requests[0].end_ms};
  std::vector<WindowStatusRow> rows(2);
  // An empty token in a "reuse" row keeps the held "tok-a", whereas the next row replaces "tok-c"
  // with "tok-c2". Only this row asks for an acknowledgement.
  rows[0] = {0, "a", jan.first, jan.second, "reuse", "", true};
  rows[1] = {2, "c", jan.first, jan.second, "reuse", "tok-c2", false};
  handle_status_rows(rows, tables);
  EventWindow window;
  window.start_ms = jan.first;
  window.end_ms = jan.second;
  window.request_indexes = {1};
  window.sync_token = "tok-b";
  auto coverage = window_coverage(window, tables);
  ASSERT_TRUE(coverage);
  ASSERT_TRUE(note_applied_window(window, *coverage, tables));

  std::map<std::string, std::string> recorded;
  for (const auto& r : current_window_records(tables)) recorded[r.calendar_id] = r.sync_token;
  EXPECT_EQ(recorded, (std::map<std::string, std::string>{{"a", "tok-a"}, {"b", "tok-b"}, {"c", "tok-c2"}}));
  EXPECT_EQ(tables.acks, (std::vector<SyncAck>{{"a", "tok-a", jan.first, jan.second}}));
}

using WindowPaging = testing::ClientFixture;

// In p3, position 1 says whether more pages follow, 2 and 3 hold the next cursor and its key, and
// 8 the status.
FakeEnvelope page(Texts p3, Rows instances) {
  return FakeEnvelope::success("HAPI_ListEventsUnified", std::move(p3), std::move(instances));
}

EventWindow long_window() {
  EventWindow w;
  w.calendar_ids = {"a", "b"};
  w.has_more = true;
  w.page_cursor = "c1";
  w.page_key = "k1";
  // A page size of 0 would ask for nothing, so it is sent as "1".
  w.page_size = 0;
  w.start_ms = 10;
  w.end_ms = 20;
  w.rows = {{"r0"}};
  return w;
}

TEST_F(WindowPaging, PagesALongWindowToItsEnd) {
  // The first answer moves the cursor to c2 and k2, and the second ends the paging. Rows are
  // appended to the r0 already present, and the next request must carry the new pair.
  service.queue_reply("HAPI_ListEventsUnified", page({"", "1", "c2", "k2", "", "", "", "", "current"}, {{"r1"}}));
  service.queue_reply("HAPI_ListEventsUnified", page({"", "0", "", ""}, {{"r2"}}));
  EventWindow w = long_window();
  ASSERT_TRUE(page_window(client(), w));
  EXPECT_EQ(w.rows, (std::vector<EventRow>{{"r0"}, {"r1"}, {"r2"}}));
  const auto sent = service.requests("HAPI_ListEventsUnified");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].p3, (Texts{"10", "20", "1", "c1", "k1"}));
  EXPECT_EQ(sent[0].p4, (Rows{{"a"}, {"b"}}));
  EXPECT_EQ(sent[1].p3, (Texts{"10", "20", "1", "c2", "k2"}));
}

TEST_F(WindowPaging, PagingStopsOnBadCursorsAndOnAStatusChange) {
  EventWindow empty_cursor = long_window();
  // One empty half of the cursor pair is enough for a refusal, and it comes before any request is
  // sent.
  empty_cursor.page_key = "";
  auto refused = page_window(client(), empty_cursor);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "LoadHorlaneEventWindows returned has_more=1 with empty cursor");
  EXPECT_EQ(service.requests().size(), 0u);

  // This answer hands back the pair just used. It is caught after one request; without that check
  // the paging would run forever, because the script gives the same answer each time.
  service.script("HAPI_ListEventsUnified", [](const FakeEnvelope&) {
    return HttpReply::json(page({"", "1", "c1", "k1"}, {}).to_json());
  });
  EventWindow looping = long_window();
  auto repeated = page_window(client(), looping);
  ASSERT_FALSE(repeated);
  EXPECT_EQ(repeated.error().message, "LoadHorlaneEventWindows repeated a page cursor");
  EXPECT_EQ(service.requests("HAPI_ListEventsUnified").size(), 1u);

  // The answer still says that more pages follow, but its status is no longer current, so paging
  // stops without an error and the window takes over the status. The count of 2 includes the
  // request made above.
  service.script("HAPI_ListEventsUnified", [](const FakeEnvelope&) {
    return HttpReply::json(page({"", "1", "c9", "k9", "", "", "", "", "stale"}, {}).to_json());
  });
  EventWindow switching = long_window();
  ASSERT_TRUE(page_window(client(), switching));
  EXPECT_EQ(switching.status, "stale");
  EXPECT_FALSE(window_is_current(switching));
  EXPECT_EQ(service.requests("HAPI_ListEventsUnified").size(), 2u);

  // A window that is not current is not paged at all.
  EventWindow stale = long_window();
  stale.status = "stale";
  ASSERT_TRUE(page_window(client(), stale));
  EXPECT_EQ(service.requests("HAPI_ListEventsUnified").size(), 2u);
}

TEST_F(WindowPaging, ProjectionPagesUntilDoneAndRefusesPendingOrLoopingAnswers) {
  const std::vector<EventWindowRequest> requests{request("a", "", kJan, kFeb)};
  EventWindow w;
  w.start_ms = requests[0].start_ms;
  w.end_ms = requests[0].end_ms;
  // The cursor arrives at positions 2 and 3 of the reply and goes back at positions 3 and 4 of the
  // next request. The blank scope is left out of what is sent.
  service.queue_reply("HAPI_ProjectEventsUnified",
                      FakeEnvelope::success("HAPI_ProjectEventsUnified", {"", "1", "p", "q"}, {{"x1", "T"}}, {{{"T"}}}));
  service.queue_reply("HAPI_ProjectEventsUnified",
                      FakeEnvelope::success("HAPI_ProjectEventsUnified", {"", "0"}, {{"x2", "T"}}, {{{"T"}}}));
  auto rows = project_window(client(), w, requests, {"scope-1", " ", "scope-2"});
  ASSERT_TRUE(rows) << rows.error().message;
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[1][0], "x2");
  const auto sent = service.requests("HAPI_ProjectEventsUnified");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].p3, (Texts{decimal(w.start_ms), decimal(w.end_ms), "300", "", ""}));
  EXPECT_EQ(sent[0].p4, (Rows{{"a"}}));
  EXPECT_EQ(sent[0].p5, (std::vector<Rows>{{{"scope-1"}, {"scope-2"}}}));
  EXPECT_EQ(sent[1].p3[3], "p");
  EXPECT_EQ(sent[1].p3[4], "q");

  // The status "pending" is an error even though no further page is announced, so the caller keeps
  // its previous window and does not replace it with an empty one.
  service.queue_reply("HAPI_ProjectEventsUnified",
                      FakeEnvelope::success("HAPI_ProjectEventsUnified", {"", "0", "", "", "", "", "", "", "pending"}));
  auto pending = project_window(client(), w, requests, {"s"});
  ASSERT_FALSE(pending);
  EXPECT_EQ(pending.error().message,
            "Horlane recurrence projection is pending; retain the previous window and retry");

  // The first request carries an empty cursor, so the repetition shows only when the second answer
  // brings the same pair again.
  service.script("HAPI_ProjectEventsUnified", [](const FakeEnvelope& r) {
    return HttpReply::json(FakeEnvelope::success(r.req, {"", "1", "p", "q"}).to_json());
  });
  auto looping = project_window(client(), w, requests, {"s"});
  ASSERT_FALSE(looping);
  EXPECT_EQ(looping.error().message, "ProjectEventsUnified repeated a page cursor");
}

TEST_F(WindowPaging, LoadsAllWindowsInOneCall) {
  RObj window;
  window.p3 = Texts(16);
  window.p3[5] = "a";
  window.p3[14] = "tok";
  FakeEnvelope object = FakeEnvelope::success("");
  object.p3 = window.p3;
  object.p4 = {{"i1", "T"}};
  object.p5 = {{{"T"}}};
  // A status row holds the request index, calendar, start and end first, then the status at 5, the
  // token at 7 and the acknowledgement flag at 9. The window itself travels as a nested envelope
  // in p6.
  FakeEnvelope reply = FakeEnvelope::success("HAPI_LoadHorlaneEventWindows", {"ack", "", "", "0"},
                                             {{"0", "a", "1", "2", "", "reuse", "", "t", "", "1"}});
  reply.p6 = {object};
  service.queue_reply("HAPI_LoadHorlaneEventWindows", reply);

  auto read = horlane_load_event_windows(client(), " u1 ", three_months());
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->ack_text, "ack");
  ASSERT_EQ(read->windows.size(), 1u);
  EXPECT_EQ(read->windows[0].rows.size(), 1u);
  ASSERT_EQ(read->status_rows.size(), 1u);
  EXPECT_EQ(read->status_rows[0].status, "reuse");
  EXPECT_TRUE(read->status_rows[0].ack_requested);
  const auto sent = service.requests("HAPI_LoadHorlaneEventWindows");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p3, (Texts{"u1", "120", "12"}));
  EXPECT_EQ(sent[0].p4.size(), 3u);
}

using SyncClient = testing::ClientFixture;

TEST_F(SyncClient, RegistersAndAcknowledgesWithTrimmedTexts) {
  // The empty second argument is sent as an empty text and does not stop the registration.
  ASSERT_TRUE(register_sync_client(client(), " u1 ", "", " v4:0 "));
  const auto registered = service.requests("HAPI_RegisterHorlaneSyncClient");
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0].p3, (Texts{"u1", "", "Tavik Calendar", "tavik-client-cal", "v4:0"}));
  // The key is built from trimmed texts, so stray spaces cannot make one client look like two.
  EXPECT_EQ(sync_registration_key(" u1 ", " dev "), "u1:dev");

  const std::vector<SyncAck> acks{{"a", "t1", -5, 10}, {"b", "t2", 10, 20}};
  // A blank acknowledgement text is replaced by the token of the second entry, "t2". The call
  // after it supplies its own text, which is then used in both positions.
  ASSERT_TRUE(ack_sync_client(client(), "u1", acks, "  "));
  ASSERT_TRUE(ack_sync_client(client(), "u1", acks, "server-ack"));
  const auto acked = service.requests("HAPI_AckHorlaneSyncClient");
  ASSERT_EQ(acked.size(), 2u);
  EXPECT_EQ(acked[0].p3, (Texts{"u1", "t2", "t2"}));
  EXPECT_EQ(acked[0].p4, (Rows{{"a", "-5", "10", "t1"}, {"b", "10", "20", "t2"}}));
  EXPECT_EQ(acked[1].p3, (Texts{"u1", "server-ack", "server-ack"}));
}

TEST_F(SyncClient, FreeBusyQueriesTheWholeRangeOfTheLoad) {
  const auto requests = three_months();
  const FreeBusyRange range = free_busy_range(requests, kJan, kApr);
  // The range runs from the start of the first request to the end of the last. With no requests,
  // the days passed in are kept and the start is 0.
  EXPECT_EQ(range.start_ms, requests[0].start_ms);
  EXPECT_EQ(range.end_ms, requests[2].end_ms);
  EXPECT_EQ(range.end_day, kApr);
  const FreeBusyRange none = free_busy_range({}, kFeb, kMar);
  EXPECT_EQ(none.start_ms, 0);
  EXPECT_EQ(none.first_day, kFeb);

  // The second row has an unreadable end, so it is dropped while the first is kept. A negative
  // start is valid.
  service.queue_reply("HAPI_FreeBusyQuery",
                      FakeEnvelope::success("HAPI_FreeBusyQuery", {}, {{"", "", "fb", "", "-5", "7"}, {"", "", "fb", "", "1", "x"}}));
  auto intervals = horlane_free_busy_query(client(), range.start_ms, range.end_ms, {"fb"});
  ASSERT_TRUE(intervals) << intervals.error().message;
  EXPECT_EQ(*intervals, (std::vector<FreeBusyInterval>{{"fb", -5, 7}}));
  const auto sent = service.requests("HAPI_FreeBusyQuery");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p4, (Rows{{"calendar", "fb"}}));
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
