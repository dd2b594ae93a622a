/*
 * Checks how a calendar row becomes a typed calendar and back, and what a sync call is told about
 * it. Rows are built by column number, and their width picks the layout, so one column can mean
 * different things: 16 is a sharing label in a 23-column row and a past-event switch in a
 * 17-column one. A decoded calendar also keeps the row it came from; field checks set that aside,
 * while the round trips depend on it.
 */
#include "core/horlane/calendar.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane {
namespace {

// Each index must be below `columns`, because the row is not grown to fit; cells not named stay
// empty.
CalendarRow calendar_row_of(std::size_t columns, std::initializer_list<std::pair<std::size_t, std::string>> cells) {
  CalendarRow row(columns);
  for (const auto& [i, text] : cells) row[i] = text;
  return row;
}

// The named fields of `got` and `want` agree, whatever texts each was read from.
void expect_same_fields(const Calendar& got, Calendar want) {
  // `sent` takes part in the comparison, so a calendar built by hand would differ from a decoded
  // one by it alone.
  want.sent = got.sent;
  EXPECT_EQ(got, want);
}

// A calendar with every field set, as the 23-column layout carries it.
Calendar full_calendar() {
  // The past-event switches keep their defaults, which the matching row leaves to the decoder by
  // having nothing in columns 18 and 19.
  Calendar full;
  full.id = "cal-a";
  full.workspace = "ws";
  full.kind = "user";
  full.owner = "user-1";
  full.name = "Work";
  full.second_line = "Team";
  full.colour = "#112233";
  full.primary = true;
  full.status = "active";
  full.active = true;
  full.patch_key = "k11";
  full.visibility = "public";
  full.text_policy = "{}";
  full.role = "owner";
  full.sharing_label = "shared";
  full.sync_number = 42;
  full.shared = true;
  full.sharing_count = 3;
  full.owner_name = "Ann";
  return full;
}

TEST(CalendarDecode, ReadsEachFieldOfTheLayoutsTheServiceSends) {
  struct Case {
    const char* name;
    CalendarRow row;
    Calendar want;
  };
  const Calendar full = full_calendar();

  Calendar narrow;
  narrow.id = "cal-b";
  narrow.kind = "user";
  narrow.name = "Old";
  narrow.role = "reader";
  narrow.sharing_label = "2";
  narrow.sharing_count = 2;  // a user calendar of this layout counts column 16
  narrow.shared = true;
  // This layout has the owner's name in column 17, where the 23-column one has the sync number;
  // there the name is in column 22.
  narrow.owner_name = "Zoe";

  Calendar cut;
  cut.id = "cal-c";
  cut.name = "Short";

  // "Active" is kept as the status but does not set `active`, and "12x" and "x" are no numbers, so
  // the sync number and sharing count stay at their defaults.
  Calendar odd;
  odd.id = " cal-d ";
  odd.primary = true;
  odd.status = "Active";
  odd.role = "Owner";

  const Case cases[] = {
      {"the 23-column layout", calendar_row_of(23, {{0, "cal-a"}, {1, "ws"}, {3, "user"}, {4, "user-1"}, {5, "Work"},
                                           {6, "Team"}, {7, "#112233"}, {8, "true"}, {10, "active"}, {11, "k11"},
                                           {13, "public"}, {14, "{}"}, {15, "owner"}, {16, "shared"}, {17, " 42 "},
                                           {20, "1"}, {21, "3"}, {22, "Ann"}}),
       full},
      {"a 19-column user calendar of an older layout",
       calendar_row_of(19, {{0, "cal-b"}, {3, "user"}, {5, "Old"}, {15, "reader"}, {16, "2"}, {17, "Zoe"}}), narrow},
      {"a row cut after the name", calendar_row_of(6, {{0, "cal-c"}, {5, "Short"}}), cut},
      {"texts kept as sent; the primary flag in any case and space, a status that is not \"active\"",
       calendar_row_of(23, {{0, " cal-d "}, {8, " YES "}, {10, "Active"}, {15, "Owner"}, {17, "12x"}, {21, "x"}}), odd},
      {"an empty row", {}, Calendar{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same_fields(decode_calendar(c.row), c.want);
  }
}

// Only a zero turns a switch off: " 0 " does so despite its spaces, while "no" leaves it on. At 19
// columns the zeros in 15, 16 and 18 are not read as switches.
TEST(CalendarDecode, ThePastEventSwitchesAreOnUnlessTheirLayoutsColumnReadsZero) {
  struct Case {
    const char* name;
    CalendarRow row;
    bool create;
    bool edit;
  };
  const Case cases[] = {
      {"the 23-column layout", calendar_row_of(23, {{18, " 0 "}, {19, "no"}}), false, true},
      {"the 20-column layout", calendar_row_of(20, {{18, "1"}, {19, "0"}}), true, false},
      {"the 17-column layout keeps them at 15 and 16", calendar_row_of(17, {{15, "0"}, {16, "0"}}), false, false},
      {"a layout without them", calendar_row_of(19, {{15, "0"}, {16, "0"}, {18, "0"}}), true, true},
      {"a short row", CalendarRow(7, "x"), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Calendar calendar = decode_calendar(c.row);
    EXPECT_EQ(calendar.past_create, c.create);
    EXPECT_EQ(calendar.past_edit, c.edit);
  }
}

TEST(CalendarDecode, AnOwnedCalendarRowReadsBackAsTheUsersOwn) {
  const Calendar c = decode_calendar(owned_calendar_row("cal-x", "Export", "#00ff00"));
  EXPECT_EQ(c.id, "cal-x");
  EXPECT_EQ(c.name, "Export");
  EXPECT_EQ(c.colour, "#00ff00");
  EXPECT_EQ(c.role, "owner");
  EXPECT_FALSE(c.shared);
}

// Columns 2, 9 and 12 have no field, and " YES " and "+7" are not the plain spellings, so the
// fields alone could not rebuild these rows.
TEST(CalendarRowOf, ACalendarReadFromARowGivesThatRowBackColumnForColumn) {
  const CalendarRow rows[] = {
      calendar_row_of(23, {{0, "cal-a"}, {2, "unnamed"}, {8, " YES "}, {9, "c9"}, {12, "c12"}, {15, "owner"},
                           {17, "+7"}, {18, "1"}, {20, "true"}, {21, "3"}, {22, "Ann"}}),
      calendar_row_of(19, {{0, "cal-b"}, {3, "user"}, {15, "reader"}, {16, "2"}, {17, "Zoe"}}),
      calendar_row_of(17, {{0, "cal-c"}, {15, "0"}, {16, "1"}}),
      calendar_row_of(6, {{0, "cal-d"}, {5, "Short"}}),
      {},
  };
  for (const CalendarRow& row : rows) {
    SCOPED_TRACE(row.size());
    EXPECT_EQ(calendar_row(decode_calendar(row)), row);
  }
}

TEST(CalendarRowOf, AChangedFieldIsWrittenAndTheUnnamedColumnsStay) {
  Calendar renamed = decode_calendar(calendar_row_of(23, {{0, "cal-a"}, {2, "unnamed"}, {5, "Old"}, {8, "yes"},
                                                          {9, "c9"}, {15, "owner"}}));
  renamed.name = "New";
  const CalendarRow row = calendar_row(renamed);
  EXPECT_EQ(row[5], "New");
  EXPECT_EQ(row[2], "unnamed");
  EXPECT_EQ(row[8], "yes") << "a field that still reads the same keeps its text";
  EXPECT_EQ(row[9], "c9");
  expect_same_fields(decode_calendar(row), renamed);

  // A narrower layout keeps its tail elsewhere: the row is written in the wide one.
  Calendar widened = decode_calendar(calendar_row_of(19, {{0, "cal-b"}, {3, "user"}, {15, "reader"}, {17, "Zoe"}}));
  // Any change makes the 19-column row be written anew at full width. "Zoe" then has to move from
  // column 17 to 22, which decoding the new row confirms.
  widened.colour = "#010203";
  const CalendarRow wide = calendar_row(widened);
  EXPECT_EQ(wide.size(), kCalendarRowColumns);
  expect_same_fields(decode_calendar(wide), widened);
}

// No row lies behind these calendars, so every column is written from the fields. The negative
// number and the switch turned off must survive that too.
TEST(CalendarRowOf, ACalendarMadeOfItsFieldsReadsBackTheSame) {
  Calendar own = full_calendar();
  own.sync_number = -4;
  own.past_edit = false;
  Calendar shared;
  shared.id = "cal-y";
  shared.role = "reader";
  shared.sharing_label = "shared";
  for (const Calendar& c : {own, shared, Calendar{}}) {
    SCOPED_TRACE(c.id);
    expect_same_fields(decode_calendar(calendar_row(c)), c);
  }
}

TEST(SyncDescriptors, ANumericColumn17AddsTheRowsDetails) {
  auto row = [](std::string id, std::string c17) {
    // 18 columns are the fewest that hold column 17.
    CalendarRow r(18);
    r[0] = std::move(id);
    r[11] = "c11";
    r[15] = "owner";
    r[16] = "c16";
    r[17] = std::move(c17);
    return r;
  };
  // Only "-12" is a whole number, so only "a" gets its role and columns 16, 11 and 17; "+" and
  // "12x" leave the bare id. The blank id and the empty row are dropped, so five rows give three.
  const auto out = sync_calendar_descriptors({row(" a ", "-12"), row("b", "+"), row("c", "12x"), row("  ", "1"), {}});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], (Texts{"a", "owner", "c16", "c11", "-12"}));
  EXPECT_EQ(out[1], Texts{"b"});
  EXPECT_EQ(out[2], Texts{"c"});
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
