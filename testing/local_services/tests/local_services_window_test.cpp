// `./scripts/run --local` as a new user meets it: the application opens on
// the sign-in page on a virtual display, the credentials the command
// printed are typed in, the month page follows, and the drawer leads to the
// user's own profile. Driven from outside with
// xdotool, seen through the display's pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/local_window_run.h"
#include "vantrel_app/native/base64url.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(LocalServicesWindowRun, ThePrintedDemoAccountSignsInAndTheMonthPageShowsTheSeededEvents) {
  start();
  ASSERT_TRUE(printed.count("demo e-mail") && printed.count("demo password"));
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  std::map<std::string, int> geometry{{"X", left}, {"Y", top}, {"WIDTH", width}, {"HEIGHT", height}};
  const auto at = [&](int dy) { return top + dy; };
  const int band_y = at(103);
  const Rgb band{0xE6, 0xEE, 0xFB};
  const auto click = [&](int sx, int sy) { LocalServicesWindowRun::click(sx - left, sy - top); };

  // The seeded events fill the day cells without any input: the page's load
  // starts from its own deadline, then chips in the calendars' colours appear.
  const int grid_top = at(121), grid_bottom = at(911);
  const std::map<std::string, Rgb> colours = {{"Personal", {0x42, 0x85, 0xF4}},
                                             {"Work", {0x0B, 0x80, 0x43}},
                                             {"Family", {0xF4, 0x51, 0x1E}},
                                             {"Team", {0x8E, 0x24, 0xAA}}};
  std::set<std::string> calendars_seen;
  int cells_with_events = 0;
  const auto look = [&] {
    calendars_seen.clear();
    cells_with_events = 0;
    const int row_height = (grid_bottom - grid_top) / 6;
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 7; ++column) {
        const int x = geometry["X"] + width * (2 * column + 1) / 14;
        bool chip = false;
        for (int y = grid_top + row * row_height + 22; y < grid_top + (row + 1) * row_height - 4; y += 3) {
          const Rgb p = display->at(x, y);
          for (const auto& [name, colour] : colours) {
            if (p.near(colour, 20)) {
              chip = true;
              calendars_seen.insert(name);
            }
          }
        }
        cells_with_events += chip;
      }
    }
    return cells_with_events >= 35 && calendars_seen.size() == colours.size();
  };
  EXPECT_TRUE(wait_until(look, 30s)) << cells_with_events << " of 42 day cells show events, "
                                     << calendars_seen.size() << " calendars";
  screenshot("local-services-month");

  // The PDF export's first press after sign-in opens its form, not "Tick at
  // least one calendar": the page's load has given the store its calendars.
  // Open, the scrim dims the weekday band and the form is white from its date
  // fields down to its buttons (the short message would leave both dimmed).
  const auto white = [&](int dx, int dy) {
    const Rgb p = display->at(geometry["X"] + dx, geometry["Y"] + dy);
    return p.r > 240 && p.g > 240 && p.b > 240;
  };
  const auto band_dimmed = [&] { return !display->at(geometry["X"] + 20, band_y).near(band, 24); };
  click(geometry["X"] + 749, geometry["Y"] + 942);
  EXPECT_TRUE(wait_until([&] { return band_dimmed() && white(300, 340) && white(300, 652); }, 60s))
      << "the export button did not open its form";
  // "Export PDF" asks where to save in the system's save dialog; the file
  // typed there receives the month's PDF and "Success" names it.
  const fs::path pdf = dir / "month-export.pdf";
  click(geometry["X"] + 414, geometry["Y"] + 667);  // Export PDF, in a row of its own under the other two
  std::string save_window;
  const std::string widest_save_window =
      "for w in $(xdotool search --onlyvisible --pid \"$(pgrep -g " + std::to_string(app.group) +
      " -x zenity | head -1)\" 2>/dev/null); do echo \"$(xdotool getwindowgeometry $w | sed -n "
      "'s/.*Geometry: \\([0-9]*\\)x.*/\\1/p') $w\"; done | sort -n | tail -1 | cut -d' ' -f2";
  EXPECT_TRUE(wait_until([&] { return !(save_window = run_command(widest_save_window)).empty(); }, 30s))
      << "no save dialog";
  if (!save_window.empty()) {
    // Without a window manager the dialog only gets the keyboard when given it.
    run_command("xdotool windowfocus --sync " + save_window);
    run_command("xdotool key --window " + save_window + " ctrl+a");
    run_command("xdotool type --window " + save_window + " --delay 10 '" + pdf.string() + "'");
    run_command("xdotool key --window " + save_window + " Return");
  }
  const auto pdf_written = [&] {
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    return in.read(head.data(), 5) && head == "%PDF-" && fs::file_size(pdf) > 1000;
  };
  EXPECT_TRUE(wait_until(pdf_written, 60s)) << "no PDF at " << pdf;
  if (pdf_written()) {
    const std::string pages = run_command("pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'");
    EXPECT_GE(std::atoi(pages.c_str()), 1) << pages;
  }
  // "Success" over the form, then the form itself.
  for (const auto& [x, y] : {std::pair{482, 516}, std::pair{334, 620}}) {
    driven->wait_idle();  // the dialog is shown and still
    click(geometry["X"] + x, geometry["Y"] + y);
  }
  EXPECT_TRUE(wait_until([&] { return !band_dimmed(); }, 60s)) << "the export dialogs did not close";

  // The drawer's header shows the demo user's picture; the profile button on
  // its corner opens "My Profile" with the picture over the banner. Offsets
  // are from the window's top-left corner at its opening size.
  const Rgb picture{0xE0, 0x69, 0x34}, banner{0x36, 0x67, 0x8F};
  // The menu button opens the drawer; the header's picture arrives once the
  // realtime connection is up. A click that a busy first frame swallowed is
  // repeated (inside an open drawer the spot is empty padding).
  const auto header_picture = [&] { return display->at(left + 170, top + 124).near(picture, 24); };
  for (int attempt = 0; attempt < 4 && !header_picture(); ++attempt) {
    click(left + 31, top + 63);
    wait_until(header_picture, 15s);
  }
  EXPECT_TRUE(header_picture()) << "the drawer header shows no picture";
  const auto profile_shown = [&] {
    return display->at(left + 65, top + 160).near(picture, 24) && display->at(left + 510, top + 144).near(banner, 30);
  };
  // The drawer may still be sliding in: a click that lands early is repeated.
  for (int attempt = 0; attempt < 3 && !profile_shown(); ++attempt) {
    click(left + 203, top + 153);
    wait_until(profile_shown, 15s);
  }
  screenshot("local-services-profile");
  EXPECT_TRUE(profile_shown()) << "no profile page (see screenshots/local-services-profile.png)";

  // The sign-in reached the services and is in their database.
  ASSERT_TRUE(app.stop());
  LocalServicesOptions options;
  options.database = (dir / "state" / "tavik-local-services" / "state.sqlite").string();
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  std::map<std::string, int> operations;
  for (const auto& entry : services->journal->entries()) {
    const auto envelope = FakeEnvelope::from_json(entry.request.body);
    if (envelope) ++operations[envelope->req];
  }
  EXPECT_EQ(operations["EAAPI_Login"], 1);
  EXPECT_EQ(operations["HOAPI_Auth_ExchangeIdentitySession"], 1);
  EXPECT_EQ(operations["HAPI_RegisterHorlaneSyncClient"], 1);
  EXPECT_GE(operations["API_ProfileAll"], 1);
}


// Of the month page's 42 day cells, how many show event chips in the demo
// calendars' colours.
int month_cells_with_events(const DisplayPixels& display, int left, int top, int width) {
  const int grid_top = top + 121, grid_bottom = top + 911, row_height = (grid_bottom - grid_top) / 6;
  const Rgb colours[] = {{0x42, 0x85, 0xF4}, {0x0B, 0x80, 0x43}, {0xF4, 0x51, 0x1E}, {0x8E, 0x24, 0xAA}};
  int cells = 0;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column) {
      const int x = left + width * (2 * column + 1) / 14;
      bool chip = false;
      for (int y = grid_top + row * row_height + 22; y < grid_top + (row + 1) * row_height - 4 && !chip; y += 3) {
        const Rgb p = display.at(x, y);
        for (const auto& colour : colours) chip = chip || p.near(colour, 20);
      }
      cells += chip;
    }
  }
  return cells;
}

// An event saved through the editor, with the application killed with
// SIGKILL right after Save: the services hold it once, and the restarted
// application (its change confirmed again at sign-in) shows the month filled.
TEST_F(LocalServicesWindowRun, AnEventSavedBeforeTheApplicationWasKilledIsThereOnceAfterARestart) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(wait_until([&] { return month_cells_with_events(*display, left, top, width) >= 35; }, 45s))
      << "no month page with events";

  // A long press on an empty spot low in a day cell selects the day; its
  // "New" opens "Add Event".
  const int grid_top = 121, row_height = (911 - 121) / 6, column_width = width / 7;
  const auto empty_at = [&](int dx, int dy) {
    const Rgb p = pixel(dx, dy);
    return p.r > 235 && p.g > 235 && p.b > 235;
  };
  std::optional<std::pair<int, int>> cell;  // row and column
  for (int r = 5; r >= 0 && !cell; --r) {
    for (int c = 6; c >= 0 && !cell; --c) {
      const int cx = c * column_width + column_width / 2, cy = grid_top + (r + 1) * row_height - 12;
      if (empty_at(cx, cy) && empty_at(cx, cy - 10) && empty_at(cx - 20, cy) && empty_at(cx + 20, cy)) cell = std::pair{r, c};
    }
  }
  ASSERT_TRUE(cell) << "no day cell with room for a press";
  const auto [row, column] = *cell;
  const int press_x = column * column_width + column_width / 2, press_y = grid_top + (row + 1) * row_height - 12;
  const int new_x = column * column_width + 24, new_y = grid_top + row * row_height + 27;  // over the cell's top
  EXPECT_TRUE(select_day(press_x, press_y, new_x, new_y)) << "the long press showed no New";
  click(new_x, new_y);
  // "Add Event" dims the weekday band and has settled once the window is still.
  const Rgb band{0xE6, 0xEE, 0xFB};
  wait_until([&] { return !pixel(20, 103).near(band, 24); }, 30s);
  app.wait_idle();
  click(400, 408);  // the title field of the dialog's Details page
  const std::string title = "Saved before the kill";
  run_command("xdotool type --delay 10 '" + title + "'");
  screenshot("local-services-add-event");
  click(604, 740);  // Save
  // Killed once the services stored the create, whether or not its answer
  // has reached the application.
  const auto create_stored = [&] {
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_CreateEvent" && envelope->p3.size() > 14 && envelope->p3[1] == title) {
        return true;
      }
    }
    return false;
  };
  // (The stored requests are checked below.)
  wait_until(create_stored, 60s);
  for (pid_t pid : group_members(app.group, "tavikcal")) ::kill(pid, SIGKILL);
  ASSERT_TRUE(wait_until([&] { return ::waitpid(app.group, nullptr, WNOHANG) == app.group; }, 60s));
  app.group = -1;

  // Both again: the remembered session opens the month page, filled.
  start();
  ASSERT_TRUE(find_window(app)) << "no window after the restart";
  EXPECT_TRUE(wait_until([&] { return month_cells_with_events(*display, left, top, width) >= 35; }, 45s))
      << "the restarted month page stays empty";
  screenshot("local-services-restarted");

  // The services' stored requests: the create with the title, once.
  for (pid_t pid : group_members(app.group, "tavikcal")) ::kill(pid, SIGTERM);
  EXPECT_TRUE(wait_until([&] { return ::waitpid(app.group, nullptr, WNOHANG) == app.group; }, 60s));
  app.group = -1;
  LocalServicesOptions options;
  options.database = (dir / "state" / "tavik-local-services" / "state.sqlite").string();
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  std::set<std::string> created;  // request ids of creates with the title
  for (const auto& entry : services->journal->entries()) {
    auto envelope = FakeEnvelope::from_json(entry.request.body);
    if (envelope && envelope->req == "HAPI_CreateEvent" && envelope->p3.size() > 14 && envelope->p3[1] == title) {
      created.insert(envelope->p3[14]);
    }
  }
  EXPECT_EQ(created.size(), 1u);
}

class DamagedJournalWindowRun : public LocalServicesWindowRun {
 protected:
  // The titles of the event creates that reached the services, in the order they came.
  std::vector<std::string> creates() const {
    std::vector<std::string> sent;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_CreateEvent" && envelope->p3.size() > 14) sent.push_back(envelope->p3[1]);
    }
    return sent;
  }
  bool shows_text_with(const std::string& words) const {
    return shows_part(words);
  }
  bool page_dimmed() const { return !pixel(20, 103).near(kMonthWeekdayBand, 24); }
  // The sealed files of the signed-in account's waiting changes, oldest
  // first: each is named by its key, "tavikcal.horlane-mutation.v2.<user>.<place>",
  // in base64url.
  std::vector<fs::path> journal_changes() const {
    std::map<std::string, fs::path> by_key;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(home() / "data" / "qim" / "secure", ec)) {
      const auto key = qim::vantrel_app::native::base64url_decode(entry.path().filename().string());
      if (key && key->starts_with("tavikcal.horlane-mutation.v2.")) by_key[*key] = entry.path();
    }
    std::vector<fs::path> files;
    for (const auto& [key, file] : by_key) files.push_back(file);
    return files;
  }
};

// Three events saved while the services are stopped wait in the journal,
// each sealed on its own; one bit in the middle of the second one's file
// flips while the application is closed. At the next start the user is told
// once, in plain words, that one change could not be recovered and which
// event it was; the other two reach the services once each, in the order
// they were saved; the damaged file is kept aside, and a Save goes through.
TEST_F(DamagedJournalWindowRun, OneDamagedOfThreeOfflineChangesIsToldAndTheOthersReachTheServicesOnce) {
  const std::string lost = "1 calendar change whose result was not yet confirmed could not be recovered. Check the "
                           "calendar and make the change again if it is missing.";
  const std::string named = "Event concerned: Off B";
  const auto month_filled = [&] { return month_cells_with_events(*display, left, top, width) >= 35; };
  const auto told = [&] { return shows(lost + "\\n" + named) || (shows(lost) && shows(named)); };
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(wait_until(month_filled, 45s));
  ASSERT_TRUE(app.wait_idle()) << "the month kept loading";

  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return shows_text_with("Offline, last updated "); }, 60s))
      << "nothing says the month is offline";
  for (const char* title : {"Off A", "Off B", "Off C"}) {
    ASSERT_TRUE(save_new_event(title)) << "no Add Event opened";
    ASSERT_TRUE(wait_until([&] { return !page_dimmed() && shows_text_with(std::string("Not sent yet: ") + title); },
                           30s))
        << title << " was not taken";
  }
  ASSERT_TRUE(app.stop());
  const auto changes = journal_changes();
  ASSERT_EQ(changes.size(), 3u) << "the three changes are not sealed each on its own";
  {
    std::fstream file(changes[1], std::ios::in | std::ios::out | std::ios::binary);
    const auto middle = std::streamoff(fs::file_size(changes[1]) / 2);
    file.seekg(middle);
    const char byte = char(file.get() ^ 0x01);
    file.seekp(middle);
    file.put(byte);
  }

  start();
  ASSERT_TRUE(find_window(app)) << "no window after the restart";
  const bool was_told = wait_until(told, 90s);
  app.wait_idle();
  screenshot("damaged-journal-told");
  ASSERT_TRUE(was_told) << "the user was not told (see screenshots/damaged-journal-told.png)";
  EXPECT_TRUE(wait_until([&] { return creates().size() >= 2; }, 90s)) << "the other changes never reached the services";
  EXPECT_EQ(creates(), (std::vector<std::string>{"Off A", "Off C"})) << "not each once, in order";
  std::size_t kept = 0;
  for (const auto& entry : fs::directory_iterator(changes[1].parent_path())) {
    kept += entry.path().filename().string().starts_with(changes[1].filename().string() + ".damaged-");
  }
  EXPECT_EQ(kept, 1u) << "the damaged change was not kept";
  // Closed, the message does not come back, and a Save goes through.
  const bool closed = click_until(564, 547, [&] { return !told(); });  // its Close
  screenshot("damaged-journal-closed");
  ASSERT_TRUE(closed) << "the message did not close (see screenshots/damaged-journal-closed.png)";
  ASSERT_TRUE(wait_until(month_filled, 45s));
  ASSERT_TRUE(save_new_event("After the damage"));
  EXPECT_TRUE(wait_until([&] { return creates().size() == 3; }, 60s)) << "saving did not work again";
  EXPECT_FALSE(told());
  EXPECT_EQ(creates(), (std::vector<std::string>{"Off A", "Off C", "After the damage"}));
  EXPECT_TRUE(app.stop());
}

}  // namespace
}  // namespace tavik::testing
