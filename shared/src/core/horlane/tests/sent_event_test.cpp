#include "core/horlane/sent_event.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane {
namespace {

// A saved event as the services answer it: texts in columns the typed event
// does not read, and a start written otherwise than the event writes it.
EventRow answered_row() {
  EventRow row(kEventRowColumns);
  row[0] = "ev-9";
  row[1] = "cal-1";
  row[3] = "owner text";
  row[5] = "default";
  row[9] = "+1714546800000";
  row[23] = "7";
  row[27] = "2024-05-01T08:00:00Z";
  row[32] = "1";
  return row;
}

TEST(SentEvent, GivesTheRowBackAsSentBesideItsEvent) {
  const SentEvent sent(answered_row());
  EXPECT_EQ(sent.row(), answered_row());
  EXPECT_EQ(sent.event(), decode_event(answered_row()));
  EXPECT_EQ(sent.event().start_ms, 1714546800000);
  EXPECT_NE(encode_event(sent.event()), answered_row()) << "the fixture must hold what the event cannot give back";
}

TEST(SentEvent, AnEventMadeHereReadsAsItself) {
  const Event made{.id = "ev-1", .calendar_id = "cal-1", .kind = "default", .title = "Standup", .version = "3"};
  EXPECT_EQ(SentEvent::from_event(made).event(), made);
}

TEST(SentEvent, SavedRemindersChangeTheRowAndTheEventAlike) {
  SentEvent sent(answered_row());
  sent.mark_reminders_saved();
  EXPECT_EQ(sent.event().version, "8");
  EXPECT_FALSE(sent.event().reminders_flag);
  EXPECT_EQ(sent.event(), decode_event(sent.row()));
  EXPECT_EQ(sent.row()[27], "2024-05-01T08:00:00Z");
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
