#include "core/horlane/calendar.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane {
namespace {

CalendarRow calendar_row_of(std::size_t columns, std::initializer_list<std::pair<std::size_t, std::string>> cells) {
  CalendarRow row(columns);
  for (const auto& [i, text] : cells) row[i] = text;
  return row;
}

TEST(CalendarDecode, ReadsEachFieldOfTheLayoutsTheServiceSends) {
  struct Case {
    const char* name;
    CalendarRow row;
    Calendar want;
  };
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

  Calendar narrow;
  narrow.id = "cal-b";
  narrow.kind = "user";
  narrow.name = "Old";
  narrow.role = "reader";
  narrow.sharing_label = "2";
  narrow.sharing_count = 2;  // a user calendar of this layout counts column 16
  narrow.shared = true;
  narrow.owner_name = "Zoe";

  Calendar cut;
  cut.id = "cal-c";
  cut.name = "Short";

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
    EXPECT_EQ(decode_calendar(c.row), c.want);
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

TEST(SyncDescriptors, ANumericColumn17AddsTheRowsDetails) {
  auto row = [](std::string id, std::string c17) {
    CalendarRow r(18);
    r[0] = std::move(id);
    r[11] = "c11";
    r[15] = "owner";
    r[16] = "c16";
    r[17] = std::move(c17);
    return r;
  };
  const auto out = sync_calendar_descriptors({row(" a ", "-12"), row("b", "+"), row("c", "12x"), row("  ", "1"), {}});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], (Texts{"a", "owner", "c16", "c11", "-12"}));
  EXPECT_EQ(out[1], Texts{"b"});
  EXPECT_EQ(out[2], Texts{"c"});
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
