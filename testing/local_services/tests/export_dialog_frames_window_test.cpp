// What the window costs while the desktop's save dialog of "Export as .ics"
// is open over it, in the real window of `./scripts/run --local`: the page
// behind waits, and its busy mark is all that moves, so the window runs few
// host frames and draws no faster than that mark's own pace. The dialog
// stands in as a script that stays open until the test removes its hold
// file. Offsets are from the window's top-left corner at its opening size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/local_services/tests/local_window_run.h"
#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;
using qim::vantrel_widgets::SpinnerStyle;
using qim::vantrel_widgets::vantrel_spinner::VantrelSpinner;

class ExportDialogFramesWindowRun : public LocalServicesWindowRun {
 protected:
  void SetUp() override {
    LocalServicesWindowRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exported = dir / "exported.ics";
    opened = dir / "dialog-open";
    hold = dir / "dialog-hold";
    std::ofstream(hold) << "held\n";
    // Open until `hold` is gone, then it names `exported`.
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "bin" / "zenity") << "#!/bin/sh\ntouch '" << opened.string() << "'\nwhile [ -e '"
                                          << hold.string() << "' ]; do sleep 0.05; done\necho '"
                                          << exported.string() << "'\n";
    fs::permissions(dir / "bin" / "zenity", fs::perms::owner_all);
    app.env.emplace_back("PATH", (dir / "bin").string() + ":" + std::getenv("PATH"));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove(hold, ignored);  // lets a stand-in still open end with the run
    LocalServicesWindowRun::TearDown();
  }

  fs::path exported, opened, hold;
};

TEST_F(ExportDialogFramesWindowRun, AnOpenSaveDialogLeavesThePageBehindItNearlyIdle) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  driven->wait_idle();

  const std::string failed = open_primary_ics_export();
  ASSERT_EQ(failed, "");
  click(481, 596);
  ASSERT_TRUE(wait_until([&] { return fs::exists(opened); }, 30s)) << "the save dialog did not open";

  // The frames of a span the dialog is open through: it closes only after.
  constexpr auto kSpan = 6s;
  const FrameCounts before = driven->frames();
  const PresentCounts presents_before = driven->presents();
  std::this_thread::sleep_for(kSpan);
  const FrameCounts after = driven->frames();
  const PresentCounts presents_after = driven->presents();
  fs::remove(hold);
  const bool saved = wait_until([&] { return fs::exists(exported) && shows("Success"); }, 60s);
  screenshot("export-dialog-frames-saved");
  ASSERT_TRUE(saved) << "the export did not finish (see screenshots/export-dialog-frames-saved.png)";

  // The progress spinner's own pace: one frame for each of its redraws, and
  // none between them.
  const double seconds = std::chrono::duration<double>(kSpan).count();
  const double spinner_pace = 1s / std::chrono::duration<double>(VantrelSpinner::redraw_interval(SpinnerStyle{}.period));
  const long long host = after.host - before.host, drawn = after.drawn - before.drawn;
  EXPECT_LE(host, 2 * seconds) << "host frames while the dialog was open";
  EXPECT_LE(drawn, spinner_pace * seconds * 1.1) << "frames drawn while the dialog was open";
  // Each drawn frame carries the busy mark, not the window.
  const long long presented = presents_after.presented_pixels - presents_before.presented_pixels;
  const long long window_pixels = presents_after.window_pixels - presents_before.window_pixels;
  EXPECT_LE(presented * 50, window_pixels) << presented << " of " << window_pixels << " window pixels presented";
}

}  // namespace
}  // namespace tavik::testing
