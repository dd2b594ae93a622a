// The licences list of `./scripts/run --local` in a real window, reached as
// a signed-out user reaches it (drawer, "About", "Licences"): its rows are
// drawn, the wheel brings the last carried licence into view, and that last
// row is the one the search finds by name. Points are in the window's pixels
// at its opening size, as the other window runs take them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {


// Where the carried index is written at build time.
std::string last_carried_component() {
  namespace fs = std::filesystem;
  const fs::path index = fs::path(TAVIK_BINARY_DIR) / "modules" / "shared_src_shell_dialogs_about_licences" /
                         "generated" / "licence_index.json";
  std::ifstream in(index);
  if (!in) return {};
  const auto all = nlohmann::json::parse(in, nullptr, false);
  if (!all.is_array() || all.empty()) return {};
  const auto& last = all.back();
  return last.is_object() ? last.value("name", "") : last.at(0).get<std::string>();
}

// A line of text inside the list (one row of it): pixel rows with dark
// pixels, the first and the last.
struct Band {
  int top = 0, bottom = 0;
  std::vector<int> profile;  // dark pixels per column, to tell one text from another
};

class LicencesWindowRun : public LocalServicesWindowRun {
 protected:
  // The list's box inside its border, found on the open dialog.
  int list_left = 0, list_top = 0, list_width = 0, list_height = 0;

  // A border is a one-pixel line darker than what lies two pixels to either side.
  static int sum(const Rgb& p) { return p.r + p.g + p.b; }
  // The boxes (search field, then list) crossed by a vertical line between
  // the rows' names and their licences, then the list's ends along its top
  // border.
  bool find_list() {
    const int probe_x = width / 2;
    std::vector<int> borders;
    for (int dy = height / 8; dy < height - 2; ++dy) {
      const int here = sum(pixel(probe_x, dy));
      if (here + 12 < sum(pixel(probe_x, dy - 2)) && here + 12 < sum(pixel(probe_x, dy + 2)) &&
          (borders.empty() || dy > borders.back() + 1)) {
        borders.push_back(dy);
      }
    }
    int best = 0;
    for (std::size_t i = 0; i + 1 < borders.size(); ++i) {
      if (borders[i + 1] - borders[i] > best) {
        best = borders[i + 1] - borders[i];
        list_top = borders[i] + 3;
        list_height = best - 6;
      }
    }
    // Along the list's top border, from the probe to where the line stops
    // (its rounded corners end it a few pixels early).
    const int line = list_top - 3;
    const auto on_line = [&](int dx) {
      const int here = sum(pixel(dx, line));
      return here + 12 < sum(pixel(dx, line - 2)) && here + 12 < sum(pixel(dx, line + 2));
    };
    int left_edge = probe_x, right_edge = probe_x;
    while (left_edge > 1 && on_line(left_edge - 1)) --left_edge;
    while (right_edge < width - 2 && on_line(right_edge + 1)) ++right_edge;
    left_edge -= 4;
    right_edge += 4;
    list_left = left_edge + 8;
    list_width = right_edge - left_edge - 16;
    std::fprintf(stderr, "list at %d, %d, %d x %d\n", list_left, list_top, list_width, list_height);
    return best > height / 4 && on_line(probe_x) && right_edge > left_edge + width / 3;
  }
  std::vector<Rgb> list_pixels() const { return display->area(x(list_left), y(list_top), list_width, list_height); }
  static bool same(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Rgb& p, const Rgb& q) { return p.near(q, 0); });
  }
  // Waits until the list shows the same pixels on `looks` polls in a row (a
  // scroll or a search has been drawn). A wheel turn past the end holds the
  // list stretched for a moment: looks over a longer quiet span outlast it.
  bool list_settled(int looks = 2) const {
    std::vector<Rgb> last = list_pixels();
    int alike = 1;
    return wait_until(
        [&] {
          std::vector<Rgb> now = list_pixels();
          alike = same(now, last) ? alike + 1 : 1;
          last = std::move(now);
          return alike >= looks;
        },
        15s);
  }

  std::vector<Band> bands() const {
    const auto px = list_pixels();
    std::vector<Band> out;
    if (px.size() != std::size_t(list_width) * list_height) return out;
    const auto dark = [&](int col, int row) {
      const Rgb& p = px[std::size_t(row) * list_width + col];
      return p.r + p.g + p.b < 3 * 160;
    };
    bool inside = false;
    for (int row = 0; row < list_height; ++row) {
      bool any = false;
      for (int col = 0; col < list_width && !any; ++col) any = dark(col, row);
      if (any && !inside) out.push_back(Band{row, row, std::vector<int>(list_width, 0)});
      if (any) {
        out.back().bottom = row;
        for (int col = 0; col < list_width; ++col) out.back().profile[col] += dark(col, row);
      }
      inside = any;
    }
    return out;
  }

  // How far apart two lines of text are: 0 for the same text at the same x.
  static double distance(const Band& a, const Band& b) {
    double diff = 0, total = 0;
    for (std::size_t i = 0; i < a.profile.size(); ++i) {
      diff += std::abs(a.profile[i] - b.profile[i]);
      total += a.profile[i] + b.profile[i];
    }
    return total > 0 ? diff / total : 1.0;
  }
};

TEST_F(LicencesWindowRun, TheListDrawsItsRowsAndTheWheelReachesTheLastCarriedLicence) {
  const std::string last = last_carried_component();
  ASSERT_FALSE(last.empty()) << "no carried licence index in the build";
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  // The sign-in page's logo keeps drawing: the window is never idle, so each
  // step waits for what it shows instead.
  ASSERT_TRUE(wait_until([&] { return app.frames().host > 0; }, 90s)) << "no frame";

  // The drawer's pale panel on the left, the page dimmed grey beside it.
  const auto drawer_open = [&] {
    const Rgb panel = pixel(60, 700), page = pixel(600, 300);
    return panel.r > 240 && panel.g > 240 && panel.b > 240 && page.r < 235;
  };
  ASSERT_TRUE(click_until(31, 63, drawer_open, 4)) << "the drawer did not open";
  screenshot("licences-drawer");
  std::fprintf(stderr, "window %d x %d at %d, %d\n", width, height, left, top);
  // "About" at the foot of the signed-out drawer; its dialog is white where the page was dimmed.
  const auto white = [&](int dx, int dy) {
    const Rgb p = pixel(dx, dy);
    return p.r > 240 && p.g > 240 && p.b > 240;
  };
  const bool about = click_until(53, 503, [&] { return white(600, 450); });
  screenshot("licences-about");
  ASSERT_TRUE(about) << "no about dialog";
  // The licences dialog reaches down past the about dialog's foot.
  ASSERT_TRUE(click_until(452, 591, [&] { return white(width / 2, height * 72 / 100); })) << "no licences dialog";
  screenshot("licences-open");
  // Found twice alike: the first find may fall on the dialog's opening.
  int found_at = -1;
  ASSERT_TRUE(wait_until(
      [&] {
        const int was = found_at;
        found_at = find_list() ? list_top * 10000 + list_left : -1;
        return found_at >= 0 && found_at == was && list_settled();
      },
      60s))
      << "no list box in the dialog";
  screenshot("licences-listed");

  // Rows fill the list: a name and its licence per row, several rows.
  const auto first = bands();
  EXPECT_GE(first.size(), 5u) << "the list shows no rows";
  // The search field and the title above the list, which scrolled rows must not cover.
  const auto above_list = [&] { return display->area(x(list_left), y(list_top) - 100, list_width, 96); };
  const std::vector<Rgb> heading = above_list();

  // The wheel over the list until it stops moving.
  run_command("xdotool mousemove " + std::to_string(x(list_left + list_width / 2)) + " " +
              std::to_string(y(list_top + list_height / 2)));
  // Rows a few pixels off count as unmoved: a wheel turn past the end
  // stretches the list a little before it settles back.
  const auto rows_at = [](const std::vector<Band>& rows) {
    std::vector<int> tops;
    for (const Band& b : rows) tops.push_back(b.top);
    return tops;
  };
  const auto unmoved_rows = [](const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::abs(a[i] - b[i]) > 3) return false;
    }
    return true;
  };
  std::vector<int> before = rows_at(bands());
  // Two turns in a row without a change: one alone may be wheel steps the
  // window has not taken yet.
  bool moved = false, ended = false;
  int still = 0;
  for (int turn = 0; turn < 150 && !ended; ++turn) {
    run_command("xdotool click --repeat 8 --delay 15 5");
    list_settled(4);
    const std::vector<int> now = rows_at(bands());
    const bool unmoved = unmoved_rows(now, before);
    moved |= !unmoved;
    still = unmoved && moved ? still + 1 : 0;
    ended = still >= 2;
    before = now;
  }
  screenshot("licences-end");
  ASSERT_TRUE(moved) << "the wheel did not scroll the list";
  ASSERT_TRUE(ended) << "the list never came to its end";
  EXPECT_TRUE(same(above_list(), heading)) << "scrolled rows are drawn over the search field";
  const auto end = bands();
  ASSERT_GE(end.size(), 2u);
  // The last row is whole: its licence line ends above the list's bottom edge.
  EXPECT_LT(end.back().bottom, list_height - 4) << "the last row is cut by the list's edge";

  // The search finds the last component alone: its name, drawn at the top,
  // is the name of the last row the wheel brought into view.
  click(list_left + list_width / 2, list_top - 24);  // the search field above the list
  run_command("xdotool type --delay 20 '" + last + "'");
  ASSERT_TRUE(wait_until([&] { return bands().size() == 1 && list_settled(); }, 30s))
      << "the search for '" << last << "' should leave its one row";
  screenshot("licences-found");
  const auto found = bands();
  // A row is one line: its name on the left, its licence on the right.
  const Band& last_row = end.back();
  EXPECT_LT(distance(found[0], last_row), 0.15) << "the last row is not '" << last << "'";
  EXPECT_GT(distance(found[0], end[end.size() - 2]), distance(found[0], last_row)) << "the rows cannot be told apart";
}

}  // namespace
}  // namespace tavik::testing
