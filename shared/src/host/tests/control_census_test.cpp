// Every control a user can tap does something they can see, signed in, out,
// or while their new account is being set up. For each page the shell shows, the app menu, and each dialog a
// control of those opens, the census finds every widget under which the pointer turns into a
// hand, taps it through the controller's pointer path (move, press and
// release at its centre) and looks for an effect: another page, an overlay
// opened or closed, the drawer moved, a window command posted, a local
// setting changed, a request sent to the services, or a different picture of
// the window. Controls that
// may do nothing are listed with their reason in control_census_quiet.h.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/horlane/client_state.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "host/host.h"
#include "host/tests/control_census_quiet.h"
#include "host/tests/page_census.h"
#include "local_settings/settings_store.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/local_services/local_services.h"
#include "ui_common/host_command.h"
#include "vantrel_app/events/runtime_event_channel.h"
#include "vantrel_app/events/runtime_event_proxy.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/visual_scene.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_icon/icon_source.h"
#include "vantrel_overlay/window/window_overlays.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelInputButton/vantrel_input_button.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::host::testing {
namespace {

namespace ks = core::kd_sockets;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using ui_common::HostCommandKind;
using ui_common::PageKind;
using vc::WidgetId;
using namespace std::chrono_literals;

// What a tap can be seen to have done.
struct Observed {
  PageKind page = PageKind::Login;
  std::vector<std::uint64_t> overlays;
  bool drawer = false;
  std::uint8_t drawer_mode = 0;
  local_settings::LocalSettings settings;
  std::size_t requests = 0;
  std::uint64_t picture = 0;
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001b3ull; }
std::uint64_t mix_float(std::uint64_t h, float v) {
  return mix(h, std::uint64_t(std::llround(std::isfinite(v) ? v * 1000.0f : 0.0f)));
}
std::uint64_t mix_text(std::uint64_t h, const std::string& s) {
  for (unsigned char ch : s) h = mix(h, ch);
  return h;
}

class ControlCensus : public PageCensus {
 protected:
  ControlCensus() { tolerate_running_tasks = true; }
  std::uint64_t picture() {
    vc::controller_clear_hover(*controller);
    vc::controller_clear_press(*controller);
    vc::controller_ensure_layout(*controller);
    const vc::VisualScene& scene = vc::controller_build_scene(*controller);
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const auto& batch : scene.batches) {
      h = mix_float(mix_float(h, batch.origin_ndc[0]), batch.origin_ndc[1]);
      h = mix_float(h, batch.opacity);
      if (batch.rounded_rects) {
        for (const auto& box : *batch.rounded_rects) {
          for (float v : {box.rect.x, box.rect.y, box.rect.width, box.rect.height}) h = mix_float(h, v);
          for (float v : box.fill) h = mix_float(h, v);
          for (float v : box.border) h = mix_float(h, v);
        }
      }
      if (batch.text_runs) {
        for (const auto& text : *batch.text_runs) h = mix(mix_text(h, text.text), text.colour);
      }
      if (batch.images) h = mix(h, batch.images->size());
    }
    return h;
  }

  std::size_t request_count() {
    return services->calendar->server().requests().size() + services->notifications->server().requests().size() +
           services->google->server().requests().size() + server().requests().size();
  }

  Observed observe() {
    Observed o;
    {
      auto shell = host->shell_state()->lock();
      o.page = shell->current_page;
      o.drawer = shell->drawer.present;
      o.drawer_mode = shell->drawer_mode;
    }
    for (const auto& entry : overlays.handle().runtime->entries) o.overlays.push_back(entry.id);
    o.settings = local_settings::load_local_settings();
    o.requests = request_count();
    o.picture = picture();
    return o;
  }

  // Taps at `p` as a pointer would; true when an effect followed.
  bool tap(vc::Point p, const Observed& before, std::string& effect) {
    window_command_posted();  // forget the earlier ones
    tap_at(p);
    const bool window_command = window_command_posted();
    settle();
    const Observed after = observe();
    // A command the host takes counts only by what it then does: one it
    // dropped would leave everything as it was.
    if (window_command) effect = "a window command";
    else if (after.page != before.page) effect = "another page";
    else if (after.overlays != before.overlays) effect = "an overlay";
    else if (after.drawer != before.drawer || after.drawer_mode != before.drawer_mode) effect = "the drawer";
    else if (!(after.settings == before.settings)) effect = "a setting";
    else if (after.requests != before.requests) effect = "a request";
    else if (after.picture != before.picture) effect = "the picture";
    return !effect.empty();
  }

  /// Taps this before each control: the menu button, to walk the app menu.
  std::optional<vc::Point> m_menu_button;
  /// When set, the local settings each tap starts from: a tap that chose a
  /// theme or a language is undone before the next.
  std::optional<local_settings::LocalSettings> m_settings;

  static bool quiet(std::string_view page, const std::string& control) {
    for (const auto& q : kQuietControls) {
      if (!q.control.empty() && q.page == page && control.rfind(q.control, 0) == 0) return true;
    }
    return false;
  }

  // The page as each tap finds it: no dialog, the settings as they were,
  // and the app menu open when the census walks the menu.
  void prepare(const PageCase& pc) {
    if (m_settings && !(local_settings::load_local_settings() == *m_settings)) {
      // A new language or theme restyles every widget: the window builds
      // its views afresh, and so does the census.
      ASSERT_TRUE(local_settings::update_local_settings(*m_settings).has_value());
      close_overlays();
      controller = vc::controller_new(controller->viewport);
      host->build_views(*controller, &overlays);
      settle();
    }
    reset_to(pc.page);
    if (m_menu_button) {
      tap_at(*m_menu_button);
      settle();
    }
  }

  /// Where the top bar's menu button of the current page sits.
  std::optional<vc::Point> menu_button() {
    for (vc::Point p : controls(page_roots())) {
      const auto target = vc::controller_topmost_target(*controller, p);
      if (target && describe(*target) == "VantrelButton icon menu") return p;
    }
    return std::nullopt;
  }

  // Taps every control of the page; how many it found.
  std::size_t census_page(const PageCase& pc, std::vector<std::string>& dead) {
    prepare(pc);
    const std::size_t count = controls(page_roots()).size();
    for (std::size_t i = 0; i < count; ++i) {
      prepare(pc);
      const auto points = controls(page_roots());
      if (i >= points.size()) break;
      const auto target = vc::controller_topmost_target(*controller, points[i]);
      const std::string name = target ? describe(*target) : "?";
      const Observed before = observe();
      std::string effect;
      const bool acted = tap(points[i], before, effect);
      // TAVIK_CENSUS_LOG=1 prints each control with what it did.
      if (std::getenv("TAVIK_CENSUS_LOG")) std::fprintf(stderr, "%s: %s -> %s\n", pc.name, name.c_str(), effect.c_str());
      if (!acted && !quiet(pc.name, name)) dead.push_back(std::string(pc.name) + ": " + name);
      // A dialog it opened: the same for each of the dialog's controls.
      const bool opened = observe().overlays.size() > before.overlays.size();
      if (opened) census_dialog(pc, points[i], name, dead);
    }
    return count;
  }

  void census_dialog(const PageCase& pc, vc::Point opener, const std::string& opener_name,
                     std::vector<std::string>& dead) {
    const std::size_t count = controls(top_overlay()).size();
    for (std::size_t j = 0; j < count; ++j) {
      prepare(pc);
      Observed before = observe();
      std::string ignored;
      tap(opener, before, ignored);
      const auto points = controls(top_overlay());
      if (j >= points.size()) break;
      const auto target = vc::controller_topmost_target(*controller, points[j]);
      const std::string name = opener_name + " > " + (target ? describe(*target) : "?");
      before = observe();
      std::string effect;
      const bool acted = tap(points[j], before, effect);
      if (!acted && !quiet(pc.name, name)) dead.push_back(std::string(pc.name) + ": " + name);
    }
  }

  // The census of one page, from that page.
  void census_from(const PageCase& pc, std::vector<std::string>& dead) {
    SCOPED_TRACE(pc.name);
    reset_to(pc.page);
    ASSERT_EQ(page(), pc.page);
    EXPECT_GT(census_page(pc, dead), 0u) << "no control found";
  }

  static void expect_none_dead(const std::vector<std::string>& dead) {
    std::string list;
    for (const auto& d : dead) list += "\n  " + d;
    EXPECT_TRUE(dead.empty()) << dead.size() << " controls did nothing:" << list;
  }
};

TEST_F(ControlCensus, EveryTappableControlOfEveryPageAndItsDialogsDoesSomething) {
  ASSERT_EQ(page(), PageKind::CalendarMonth) << "the demo account is signed in";
  std::vector<std::string> dead;
  for (const auto& pc : kCensusPages) census_from(pc, dead);
  expect_none_dead(dead);
}

// Signed out: the sign-in and create-account pages, and the app menu their
// menu button opens (language, theme, sign-in and the three documents).
TEST_F(ControlCensus, EveryTappableControlASignedOutUserSeesDoesSomething) {
  signed_out = true;
  m_settings = local_settings::load_local_settings();
  std::vector<std::string> dead;
  for (const auto& pc : kSignedOutPages) census_from(pc, dead);

  const PageCase menu{PageKind::Login, "sign-in app menu"};
  reset_to(menu.page);
  m_menu_button = menu_button();
  ASSERT_TRUE(m_menu_button) << "the sign-in page has a menu button";
  prepare(menu);
  {
    auto shell = host->shell_state()->lock();
    ASSERT_TRUE(shell->drawer.present) << "the menu button opens the app menu";
  }
  std::vector<std::string> entries;
  for (vc::Point p : controls(page_roots())) {
    if (const auto target = vc::controller_topmost_target(*controller, p)) entries.push_back(describe(*target));
  }
  std::string listed;
  for (const auto& e : entries) listed += "\n  " + e;
  EXPECT_GE(entries.size(), 6u) << "language, theme, sign-in and the three documents:" << listed;
  census_page(menu, dead);

  expect_none_dead(dead);
}

// An account being set up: the verify page, while the account waits for
// its code, and the onboarding page, while it waits for its owner's name.
// Each tap starts from the account signed in afresh in that state, so a tap
// that verified, named or signed it out leaves the next one as it found it.
TEST_F(ControlCensus, EveryTappableControlOfAnAccountBeingSetUpDoesSomething) {
  m_settings = local_settings::load_local_settings();
  std::vector<std::string> dead;
  for (const auto& [pc, state] : kSetUpPages) {
    setting_up = state;
    census_from(pc, dead);
  }
  expect_none_dead(dead);
}

}  // namespace
}  // namespace qim_app_shared::host::testing
