/*
 * Checks two edits made directly on an event's text row, reading the result back through
 * decode_event. The edits must respect the row's length, because stored rows can be shorter than
 * full ones.
 */
#include "core/horlane/event_row_edits.h"

#include <gtest/gtest.h>

#include "core/horlane/event.h"

namespace qim_app_shared::core::horlane {
namespace {

TEST(EventRowEdits, SavedRemindersRaiseTheVersionAndClearTheFlagOfRowsLongEnough) {
  struct Case {
    const char* name;
    std::size_t columns;
    std::string version;
    std::string want_version;
    bool flag_kept;  // the row holds the flag column
  };
  const Case cases[] = {
      {"a full row", 36, "7", "8", true},
      {"a stored row of 32 columns has no flag", 32, "7", "8", false},
      {"a malformed version counts as 0", 36, "v7", "1", true},
      {"a row too short for a version", 20, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventRow row(c.columns);
    row[0] = "ev";
    // The guards keep the setup inside the row. A row of 20 columns has no version at 23, so the
    // edit must leave it alone and not grow it.
    if (c.columns > 23) row[23] = c.version;
    if (c.columns > 32) row[32] = "1";
    mark_event_reminders_saved(row);
    EXPECT_EQ(row.size(), c.columns);
    const Event e = decode_event(row);
    EXPECT_EQ(e.version, c.want_version);
    EXPECT_FALSE(e.reminders_flag);
    if (c.flag_kept) EXPECT_EQ(row[32], "0");
  }
}

TEST(EventRowEdits, ACancelledRowNamesOnlyTheEventAndItsStatus) {
  const Event e = decode_event(cancelled_event_row("ev-9"));
  Event want;
  want.id = "ev-9";
  want.status = "cancelled";
  EXPECT_EQ(e, want);
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
