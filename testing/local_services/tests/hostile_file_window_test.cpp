// A calendar file made to hurt its reader, given to the program as the
// desktop gives a file: a million components nested in one another. The
// window tells why it cannot be read, and goes on answering.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

class HostileFileWindowRun : public LocalServicesWindowRun {};

TEST_F(HostileFileWindowRun, AFileNestedAMillionDeepIsToldAsSuchAndTheWindowGoesOn) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(app.stop());

  const fs::path file = dir / "deep.ics";
  {
    std::ofstream out(file, std::ios::binary);
    out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\nBEGIN:VEVENT\r\nUID:deep\r\n"
           "DTSTART:20260105T100000Z\r\nSUMMARY:Deep\r\n";
    for (int i = 0; i < 1'000'000; ++i) out << "BEGIN:X-A\r\n";
    for (int i = 0; i < 1'000'000; ++i) out << "END:X-A\r\n";
    out << "END:VEVENT\r\nEND:VCALENDAR\r\n";
  }
  app.args = {file.string()};
  start();
  ASSERT_TRUE(find_window(app)) << "no window after the restart";
  const std::string told = "This file nests calendar components too deeply to be read.";
  const bool shown_why = wait_until([&] { return shows(told); }, 120s);
  screenshot("hostile-file-deep");
  ASSERT_TRUE(shown_why) << "the window does not say why the file cannot be read";
  ASSERT_FALSE(group_members(app.group, "tavikcal").empty()) << "the program ended";

  // Still answering: the message closes and the month is there again.
  driven->wait_idle();
  run_command("xdotool key Escape");
  const bool closed = wait_until([&] { return !shows(told) && shows("Month"); }, 30s);
  screenshot("hostile-file-deep-closed");
  EXPECT_TRUE(closed) << "the window did not close the message (see screenshots/hostile-file-deep-closed.png)";
}

}  // namespace
}  // namespace tavik::testing
