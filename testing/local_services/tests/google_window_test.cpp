// A Google account connected in the real window of `./scripts/run --local`:
// the calendar drawer's "Add other calendar", the loopback Google's consent
// page visited by a stand-in browser, the chooser's first calendar, and then
// that calendar's weekly events in their month cells.

#include <curl/curl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

// What the application opens with xdg-open lands in a file; a thread of the
// test visits it and follows the redirect back to the application, as a
// browser would after the user's consent.
class StandInBrowser {
 public:
  explicit StandInBrowser(const fs::path& folder) : m_inbox(folder / "opened-address") {
    fs::create_directories(folder / "bin");
    const fs::path opener = folder / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << m_inbox.string() << ".part'\nmv '"
                          << m_inbox.string() << ".part' '" << m_inbox.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    m_thread = std::thread([this] {
      while (!m_stop) {
        std::ifstream in(m_inbox);
        std::string address;
        if (std::getline(in, address) && !address.empty()) {
          fs::remove(m_inbox);
          visit(address);
        }
        std::this_thread::sleep_for(200ms);
      }
    });
  }
  ~StandInBrowser() {
    m_stop = true;
    m_thread.join();
  }
  fs::path bin() const { return m_inbox.parent_path() / "bin"; }
  int visits() const { return m_visits; }

 private:
  void visit(const std::string& address) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 20000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    if (curl_easy_perform(curl) == CURLE_OK) ++m_visits;
    curl_easy_cleanup(curl);
  }

  fs::path m_inbox;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_visits{0};
  std::thread m_thread;
};

TEST_F(LocalServicesWindowRun, AConnectedGoogleCalendarsEventsShowInTheirMonthCells) {
  StandInBrowser browser(dir / "browser");
  app.env.emplace_back("PATH", browser.bin().string() + ":" + std::getenv("PATH"));
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The seeded month: no chip of the Google calendar's colour yet.
  const Rgb google{0x03, 0x9B, 0xE5};
  const int grid_top = 121, grid_bottom = 911;
  const auto google_cells = [&] {
    int cells = 0;
    const int row_height = (grid_bottom - grid_top) / 6;
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 7; ++column) {
        const int cx = width * (2 * column + 1) / 14;
        bool chip = false;
        for (int dy = grid_top + row * row_height + 22; dy < grid_top + (row + 1) * row_height - 4 && !chip; dy += 3) {
          chip = pixel(cx, dy).near(google, 16);
        }
        cells += chip;
      }
    }
    return cells;
  };
  EXPECT_EQ(google_cells(), 0);

  // The calendar drawer, its "Add other calendar" button, then "Google Calendar".
  const Rgb band{0xE6, 0xEE, 0xFB};
  const auto dimmed = [&] { return !pixel(20, 103).near(band, 24); };
  ASSERT_TRUE(click_until(796, 63, dimmed)) << "the calendar drawer did not open";
  std::this_thread::sleep_for(1s);  // the drawer slides in
  const auto connect_shown = [&] { return pixel(437, 546).r > 230 && pixel(300, 520).r > 230; };
  ASSERT_TRUE(click_until(553, 418, connect_shown)) << "no Add other calendar dialog";
  screenshot("google-connect");
  const auto chooser_shown = [&] { return pixel(213, 350).near(google, 24); };
  click(437, 546);
  const bool chosen = wait_until(chooser_shown, 30s);
  screenshot("google-chooser");
  ASSERT_TRUE(chosen) << "no calendar chooser (" << browser.visits() << " consent visits)";
  click(400, 350);  // the first calendar's name
  // The calendar drawer stays open over the month: its close button.
  EXPECT_TRUE(click_until(510, 29, [&] { return !dimmed(); })) << "the calendar drawer did not close";

  const bool shown = wait_until([&] { return google_cells() >= 4; }, 30s);
  screenshot("google-month");
  EXPECT_TRUE(shown) << google_cells() << " cells show the Google calendar (see screenshots/google-month.png)";
}

}  // namespace
}  // namespace tavik::testing
