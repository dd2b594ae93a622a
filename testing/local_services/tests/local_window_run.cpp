#include "testing/local_services/tests/local_window_run.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "local_settings/settings_record.h"
#include "local_settings/settings_store.h"
#include "vantrel_app/native/file_secure_storage.h"

namespace tavik::testing {

namespace fs = std::filesystem;

namespace {

// Changes the settings sealed under the data and state folders a run is
// given by `change`, keeping the rest of them.
bool change_stored_settings(const fs::path& data, const fs::path& state,
                            const std::function<void(qim_app_shared::local_settings::LocalSettings&)>& change) {
  namespace ls = qim_app_shared::local_settings;
  // The storage finds its folders as the program does, through the
  // environment; the test's own values come back afterwards.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  bool written = false;
  {
    qim::vantrel_app::native::FileSecureStorage storage;
    ls::LocalSettings settings;
    if (auto bytes = storage.read(ls::kLocalSettingsKey); bytes && *bytes) {
      if (auto stored = ls::read_settings_record(**bytes)) settings = *stored;
    }
    change(settings);
    written = storage.write(ls::kLocalSettingsKey, ls::write_settings_record(settings)).has_value();
  }
  for (const auto& [name, value] : saved) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  return written;
}

}  // namespace

bool store_zoom_lock(const fs::path& data, const fs::path& state, bool locked) {
  return change_stored_settings(data, state, [&](auto& settings) { settings.calendar_zoom_enabled = locked; });
}

bool store_language(const fs::path& data, const fs::path& state, qim_app_shared::languages::Language language) {
  return change_stored_settings(data, state, [&](auto& settings) { settings.language = language; });
}

bool store_auto_manage_reminders(const fs::path& data, const fs::path& state, bool on) {
  return change_stored_settings(data, state, [&](auto& settings) { settings.auto_manage_reminders = on; });
}

bool store_theme(const fs::path& data, const fs::path& state, qim_app_shared::local_settings::ThemeChoice theme) {
  return change_stored_settings(data, state, [&](auto& settings) { settings.theme = theme; });
}

std::string start_virtual_display(pid_t& server) {
  int number[2];
  if (::pipe(number) != 0) return {};
  server = ::fork();
  if (server == 0) {
    ::close(number[0]);
    const std::string fd = std::to_string(number[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(number[1]);
  std::string digits;
  char c = 0;
  while (::read(number[0], &c, 1) == 1 && c != '\n') digits += c;
  ::close(number[0]);
  return digits.empty() ? std::string() : ":" + digits;
}

void LocalServicesWindowRun::SetUp() {
  if (!fs::exists(fs::path(TAVIK_BINARY_DIR) / "app" / "tavikcal")) GTEST_SKIP() << "the application is not built here";
  // A fresh folder each time: one named after the process id alone could be
  // a folder left by a killed run whose process id came round again, state
  // and running services included.
  std::string folder = (fs::temp_directory_path() / "local-window-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr) << "no temporary folder";
  dir = folder;
  // A display of its own: windows of tests running beside it would cover
  // the pixels it reads and take the clicks it sends.
  const std::string name = start_virtual_display(xvfb);
  ASSERT_FALSE(name.empty()) << "Xvfb did not start";
  ::setenv("DISPLAY", name.c_str(), 1);
  display = std::make_unique<DisplayPixels>();
  ASSERT_TRUE(display->open());
}

void LocalServicesWindowRun::TearDown() {
  // What the display showed when the run failed, before the window goes.
  if (HasFailure() && display) screenshot(failure_name());
  // And what it said, in words: the screenshot stays on the machine that ran
  // it, the log travels with the report.
  // (Read from the home folder: a window the case started itself is gone
  // by now, and every window writes its texts there.)
  if (HasFailure()) {
    std::string said;
    std::ifstream in(home() / "shown");
    for (std::string line; std::getline(in, line);) said += "  " + line.substr(0, 120) + "\n";
    std::fprintf(stderr, "The last frame's texts, as the run failed:\n%s", said.empty() ? "  (none)\n" : said.c_str());
  }
  if (app.group > 0) {
    EXPECT_TRUE(app.stop()) << "the command did not end with the application";
  }
  display.reset();
  if (xvfb > 0) {
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

bool LocalServicesWindowRun::find_window(const LocalAppRun& run) {
  // Start-up on a loaded machine (services, fonts, llvmpipe) can be slow.
  if (!wait_until([&] { return !(window = run.window()).empty(); }, 90s)) return false;
  // The window's place, once the server tells all of it: a window just
  // mapped, or gone again, gives an empty answer.
  std::map<std::string, int> geometry;
  const auto read_geometry = [&] {
    geometry.clear();
    const std::string shell = run_command("xdotool getwindowgeometry --shell " + window + " 2>/dev/null");
    std::istringstream lines(shell);
    for (std::string line; std::getline(lines, line);) {
      const auto equals = line.find('=');
      const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
      if (value.empty() || value.find_first_not_of("-0123456789") != std::string::npos) continue;
      geometry[line.substr(0, equals)] = std::stoi(value);
    }
    return geometry.count("X") && geometry.count("Y") && geometry["WIDTH"] > 0 && geometry["HEIGHT"] > 0;
  };
  if (!wait_until(read_geometry, 30s)) return false;
  left = geometry["X"];
  top = geometry["Y"];
  width = geometry["WIDTH"];
  height = geometry["HEIGHT"];
  display->watch(left, top, width, height);
  return true;
}

std::vector<std::pair<int, int>> LocalServicesWindowRun::form_boxes(std::size_t at_least,
                                                                  std::chrono::milliseconds limit) const {
  // A form's boxes (text fields and buttons), found by their borders on a
  // line right of any centred label and left of a password field's eye.
  return form_boxes_at(width / 2 + 150, 60, at_least, limit);
}

std::vector<std::pair<int, int>> LocalServicesWindowRun::form_boxes_at(int probe_x, int spread, std::size_t at_least,
                                                                     std::chrono::milliseconds limit) const {
  std::vector<std::pair<int, int>> boxes;  // top and bottom border rows
  // A border is a one-pixel line darker than what lies two rows above and
  // below, across the box: a line of text is not dark at three points of one row.
  const auto sum = [](const Rgb& p) { return int(p.r) + int(p.g) + int(p.b); };
  const auto border_at = [&](int dy) {
    for (const int x : {probe_x - spread, probe_x, probe_x + spread}) {
      const int here = sum(pixel(x, dy));
      if (!(here + 12 < sum(pixel(x, dy - 2)) && here + 12 < sum(pixel(x, dy + 2)))) return false;
    }
    return true;
  };
  const auto find_boxes = [&] {
    std::vector<int> borders;
    bool inside = false;
    for (int dy = 150; dy < height - 40; ++dy) {
      const bool line = border_at(dy);
      if (line && !inside) borders.push_back(dy);
      inside = line;
    }
    // A line of text across the probe reads as borders too: a box is two
    // borders a field's or a button's height apart.
    boxes.clear();
    for (std::size_t i = 0; i + 1 < borders.size();) {
      const int tall = borders[i + 1] - borders[i];
      if (tall >= 24 && tall <= 70) {
        boxes.emplace_back(borders[i], borders[i + 1]);
        i += 2;
      } else {
        ++i;
      }
    }
    return boxes.size() >= at_least;
  };
  wait_until(find_boxes, limit);
  return boxes;
}

bool LocalServicesWindowRun::sign_in(const std::string& email, const std::string& password, Landing landing) {
  const int centre = width / 2;
  const int band_y = 103;
  // The sign-in form: e-mail, password, Sign In, then the Google and Create
  // Account buttons ("Forgot Password?" is a link without a box). The form's
  // first frame, and then the sign-in and the month's first load through the
  // loopback services, can each take long on a loaded machine.
  const auto boxes = form_boxes(5, 60s);
  if (boxes.size() < 5) {
    ADD_FAILURE() << "no sign-in form: " << boxes.size() << " boxes";
    return false;
  }
  // Read once the form is drawn: before its first frame the spot is black.
  const Rgb sign_in_ground = pixel(20, band_y);
  const auto middle = [](const std::pair<int, int>& box) { return (box.first + box.second) / 2; };
  // Each field is typed until it shows the whole text, a password as one star a letter.
  if (!type_into_field(centre, middle(boxes[0]), email, email)) {
    ADD_FAILURE() << "the e-mail field does not show " << email << " after typing it three times";
    return false;
  }
  if (!type_into_field(centre, middle(boxes[1]), password, std::string(password.size(), '*'))) {
    ADD_FAILURE() << "the password field does not show " << password.size() << " stars after typing three times";
    return false;
  }
  click(centre, middle(boxes[2]));

  // The month page: its weekday band replaces the sign-in page's ground.
  const Rgb band{0xE6, 0xEE, 0xFB};
  if (!wait_until([&] { return !pixel(20, band_y).near(sign_in_ground, 4); }, 60s)) {
    ADD_FAILURE() << "still the sign-in page";
    return false;
  }
  if (landing == Landing::Dimmed) return true;
  // Frames between the two pages (a loading month) may come first on a busy
  // machine; the survey may dim the month as it comes.
  const auto month = [&] { return pixel(20, band_y).near(band, 24); };
  if (wait_until([&] { return month() || survey_shown(); }, 60s) && close_feature_survey() &&
      wait_until(month, 60s)) {
    return true;
  }
  const Rgb later = pixel(20, band_y);
  ADD_FAILURE() << "no weekday band: " << later.r << "," << later.g << "," << later.b;
  return false;
}

namespace {

// Runs `sql` on the services' database beside their writer (the database
// logs ahead of writing), handing each row's statement to `row`.
void read_journal(const fs::path& path, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db);
}

std::string column_text(sqlite3_stmt* stmt, int column) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

}  // namespace

std::vector<HttpRequestRecord> LocalServicesWindowRun::journaled_requests() const {
  std::vector<HttpRequestRecord> out;
  read_journal(dir / "state" / "tavik-local-services" / "state.sqlite",
               "SELECT method, target, body FROM request_journal ORDER BY seq", [&](sqlite3_stmt* stmt) {
                 HttpRequestRecord request;
                 request.method = column_text(stmt, 0);
                 request.target = column_text(stmt, 1);
                 request.path = request.target.substr(0, request.target.find('?'));
                 request.body = column_text(stmt, 2);
                 out.push_back(std::move(request));
               });
  return out;
}

std::string LocalServicesWindowRun::services_value(const std::string& key) const {
  std::string value;
  const std::string sql = "SELECT value FROM local_values WHERE key = '" + key + "'";
  read_journal(dir / "state" / "tavik-local-services" / "state.sqlite", sql.c_str(),
               [&](sqlite3_stmt* stmt) { value = column_text(stmt, 0); });
  return value;
}

std::vector<LocalServicesWindowRun::JournaledCall> LocalServicesWindowRun::journaled_calls() const {
  std::vector<JournaledCall> out;
  read_journal(dir / "state" / "tavik-local-services" / "state.sqlite",
               "SELECT at_ms, body FROM request_journal ORDER BY seq", [&](sqlite3_stmt* stmt) {
                 if (auto envelope = FakeEnvelope::from_json(column_text(stmt, 1))) {
                   out.push_back({sqlite3_column_int64(stmt, 0), std::move(*envelope)});
                 }
               });
  return out;
}

std::string LocalServicesWindowRun::failure_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string("failed-") + info->test_suite_name() + "." + info->name() : "failed";
}

void LocalServicesWindowRun::screenshot(const std::string& name) const { save_screenshot(*display, name); }

void LocalServicesWindowRun::save_screenshot(const DisplayPixels& pixels, const std::string& name) {
  // Read from the display itself: no image tool needs to be installed.
  if (!pixels.save_png(screenshots_folder() / (name + ".png"))) {
    std::fprintf(stderr, "screenshot %s not saved\n", name.c_str());
  }
}

FrameCounts LocalServicesWindowRun::idle_frames(const LocalAppRun& run, std::chrono::seconds span) const {
  // The day and week pages move their now marker on each minute of the
  // wall clock: a page that repaints then is not busy. The span is therefore
  // measured between two minute boundaries, after the frames of the last one.
  // The rest that starts it counts towards it: it was watched frame by frame.
  constexpr auto kRest = 2s;
  const auto rest_of_span = std::max<std::chrono::seconds>(span - kRest, 0s);
  FrameCounts last;
  for (int attempt = 0;; ++attempt) {
    if (!run.wait_idle(kRest, 60s)) return {};
    last = run.frames();
    const auto into_minute = std::chrono::system_clock::now().time_since_epoch() % 1min;
    if (into_minute + rest_of_span + 1s <= 1min || attempt == 3) break;
    std::this_thread::sleep_for(1min - into_minute + 500ms);
  }
  std::this_thread::sleep_for(rest_of_span);
  const FrameCounts after = run.frames();
  return {after.host - last.host, after.drawn - last.drawn};
}

std::string LocalServicesWindowRun::open_primary_ics_export() {
  // The "More options" button of the drawer's first calendar.
  constexpr int kPrimaryMenuY = 142;
  if (!click_until(796, 63, [&] { return shows("Your calendars"); }, 4)) return "the calendar drawer did not open";
  driven->wait_idle();
  if (!click_until(701, kPrimaryMenuY, [&] { return shows("Export as .ics"); })) return "no menu of the calendar";
  driven->wait_idle();
  click(613, kPrimaryMenuY + 125);
  if (!wait_until([&] { return shows("Through (inclusive)"); }, 30s)) return "no export dialog";
  driven->wait_idle();
  return {};
}

}  // namespace tavik::testing
