// The screenshots the AppStream metainfo lists are taken from the running
// program, so the store listing shows the window as it is: each image the
// metainfo names is written under build/screenshots/store/, the size of the
// window, from the page it names (the demo account's month, its habits).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

// The images' file names, in the order the metainfo lists them.
std::vector<std::string> listed_images() {
  std::ifstream in(fs::path(TAVIK_SOURCE_DIR) / "packaging" / "cal.tavik.TavikCal.metainfo.xml.in");
  std::stringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  std::vector<std::string> names;
  const std::regex image(R"(<image[^>]*>https://[^<]*/([^/<]+\.png)</image>)");
  for (std::sregex_iterator it(xml.begin(), xml.end(), image), end; it != end; ++it) names.push_back((*it)[1]);
  return names;
}

// Width and height from a PNG's header.
std::pair<int, int> png_size(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {0, 0};
  const auto be = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  return {be(16), be(20)};
}

class StoreScreenshotsWindowRun : public LocalServicesWindowRun {
 protected:
  fs::path take(const std::string& name) const {
    const fs::path folder = screenshots_folder() / "store";
    fs::create_directories(folder);
    const fs::path file = folder / name;
    fs::remove(file);
    display->save_png(file, left, top, width, height);
    return file;
  }
};

TEST_F(StoreScreenshotsWindowRun, EachImageTheMetainfoListsIsTakenFromItsPage) {
  const auto names = listed_images();
  ASSERT_EQ(names, (std::vector<std::string>{"month.png", "wellbeing.png"})) << "the metainfo lists other images";

  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  // The demo seed fills the month: its timed chips ("09:30 Retro") show.
  const auto timed_chips = [&] {
    const std::regex chip(R"(^\d\d:\d\d .+)");
    int count = 0;
    for (const auto& text : shown()) count += std::regex_match(text, chip);
    return count;
  };
  ASSERT_TRUE(wait_until([&] { return timed_chips() >= 20; }, 60s)) << "the month's events did not load";
  ASSERT_TRUE(app.wait_idle());
  const fs::path month = take("month.png");

  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  ASSERT_TRUE(wait_until([&] { return pixel(kFirstHabitHeaderX, kFirstHabitHeaderY).near(kHabitHeader, 16); }, 60s)) << "the habits did not load";
  app.wait_idle(1s, 10s);  // the cards may animate for as long as they show
  const fs::path wellbeing = take("wellbeing.png");

  for (const fs::path& file : {month, wellbeing}) {
    EXPECT_EQ(png_size(file), std::make_pair(width, height)) << file;
  }
}

}  // namespace
}  // namespace tavik::testing
