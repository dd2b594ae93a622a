// The calendar drawer's rows for each state of the calendar lists, and the
// access labels and defaults of calendar rows.

#include <gtest/gtest.h>

#include "shell/drawers/calendar_drawer_model.h"
#include "shell/drawers/calendar_drawer_rows.h"

namespace qim_app_shared::shell::drawers {
namespace {

using Kind = CalendarDrawerRowKind;
constexpr auto kEn = languages::Language::en;

// The last two texts go to fields of other names: access fills the sharing label and description
// the second line. Each calendar gets the same colour, which a later test reads back.
Calendar calendar(std::string id, std::string kind, std::string owner, std::string name, bool primary = false,
                  std::string role = "", std::string access = "", std::string description = "") {
  Calendar c;
  c.id = std::move(id);
  c.kind = std::move(kind);
  c.owner = std::move(owner);
  c.name = std::move(name);
  c.second_line = std::move(description);
  c.colour = "#3366FF";
  c.primary = primary;
  c.role = std::move(role);
  c.sharing_label = std::move(access);
  return c;
}

// Takes the titles in row order, so a comparison covers the sections and their order as well as
// the texts.
std::vector<std::string> titles(const std::vector<CalendarDrawerRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.title);
  return out;
}

TEST(CalendarDrawerModel, SignedOutShowsTheSignInMessageAndTheStoreFailure) {
  CalendarDrawerInputs in;
  // The store's failure does not shorten the drawer: its section header stays, and the error text
  // becomes the subtitle of the row below it.
  in.external = tl::unexpected(std::string("Sign in before using connected calendars"));
  const auto rows = build_calendar_drawer_model(in);
  ASSERT_EQ(rows.size(), 3u);
  // The whole row is compared, so each field not named here must hold its default value.
  EXPECT_EQ(rows[0], (CalendarDrawerRow{.title = "Sign in to load calendars",
                                        .subtitle = "This drawer uses the Tavik calendar APIs for your account."}));
  EXPECT_EQ(rows[1].kind, Kind::OtherCalendarsHeader);
  EXPECT_EQ(rows[2].subtitle, "Sign in before using connected calendars");
}

TEST(CalendarDrawerModel, MessageWithoutListsFollowsThePriorityOrder) {
  CalendarDrawerInputs in;
  in.signed_in = true;
  // The failure and the running task are set together, then taken away one at a time, so each step
  // shows which message comes next: the task's text, then the failure, then the plain notice.
  in.list_failure = "Service down";
  in.list_task = {.text = "Loading session calendars...", .in_flight = true};
  EXPECT_EQ(build_calendar_drawer_model(in)[0].title, "Loading session calendars...");
  // The task's text is still set; once it is no longer in flight it is passed over.
  in.list_task.in_flight = false;
  // A failure is read from the subtitle, whereas the running task's text is the title.
  EXPECT_EQ(build_calendar_drawer_model(in)[0].subtitle, "Service down");
  in.list_failure.reset();
  EXPECT_EQ(build_calendar_drawer_model(in)[0].title, "No calendars loaded");
}

TEST(CalendarDrawerModel, AStoredSessionShownOfflineSaysOfflineNotSignIn) {
  CalendarDrawerInputs in;
  // Signed-in is left false, so the offline flag must win over the sign-in message.
  in.offline = true;
  const auto rows = build_calendar_drawer_model(in);
  EXPECT_EQ(rows[0], (CalendarDrawerRow{.title = "Offline",
                                        .subtitle = "You are offline. Showing what this device saved; tavik.cal "
                                                    "reconnects when the service answers."}));
  in.language = languages::Language::de;
  EXPECT_EQ(build_calendar_drawer_model(in)[0].title, "Offline");
  // The title is the same word in English and German, so the subtitle is what shows that the
  // language was used.
  EXPECT_NE(build_calendar_drawer_model(in)[0].subtitle, rows[0].subtitle);
}

TEST(CalendarDrawerModel, EmptyListsAndExternalCalendarsInStoreOrder) {
  CalendarDrawerInputs in;
  in.signed_in = true;
  // Lists that are present but empty give both sections with a placeholder row each, unlike absent
  // lists, which give a single message.
  in.lists = core::horlane::CalendarLists{.account = "u1"};
  // Neither the ids (b, a) nor the names (Work, Home) are in alphabetical order, so sorting by
  // either would swap the two rows.
  in.external = std::vector<ExternalCalendarInfo>{{.id = "external:b", .name = "Work", .device = true},
                                                  {.id = "external:a", .name = "Home", .writable = true}};
  const auto rows = build_calendar_drawer_model(in);
  EXPECT_EQ(titles(rows), (std::vector<std::string>{"Your calendars", "No calendars", "Calendars shared with you",
                                                    "No calendars shared with you", "Other calendars", "Work",
                                                    "Home"}));
  EXPECT_TRUE(rows[1].in_own_section);
  // The source follows the device flag: set gives "device", unset gives "google".
  EXPECT_EQ(rows[5].source, "device");
  EXPECT_EQ(rows[6].source, "google");
  EXPECT_TRUE(rows[6].writable);
}

// Said once, on the calendar's own row, in the form the count takes.
TEST(CalendarDrawerModel, AnExternalCalendarWithEventsItCouldNotShowSaysHowMany) {
  using languages::Language;
  struct Case {
    Language language;
    std::uint64_t count;
    const char* note;
  };
  // The counts pick out the plural forms: in Russian 21 takes the singular, 3 the form for a few
  // and 11 the form for many, although 11 also ends in 1. A count of zero gives no note in any
  // grammar, French included, where zero would take the singular.
  const Case cases[] = {
      {Language::en, 0, ""},
      {Language::en, 1, "1 event could not be shown"},
      {Language::en, 2, "2 events could not be shown"},
      {Language::de, 1, "1 Termin konnte nicht angezeigt werden"},
      {Language::ru, 21, "21 событие не удалось показать"},
      {Language::ru, 3, "3 события не удалось показать"},
      {Language::ru, 11, "11 событий не удалось показать"},
      {Language::pl, 5, "5 wydarzeń nie mogło zostać wyświetlonych"},
      {Language::cs, 4, "4 události nebylo možné zobrazit"},
      {Language::fr, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count));
    CalendarDrawerInputs in;
    in.language = c.language;
    in.external = std::vector<ExternalCalendarInfo>{{.id = "external:a", .name = "Work", .unreadable_events = c.count},
                                                    {.id = "external:b", .name = "Home"}};
    const auto rows = build_calendar_drawer_model(in);
    ASSERT_EQ(rows.back().title, "Home");
    // The rows are counted from the end because the part above varies with the sign-in state; the
    // two external calendars come last, with Work just before Home.
    const CalendarDrawerRow& work = rows[rows.size() - 2];
    EXPECT_EQ(work.note, c.note);
    EXPECT_EQ(rows.back().note, "") << "another calendar of the account says nothing";
    // With a note the row must be taller than Home, which has none. With a count of zero the check
    // only asks for a height above 0.
    EXPECT_GT(calendar_drawer_row_height(work), c.count ? calendar_drawer_row_height(rows.back()) : 0.0f);
  }
}

TEST(CalendarDrawerModel, DefaultCalendarIsTheFirstPrimaryElseTheFirst) {
  // With flags {false, true, true} the first primary, c1, wins over c2; with no primary at all the
  // choice falls to c0.
  struct Case {
    std::vector<bool> flags;
    std::string want;
  } cases[] = {{{false, true, true}, "c1"}, {{false, false, false}, "c0"}, {{false, true, false}, "c1"}};
  for (const auto& c : cases) {
    std::vector<Calendar> own;
    for (std::size_t i = 0; i < c.flags.size(); ++i) {
      // The ids are padded with spaces and expected without them: " c1 " must come back as "c1".
      own.push_back(calendar(" c" + std::to_string(i) + " ", "user", "u1", "Cal", c.flags[i]));
    }
    SCOPED_TRACE(c.want);
    EXPECT_EQ(default_calendar_id(own), c.want);
    CalendarDrawerInputs in{.lists = core::horlane::CalendarLists{.account = "u1", .own = own}, .signed_in = true};
    // Adds one for each row marked default, so two primary calendars must still give a single
    // default row.
    int defaults = 0;
    for (const auto& row : build_calendar_drawer_model(in)) defaults += row.is_default;
    EXPECT_EQ(defaults, 1);
  }
}

// Robin's "Team" beside Dana's own: the shared row names its owner, the
// own row and a shared calendar of a name of its own stay as they are.
TEST(CalendarDrawerModel, ASharedCalendarNamedAsAnotherNamesItsOwner) {
  // Two calendars named "Team" from different owners, one in each list, make the clash; "Trips"
  // occurs once and is the control case.
  Calendar own_team = calendar("own-team", "user", "dana", "Team", false, "owner");
  Calendar robins_team = calendar("robin-team", "user", "robin", "Team", false, "reader", "shared");
  robins_team.owner_name = "Robin Vale";
  Calendar robins_trips = calendar("robin-trips", "user", "robin", "Trips", false, "reader");
  robins_trips.owner_name = "Robin Vale";
  CalendarDrawerInputs in{.lists = core::horlane::CalendarLists{.account = "dana",
                                                                .own = {calendar("work", "user", "dana", "Work"),
                                                                        own_team},
                                                                .shared = {robins_team, robins_trips}},
                          .signed_in = true};
  const auto shown = titles(build_calendar_drawer_model(in));
  // The shared title becomes the name, a middle dot and the owner's name. "Trips" has an owner
  // name too but keeps its title, because nothing else is called that.
  EXPECT_EQ(shown, (std::vector<std::string>{"Your calendars", "Work", "Team", "Calendars shared with you",
                                             "Team \u00B7 Robin Vale", "Trips", "Other calendars"}));
}

TEST(CalendarDrawerModel, AccessLabels) {
  // The subtitle joins its parts with " | ". It opens with "Owned" or "Shared", and a writer role
  // gives "Shared" even in the user's own list. "free-busy,reader" is split at the comma and each
  // word gets its shown form, while an unknown word such as "custom_Word" stays as written.
  // "Group-linked" appears for a group calendar with an owner, not for one whose owner is empty.
  struct Case {
    Calendar calendar;
    bool own;
    const char* subtitle;
  } cases[] = {
      {calendar("a", "user", "u1", "A", true), true, "Owned | Primary"},
      {calendar("a", "user", "u1", "A", false, "", "", "Team"), true, "Owned | Team"},
      {calendar("a", "user", "u1", "A", false, "writer"), true, "Shared | Writer"},
      {calendar("a", "user", "u2", "A", false, "", "free-busy,reader"), false, "Shared | Free/Busy, Reader"},
      {calendar("a", "group", "g7", "A", false, "admin"), false, "Shared | Admin | Group-linked"},
      {calendar("a", "group", "", "A", false, "", "custom_Word"), false, "Shared | custom_Word"},
      {calendar("a", "user", "u2", "A"), false, "Shared"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtitle);
    EXPECT_EQ(calendar_drawer_row_from_calendar("u1", c.calendar, c.own, false, kEn).subtitle, c.subtitle);
  }
}

TEST(CalendarDrawerModel, CalendarItemFields) {
  // The name is only spaces, which counts as no name.
  const Calendar listed = calendar("s1", "user", "u2", "   ", false, "writer");
  const CalendarDrawerRow r = calendar_drawer_row_from_calendar("u1", listed, false, false, kEn);
  EXPECT_EQ(r.title, "Untitled calendar");
  EXPECT_EQ(r.colour, "#3366FF");
  // The controls hand back the calendar as listed, and find what the user may do with it by name.
  ASSERT_TRUE(r.calendar.has_value());
  // The placeholder is only in the row's title: the calendar handed back still has its blank name.
  EXPECT_EQ(*r.calendar, listed);
  EXPECT_EQ(r.calendar->role, "writer");
  // The calendar's kind is "user" here, so the icon follows from being shared and not from
  // belonging to a group.
  EXPECT_TRUE(r.shows_group_icon);  // every shared calendar
  EXPECT_FALSE(r.in_own_section);
}

}  // namespace
}  // namespace qim_app_shared::shell::drawers
