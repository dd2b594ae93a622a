#include "testing/local_services/demo_seed.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include <date/date.h>
#include <date/tz.h>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/fake_calendar/fake_series_expansion.h"
#include "testing/local_services/calendar_change_pushes.h"
#include "testing/local_services/demo_calendar_access.h"

namespace tavik::testing {
namespace {

using std::chrono::days;
using std::chrono::minutes;
using Local = date::local_time<minutes>;

constexpr std::size_t kEventColumns = 36;
// Calendar ids are UUIDs, as the calendar service gives them: an import into
// one of these calendars is checked against that form.
const char* const kPersonal = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0001";
const char* const kWork = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0002";
const char* const kFamily = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0003";
const char* const kShared = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0004";
const char* const kSharingOwner = "Robin Vale";

// A small generator of its own, so that the events follow from the seed day
// and not from the process's random source.
struct DayRandom {
  std::uint64_t state;
  std::uint32_t next(std::uint32_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>((state >> 33) % bound);
  }
};

std::string local_text(Local t) { return date::format("%Y-%m-%dT%H:%M:%S", t); }

class Builder {
 public:
  Builder(const DemoServices& services, std::string user)
      : m_services(services), m_user(std::move(user)), m_zone(date::locate_zone(kDemoZone)) {}

  std::int64_t instant(Local t) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               m_zone->to_sys(t, date::choose::earliest).time_since_epoch())
        .count();
  }

  FakeTexts row(const std::string& calendar, const std::string& title, Local start, Local end) {
    FakeTexts r(kEventColumns);
    char id[32];
    std::snprintf(id, sizeof id, "demo-ev-%04d", ++m_count);
    r[event_column::id] = id;
    r[event_column::calendar_id] = calendar;
    r[event_column::status] = "confirmed";
    r[event_column::kind] = "default";
    r[event_column::title] = title;
    r[event_column::start] = std::to_string(instant(start));
    r[event_column::end] = std::to_string(instant(end));
    r[event_column::all_day] = "0";
    r[event_column::transparency] = "opaque";
    r[event_column::visibility] = "public";
    r[event_column::zone] = kDemoZone;
    r[event_column::local_start] = local_text(start);
    r[event_column::local_end] = local_text(end);
    r[event_column::version] = "1";
    r[event_column::reminder_owner] = m_user;
    return r;
  }
  void add(FakeTexts r) { m_services.calendar.add_event(std::move(r)); }
  FakeTexts all_day(const std::string& calendar, const std::string& title, date::local_days first, int count) {
    FakeTexts r = row(calendar, title, Local(first), Local(first + days(count)));
    r[event_column::all_day] = "1";
    r[event_column::transparency] = "transparent";
    return r;
  }

  // A series: its master row, whose occurrences the service projects from
  // the rule, and the occurrence at `exception_index` moved by two hours
  // and retitled.
  void series(const std::string& calendar, const std::string& title, const std::string& rule, Local first,
              minutes length, const std::function<Local(Local, int)>& step, int exception_index) {
    FakeTexts master = row(calendar, title, first, first + length);
    const std::string series_id = master[event_column::id];
    master[event_column::kind] = "recurrence_master";
    master[event_column::repeat_rule] = rule;
    master[event_column::series_id] = series_id;
    master[event_column::occurrence_key] = local_text(first);
    m_services.series.add_series(master, recurrence_set_of(master));
    const Local at = step(first, exception_index);
    const Local start = at + std::chrono::hours(2);
    FakeTexts exception = row(calendar, title + " (moved)", start, start + length);
    exception[event_column::kind] = "recurrence_exception";
    exception[event_column::series_id] = series_id;
    exception[event_column::occurrence_key] = local_text(at);
    m_services.series.add_occurrence(exception);
  }

  const date::time_zone* zone() const { return m_zone; }

 private:
  const DemoServices& m_services;
  std::string m_user;
  const date::time_zone* m_zone;
  int m_count = 0;
};

FakeTexts calendar_row(const std::string& id, const std::string& name, const std::string& colour, bool primary,
                       const std::string& role, const std::string& owner, const std::string& owner_name) {
  FakeTexts r(23);
  r[calendar_column::id] = id;
  r[calendar_column::kind] = "personal";
  r[calendar_column::owner] = owner;
  r[calendar_column::name] = name;
  r[calendar_column::colour] = colour;
  r[calendar_column::primary] = primary ? "1" : "0";
  r[calendar_column::status] = "active";
  r[calendar_column::role] = role;
  r[calendar_column::sharing_label] = role == "owner" ? "" : "shared";
  r[calendar_column::flag_a] = "0";
  r[calendar_column::flag_b] = "0";
  r[calendar_column::sharing_flag] = role == "owner" ? "0" : "1";
  r[calendar_column::sharing_count] = "0";
  r[calendar_column::owner_name] = owner_name;
  return r;
}

}  // namespace

std::int64_t demo_today(std::chrono::system_clock::time_point now) {
  const date::zoned_time local{date::locate_zone(kDemoZone), now};
  return date::floor<date::days>(local.get_local_time()).time_since_epoch().count();
}

DemoAccount seed_demo(const DemoServices& services, std::int64_t seed_day, const std::string& password,
                      const std::string& sharer_password) {
  DemoAccount demo{kDemoEmail, password, services.identity.add_account(kDemoEmail, password, "active")};
  services.identity.update_account(demo.user_uuid, [](FakeIdentityAccount& a) {
    a.first_name = "Dana";
    a.last_name = "Demo";
    a.handle = "dana.demo";
    a.display_name = "Dana Demo";
  });
  const std::string& user = demo.user_uuid;
  demo.sharer_uuid = "00000000-0000-4000-8000-00000000d0b1";
  const std::string& other = demo.sharer_uuid;
  services.calendar.add_calendar(user, calendar_row(kPersonal, "Personal", "#4285F4", true, "owner", user, "Dana Demo"));
  services.calendar.add_calendar(user, calendar_row(kWork, "Work", "#0B8043", false, "owner", user, "Dana Demo"));
  services.calendar.add_calendar(user, calendar_row(kFamily, "Family", "#F4511E", false, "owner", user, "Dana Demo"));
  services.calendar.add_shared_calendar(
      user, calendar_row(kShared, "Team", "#8E24AA", false, "reader", other, kSharingOwner));
  services.calendar.set_working_zone(user, {kDemoZone, kDemoZone});

  Builder b(services, user);
  const date::local_days today{date::days(seed_day)};
  const date::year_month_day ymd{today};
  const date::local_days from{ymd.year() / ymd.month() / 1 - date::months(1)};
  const date::local_days to{ymd.year() / ymd.month() / 1 + date::months(2)};
  DayRandom random{static_cast<std::uint64_t>(seed_day) * 2654435761ull + 1};

  // Ordinary days: a few meetings on working days, one thing at weekends.
  static const std::array<const char*, 12> kWorkTitles = {
      "Stand-up", "Design review", "1:1 with Sam", "Planning", "Customer call", "Code review",
      "Lunch with Ana", "Budget check", "Interview", "Retro", "Roadmap sync", "Focus time"};
  static const std::array<const char*, 6> kHomeTitles = {"Gym", "Groceries", "Piano lesson", "Dinner with friends",
                                                         "Call mum", "Run in the park"};
  for (date::local_days d = from; d < to; d += days(1)) {
    const date::weekday wd{d};
    const bool weekend = wd == date::Saturday || wd == date::Sunday;
    const int count = weekend ? 1 : 3 + static_cast<int>(random.next(2));
    for (int i = 0; i < count; ++i) {
      const int hour = weekend ? 10 + static_cast<int>(random.next(8)) : 8 + 3 * i + static_cast<int>(random.next(2));
      const Local start = Local(d) + std::chrono::hours(hour) + minutes(30 * random.next(2));
      const minutes length{30 * (1 + random.next(4))};
      const bool work = !weekend && i < 2;
      const char* title = work ? kWorkTitles[random.next(kWorkTitles.size())] : kHomeTitles[random.next(kHomeTitles.size())];
      b.add(b.row(work ? kWork : (i % 2 ? kFamily : kPersonal), title, start, start + length));
    }
  }

  // Today always ends with something in the evening, so that the day page
  // scrolled to its foot shows an event whatever the draw above gave.
  b.add(b.row(kPersonal, "Evening walk", Local(today) + std::chrono::hours(20), Local(today) + std::chrono::hours(21)));

  // All-day and multi-day events.
  for (int month = 0; month < 3; ++month) {
    const date::local_days first{ymd.year() / ymd.month() / 1 + date::months(month - 1)};
    b.add(b.all_day(kFamily, "Birthday", first + days(11), 1));
    b.add(b.all_day(kPersonal, "Day off", first + days(17), 1));
    b.add(b.all_day(kWork, "Conference", first + days(20), 3));
    FakeTexts trip = b.row(kFamily, "Weekend trip", Local(first + days(5)) + std::chrono::hours(18),
                           Local(first + days(7)) + std::chrono::hours(12));
    b.add(trip);
  }

  // Repeating series, each with one moved occurrence. The weekly one, whose
  // reminders are seeded below, meets in the afternoon: a run that adds an
  // event with a reminder at nine on a Tuesday would otherwise meet the
  // series' reminder in its place.
  const Local weekly_first = Local(from + days((date::Tuesday - date::weekday{from}).count())) + std::chrono::hours(14);
  b.series(kWork, "Weekly team meeting", "FREQ=WEEKLY;BYDAY=TU", weekly_first, minutes(60),
           [](Local first, int n) { return first + days(7 * n); }, 3);
  const Local monthly_first = Local(from + days(2)) + std::chrono::hours(17);
  b.series(kPersonal, "Book club", "FREQ=MONTHLY;BYMONTHDAY=3", monthly_first, minutes(90),
           [](Local first, int n) {
             const auto dp = date::floor<days>(first);
             const date::year_month_day start{dp};
             return Local(date::local_days{start + date::months(n)}) + (first - Local(dp));
           },
           1);

  // Across the zone's next daylight-saving change: a night event spanning
  // the change, and one each on the days before and after.
  const date::sys_days now{date::days(seed_day)};
  const auto change = b.zone()->get_info(now).end;
  const date::local_days change_day = date::floor<days>(b.zone()->to_local(change));
  const Local night = Local(change_day - days(1)) + std::chrono::hours(22);
  b.add(b.row(kPersonal, kDemoClockChangeTitles[0], night, night + std::chrono::hours(8)));
  b.add(b.row(kFamily, kDemoClockChangeTitles[1], Local(change_day - days(1)) + std::chrono::hours(11),
              Local(change_day - days(1)) + std::chrono::hours(13)));
  b.add(b.row(kFamily, kDemoClockChangeTitles[2], Local(change_day) + std::chrono::hours(9),
              Local(change_day) + std::chrono::hours(10)));

  // The shared calendar: team events, one of them private.
  std::vector<FakeTexts> team_lunches;
  for (date::local_days d = from + days(1); d < to; d += days(9)) {
    team_lunches.push_back(
        b.row(kShared, "Team lunch", Local(d) + std::chrono::hours(12), Local(d) + std::chrono::hours(13)));
    b.add(team_lunches.back());
  }
  FakeTexts secret = b.row(kShared, "Doctor appointment", Local(today + days(2)) + std::chrono::hours(15),
                           Local(today + days(2)) + std::chrono::hours(16));
  secret[event_column::visibility] = "private";
  secret[event_column::reminder_owner] = other;
  b.add(secret);

  // Reminders on the series, 15 minutes and an hour before, personal to the
  // series' owner as the service keeps them, and a few notifications.
  const auto events = services.calendar.events();
  int reminders = 0;
  for (const auto& [id, event] : events) {
    if (event[event_column::kind] != "recurrence_master" || reminders >= 2) continue;
    const std::string& owner = event[event_column::reminder_owner];
    services.series.set_reminder_definitions(
        id, {{id + "-r1", id, "personal", "notification", "900000", "", "", "normal", owner, "", "", ""},
             {id + "-r2", id, "personal", "notification", "3600000", "", "", "normal", owner, "", "", ""}});
    ++reminders;
  }
  // They tell Dana of Robin's changes on the team calendar, as the service
  // does: each names its event, the event's time, the calendar and Robin;
  // the last, that he shared the team calendar with her.
  const std::int64_t base_ms = b.instant(Local(today)) - 3600000;
  const char* const kNotes[] = {"HAPI_CreateEvent", "HAPI_PatchEvent", "HAPI_CalendarAccessGranted"};
  for (std::size_t i = 0; i < 3; ++i) {
    FakeCalendarChange change;
    change.operation = kNotes[i];
    change.actor = other;
    change.calendar_id = kShared;
    if (i < 2 && i < team_lunches.size()) {
      change.event = team_lunches[team_lunches.size() - 1 - i];
      change.event_id = change.event[event_column::id];
    }
    FakeNotification note;
    note.event_id = "demo-note-" + std::to_string(i + 1);
    note.api_code = kNotes[i];
    note.occurred_at_ms = base_ms + std::int64_t(i) * 600000;
    note.is_read = i == 0;
    note.payload_json = i < 2 ? calendar_change_notice(change, "Team", kSharingOwner).dump()
                              : calendar_shared_notice({kNotes[i], user, kShared, "reader", other, "Team"}, kSharingOwner).dump();
    note.user = user;
    note.actor_user_id = other;
    services.notifications.add(std::move(note));
  }

  // The sharing account last: it draws no random numbers and adds nothing
  // the demo's own data depends on. It owns the team calendar and its events.
  demo.sharer_email = kSharerEmail;
  demo.sharer_password = sharer_password;
  services.identity.add_account(kSharerEmail, sharer_password, "active", other);
  services.identity.update_account(other, [](FakeIdentityAccount& a) {
    a.first_name = "Robin";
    a.last_name = "Vale";
    a.handle = "robin.vale";
    a.display_name = kSharingOwner;
  });
  services.calendar.add_calendar(other, calendar_row(kShared, "Team", "#8E24AA", true, "owner", other, kSharingOwner));
  services.calendar.set_working_zone(other, {kDemoZone, kDemoZone});
  return demo;
}

}  // namespace tavik::testing
