#include <gtest/gtest.h>

#include <stop_token>
#include <string>

#include "calendar_ics/ics_reader.h"

namespace qim_app_shared::calendar_ics {
namespace {

// A file of `events` timed events, a series among them.
std::string calendar_of(int events) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n";
  for (int i = 0; i < events; ++i) {
    const std::string day = std::to_string(10 + i % 18);
    text += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "@example.org\r\nDTSTART;TZID=Europe/Berlin:202603" + day +
            "T090000\r\nDTEND;TZID=Europe/Berlin:202603" + day + "T100000\r\n" +
            (i == 0 ? "RRULE:FREQ=WEEKLY;COUNT=3\r\n" : "") + "SUMMARY:Event " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

// The reading the import dialog's Cancel stops gives up at its next event,
// with nothing of the file; one never asked to stop reads the file whole.
TEST(IcsReadStop, AReadingAskedToStopGivesUpWithoutTheFile) {
  const std::string file = calendar_of(50);
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stop asked" : "no stop");
    std::stop_source source;
    if (stop) source.request_stop();
    const auto read = read_ics(file, "UTC", source.get_token());
    if (stop) {
      ASSERT_FALSE(read) << "read " << read->events.size() << " events after the stop";
      EXPECT_EQ(read.error().kind, IcsRefusal::Kind::Stopped);
    } else {
      ASSERT_TRUE(read) << read.error().detail;
      EXPECT_EQ(read->events.size(), 50u);
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::calendar_ics
