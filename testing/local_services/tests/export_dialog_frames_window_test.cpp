// What the window costs while the desktop's save dialog of "Export as .ics"
// is open over it, in the real window of `./scripts/run --local`: the page
// behind waits, and its busy mark is all that moves, so the window runs few
// host frames, draws at the mark's slow pace behind a dialog, and presents
// the mark's pixels alone. The dialog stands in as a script that stays open
// until the test removes its hold file. Offsets are from the window's
// top-left corner at its opening size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/process_cpu.h"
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

  // The span the dialog stays open for its frames to be counted:
  // EXPORT_DIALOG_SPAN_SECONDS when set (the bench's ten), else six.
  static std::chrono::milliseconds dialog_span() {
    const char* set = std::getenv("EXPORT_DIALOG_SPAN_SECONDS");
    const int seconds = set ? std::atoi(set) : 0;
    return std::chrono::seconds(seconds > 0 && seconds <= 120 ? seconds : 6);
  }
  // Reads the frame file a few milliseconds after `seen`, far oftener than
  // the window presents behind the dialog: the pixels each present carried
  // since `seen` (window_pixels tells how many presents there were), and
  // `seen` moves on; none when nothing was presented.
  std::optional<long long> next_presents(PresentCounts& seen) const {
    std::this_thread::sleep_for(2ms);
    const PresentCounts now = driven->presents();
    if (now.window_pixels <= seen.window_pixels) return std::nullopt;
    const long long presents = std::max((now.window_pixels - seen.window_pixels) / ((long long)width * height), 1ll);
    const long long pixels = (now.presented_pixels - seen.presented_pixels) / presents;
    seen = now;
    return pixels;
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

  // Each present behind the dialog carries the spinner's ring, no more: its
  // square with a few pixels round it for the smoothed edges.
  const long long ring = std::lround(SpinnerStyle{}.size) + 8;
  // The export dialog fades out over the window as the save dialog opens;
  // the window waits once three presents in a row carried no more than a ring.
  PresentCounts seen = driven->presents();
  for (auto [small, limit] = std::pair{0, std::chrono::steady_clock::now() + 30s}; small < 3;) {
    ASSERT_LT(std::chrono::steady_clock::now(), limit)
        << "the window behind the save dialog did not settle to the spinner's steps";
    if (const auto pixels = next_presents(seen)) small = *pixels <= ring * ring ? small + 1 : 0;
  }

  // The frames of a span the dialog is open through: it closes only after.
  const auto span = dialog_span();
  const pid_t app_pid = group_members(driven->group, "tavikcal").at(0);
  const FrameCounts before = driven->frames();
  const PresentCounts presents_before = driven->presents();
  const long long ticks_before = cpu_ticks(app_pid);
  long long widest = 0;  // the most pixels one present carried
  seen = presents_before;
  for (const auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end;) {
    if (const auto pixels = next_presents(seen)) widest = std::max(widest, *pixels);
  }
  const FrameCounts after = driven->frames();
  const long long ticks = cpu_ticks(app_pid) - ticks_before;
  fs::remove(hold);
  const bool saved = wait_until([&] { return fs::exists(exported) && shows("Success"); }, 60s);
  screenshot("export-dialog-frames-saved");
  ASSERT_TRUE(saved) << "the export did not finish (see screenshots/export-dialog-frames-saved.png)";

  // What the CPU did is for bench/export_dialog_cpu.sh to read, not judged here.
  const double seconds = std::chrono::duration<double>(span).count();
  RecordProperty("cpu_ticks_per_second", std::to_string(double(ticks) / seconds));
  RecordProperty("frames_per_second", std::to_string(double(after.drawn - before.drawn) / seconds));
  RecordProperty("widest_present", std::to_string(widest));

  // The progress spinner's own slow pace behind the dialog: one frame for
  // each of its steps, and none between them.
  const double spinner_pace =
      1s / std::chrono::duration<double>(VantrelSpinner::waiting_redraw_interval(SpinnerStyle{}.period));
  const long long host = after.host - before.host, drawn = after.drawn - before.drawn;
  EXPECT_LE(spinner_pace, 15.0);
  EXPECT_LE(host, 2 * seconds) << "host frames while the dialog was open";
  EXPECT_LE(drawn, spinner_pace * seconds * 1.1) << "frames drawn while the dialog was open";
  EXPECT_GT(drawn, 0) << "the spinner stood still behind the dialog";
  EXPECT_LE(widest, ring * ring) << "the widest present behind the dialog";
}

}  // namespace
}  // namespace tavik::testing
