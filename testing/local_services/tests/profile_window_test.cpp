// The profile pages of `./scripts/run --local` in a real window: a picture
// chosen in the system's file dialog, cropped and uploaded, replaces the
// seeded one; a contact's row opens their profile with its banner; idle
// profile pages draw nothing; the editor's round arrow turns a picture
// turned on the ruler back, in the editor and in the upload; a contact
// without a picture shows initials; a peer's website is a link the browser
// opens.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "testing/local_services/demo_profile.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

class ProfileWindowRun : public LocalServicesWindowRun {
 protected:
  /// The picture editor at the window's opening size: the middle and top
  /// edge of its crop area and how far from the middle a point still lies
  /// on the picture; the rotation ruler's row and its point for a quarter
  /// turn; the round arrow, second of the toolbar's icons.
  static constexpr int kStageMiddleX = 413, kStageMiddleY = 380, kStageTop = 165, kStageReach = 150;
  static constexpr int kRulerY = 645, kRulerQuarterX = 557;
  static constexpr int kRoundArrowX = 80, kRoundArrowY = 224;
  /// The widest window of the program's file dialog, once it shows.
  std::string file_dialog() const {
    std::string found;
    const std::string widest =
        "for w in $(xdotool search --onlyvisible --pid \"$(pgrep -g " + std::to_string(app.group) +
        " -x zenity | head -1)\" 2>/dev/null); do echo \"$(xdotool getwindowgeometry $w | sed -n "
        "'s/.*Geometry: \\([0-9]*\\)x.*/\\1/p') $w\"; done | sort -n | tail -1 | cut -d' ' -f2";
    wait_until([&] { return !(found = run_command(widest)).empty(); }, 30s);
    return found;
  }
  bool zenity_running() const {
    return !run_command("pgrep -g " + std::to_string(app.group) + " -x zenity").empty();
  }
  /// Writes a `side` x `side` PNG blending from `top` down to `bottom`.
  fs::path picture_file(const std::string& name, int side, unsigned top, unsigned bottom) const {
    const fs::path file = dir / name;
    const std::string png = demo_png(side, side, top, bottom);
    EXPECT_FALSE(png.empty());
    std::ofstream(file, std::ios::binary) << png;
    return file;
  }
  /// On My Profile: the picture's edit icon opens the file dialog, where
  /// `file` is typed and chosen; the picture editor then opens with it.
  bool pick_picture(const fs::path& file) const {
    click(41, 193);
    const std::string picker = file_dialog();
    if (picker.empty()) return false;
    run_command("xdotool windowfocus --sync " + picker);
    run_command("xdotool key --window " + picker + " ctrl+l");
    run_command("xdotool type --window " + picker + " --delay 10 '" + file.string() + "'");
    // The first Return may only complete the typed path.
    for (int i = 0; i < 3 && zenity_running(); ++i) {
      run_command("xdotool key --window " + picker + " Return");
      wait_until([&] { return !zenity_running(); }, 3s);
    }
    return !zenity_running();
  }
};

TEST_F(ProfileWindowRun, AnUploadedPictureReplacesTheSeededOneAndAContactsPageShowsTheirBanner) {
  // A plain green square, large enough for the 800 x 800 crop.
  const fs::path fixture = dir / "fixture.png";
  {
    const std::string png = demo_png(900, 900, 0x2E8B57, 0x2E8B57);
    ASSERT_FALSE(png.empty());
    std::ofstream(fixture, std::ios::binary) << png;
  }
  const Rgb green{0x2E, 0x8B, 0x57}, seeded{0xE0, 0x69, 0x34}, banner{0x36, 0x67, 0x8F};

  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The drawer's header picture, then its profile button: "My Profile".
  const auto drawer_open = [&] { return pixel(170, 124).near(seeded, 24); };
  ASSERT_TRUE(click_until(31, 63, drawer_open, 4)) << "the drawer did not open";
  const auto profile_shown = [&] { return pixel(65, 160).near(seeded, 24) && pixel(510, 144).near(banner, 30); };
  ASSERT_TRUE(click_until(203, 153, profile_shown)) << "no profile page";
  const FrameCounts profile_idle = idle_frames(app);
  EXPECT_EQ(profile_idle.host, 0) << "an idle profile page runs no frames";
  EXPECT_EQ(profile_idle.drawn, 0) << "an idle profile page draws nothing";

  // The edit icon on the picture's lower edge opens the file dialog; the chosen file opens
  // the editor, whose "Upload" sends the crop.
  ASSERT_TRUE(pick_picture(fixture)) << "no file dialog, or it stayed open";
  const auto editor_shown = [&] { return pixel(400, 300).near(green, 30); };
  ASSERT_TRUE(wait_until(editor_shown, 20s)) << "the editor does not show the chosen picture";
  screenshot("profile-picture-editor");
  const auto uploaded = [&] { return pixel(65, 160).near(green, 30) && pixel(510, 144).near(banner, 30); };
  EXPECT_TRUE(click_until(702, 827, uploaded)) << "the seeded picture stayed (see screenshots/profile-picture-uploaded.png)";
  screenshot("profile-picture-uploaded");

  // Contacts: Robin's row opens Robin's profile, a violet dusk banner.
  ASSERT_TRUE(click_until(31, 63, [&] { return pixel(170, 124).near(green, 30); }, 4)) << "the drawer did not open";
  const auto robin_listed = [&] { return pixel(60, 230).near(Rgb{0x2E, 0x7D, 0x5B}, 40); };
  ASSERT_TRUE(click_until(174, 393, robin_listed)) << "no contacts page";
  const auto violet = [](const Rgb& p) { return p.r > p.g + 20 && p.b > p.g + 20; };
  const auto peer_shown = [&] { return violet(pixel(510, 120)) && violet(pixel(700, 130)); };
  const bool peer = click_until(246, 249, peer_shown);
  screenshot("peer-profile");
  ASSERT_TRUE(peer) << "no peer profile banner (see screenshots/peer-profile.png)";
  const FrameCounts peer_idle = idle_frames(app);
  EXPECT_EQ(peer_idle.host, 0) << "an idle peer profile page runs no frames";
  EXPECT_EQ(peer_idle.drawn, 0) << "an idle peer profile page draws nothing";
}

// The round arrow in the editor's toolbar is "Reset": a picture turned on
// the rotation ruler shows turned in the crop area, and the arrow turns it
// back there and in what "Upload" sends. The picture blends from green at
// its top to violet at its foot, so a turn shows as a blend across.
TEST_F(ProfileWindowRun, TheEditorsRoundArrowTurnsAPictureTurnedOnTheRulerBackAndTheUploadIsUpright) {
  const Rgb green{0x2E, 0x8B, 0x57}, seeded{0xE0, 0x69, 0x34}, banner{0x36, 0x67, 0x8F};
  const fs::path picture = picture_file("blend.png", 900, 0x2E8B57, 0x7B2CBF);
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(click_until(31, 63, [&] { return pixel(170, 124).near(seeded, 24); }, 4)) << "the drawer did not open";
  ASSERT_TRUE(click_until(203, 153, [&] { return pixel(65, 160).near(seeded, 24) && pixel(510, 144).near(banner, 30); }))
      << "no profile page";
  ASSERT_TRUE(pick_picture(picture)) << "no file dialog, or it stayed open";

  // Points of the crop area: near its top edge, and left and right of its middle.
  const auto top = [&] { return pixel(kStageMiddleX, kStageTop + 12); };
  const auto left = [&] { return pixel(kStageMiddleX - kStageReach, kStageMiddleY); };
  const auto right = [&] { return pixel(kStageMiddleX + kStageReach, kStageMiddleY); };
  const auto upright = [&] { return top().near(green, 30) && left().near(right(), 12); };
  const bool opened = wait_until(upright, 20s);
  screenshot("picture-editor-upright");
  ASSERT_TRUE(opened) << "the editor does not show the picture upright (see screenshots/picture-editor-upright.png)";

  // A press on the ruler right of its middle turns the picture a quarter:
  // the blend now runs across the crop area.
  ASSERT_TRUE(click_until(kRulerQuarterX, kRulerY, [&] { return !left().near(right(), 60); }))
      << "the ruler did not turn the picture";
  ASSERT_TRUE(driven->wait_idle());
  screenshot("picture-editor-turned");
  ASSERT_FALSE(top().near(green, 30)) << "the turned picture still shows its top edge on top";

  // The round arrow turns it back.
  const bool back = click_until(kRoundArrowX, kRoundArrowY, upright);
  screenshot("picture-editor-reset");
  ASSERT_TRUE(back) << "the round arrow left the picture turned (see screenshots/picture-editor-reset.png)";

  // What is uploaded is the upright picture: the page's frame shows green
  // at its top and the blend towards violet below.
  const auto uploaded = [&] {
    const Rgb high = pixel(82, 110), low = pixel(82, 200);
    return high.near(green, 40) && !low.near(green, 40) && low.r > high.r && low.b > high.b;
  };
  const bool sent = click_until(702, 827, uploaded);
  screenshot("picture-editor-uploaded");
  EXPECT_TRUE(sent) << "the uploaded picture is not upright (see screenshots/picture-editor-uploaded.png)";
}

TEST_F(ProfileWindowRun, AContactWithoutAPictureShowsInitialsAndAPeersWebsiteIsALinkTheBrowserOpens) {
  // The desktop's handler stand-in writes what it was given to a file.
  const fs::path bin = dir / "bin", opened = dir / "opened-address";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << opened.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  app.env.emplace_back("PATH", bin.string() + ":" + std::getenv("PATH"));
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // Contacts, then Robin's row: Robin's profile shows the website as a link.
  const Rgb seeded{0xE0, 0x69, 0x34};
  ASSERT_TRUE(click_until(31, 63, [&] { return pixel(170, 124).near(seeded, 24); }, 4)) << "the drawer did not open";
  const auto robin_listed = [&] { return pixel(60, 230).near(Rgb{0x2E, 0x7D, 0x5B}, 40); };
  ASSERT_TRUE(click_until(174, 393, robin_listed)) << "no contacts page";

  // Kai has no picture: the third row's frame shows his initials on a muted
  // ground, not a blank white square.
  ASSERT_TRUE(driven->wait_idle());
  screenshot("contacts-initials");
  const int frame_left = 28, frame_top = 400, side = 56;
  EXPECT_FALSE(pixel(frame_left + 4, frame_top + 4).near(Rgb{255, 255, 255}, 6))
      << "Kai's picture frame is blank white (see screenshots/contacts-initials.png)";
  int ink = 0;
  for (int yy = frame_top + 8; yy < frame_top + side - 8; ++yy) {
    for (int xx = frame_left + 8; xx < frame_left + side - 8; ++xx) {
      const Rgb p = pixel(xx, yy);
      if (p.r < 170 && p.g < 170 && p.b < 170) ++ink;
    }
  }
  EXPECT_GT(ink, 20) << "no initials in Kai's picture frame (see screenshots/contacts-initials.png)";

  const std::string address = "https://tavik.cal/robin";
  const bool peer = click_until(246, 249, [&] { return shows(address); });
  screenshot("peer-profile-website");
  ASSERT_TRUE(peer) << "Robin's website is not shown (see screenshots/peer-profile-website.png)";
  EXPECT_FALSE(shows("Website: " + address)) << "the website is plain text in the details";
  EXPECT_TRUE(shows("Website: ")) << "the link has no label";

  // The link's text is drawn in the accent blue; a click on it opens the browser.
  ASSERT_TRUE(driven->wait_idle());
  std::optional<std::pair<int, int>> link;
  for (int yy = 280; yy < 480 && !link; ++yy) {
    for (int xx = 20; xx < 500 && !link; ++xx) {
      const Rgb p = pixel(xx, yy);
      if (p.b > 150 && p.r < 110 && p.b > p.g + 40) link = std::pair{xx, yy};
    }
  }
  ASSERT_TRUE(link) << "no text in the link colour on the card";
  const auto read_opened = [&] {
    std::ifstream in(opened);
    std::string line;
    std::getline(in, line);
    return line;
  };
  click(link->first + 4, link->second);
  EXPECT_TRUE(wait_until([&] { return read_opened() == address; }, 15s))
      << "the browser was handed \"" << read_opened() << "\"";
}

}  // namespace
}  // namespace tavik::testing
