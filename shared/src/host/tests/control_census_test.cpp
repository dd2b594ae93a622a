// Every control a user can tap does something they can see, signed in, out,
// or while their new account is being set up. For each page the shell shows,
// the app menu over it, every dialog a control of those opens, and every
// dialog those open in turn, the census finds every widget under which the
// pointer turns into a hand, taps it through the controller's pointer path
// (move, press and release at its centre) and looks for an effect: another
// page, an overlay opened or closed, the drawer moved, a window command
// posted, a local setting changed, a request sent to the services, or a
// different picture of the window, where a new label on the tapped control
// alone does not count. Each of those is walked again scrolled to its end,
// for the controls below the fold. Controls that may do nothing are listed
// with their reason in control_census_quiet.h.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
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
#include "platform/events/runtime_event_channel.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/visual_scene.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_icon/icon_source.h"
#include "vantrel_app/accessibility/accessible_tree.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCalendarList/vantrel_calendar_list.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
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
  ui_common::DrawerContent drawer_mode = ui_common::DrawerContent::AppMenu;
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

  /// When set, the local settings each tap starts from: a tap that chose a
  /// theme or a language is undone before the next.
  std::optional<local_settings::LocalSettings> m_settings;

  static bool quiet(std::string_view page, const std::string& control) {
    for (const auto& q : kQuietControls) {
      if (!q.control.empty() && q.page == page && control.rfind(q.control, 0) == 0) return true;
    }
    return false;
  }

  // One step on the way from a page to what the census walks: a tap, or
  // every room of the page or of the topmost dialog scrolled to its end.
  struct Step {
    bool scroll = false;
    vc::Point at{};
    bool dialog = false;
  };
  // A page, the app menu over it, a dialog at any depth, or what scrolling
  // one of those to its end brings into view.
  struct Layer {
    std::string prefix;        // how the census names the way to it: "opener > "
    std::vector<Step> path;    // the steps that lead from the page to it
    bool dialog = false;       // its controls are the topmost dialog's
    bool fresh_only = false;   // only the controls its last step brought
    bool shared = false;       // a drawer and what it opens: the same over every page
    int depth = 0;
  };
  std::set<std::string> m_walked;
  std::set<WidgetId> m_before_last_step;
  /// Controls a screen reader could not tell a person about: no role or no name.
  std::vector<std::string> m_unnamed;

  // What assistive technology reads for the control under `p`: the node at
  // or above the widget hit, or the cell of it under the point where it
  // draws its own (a day, a tab, a chip). Empty when it reads a name.
  std::string unread_control(vc::Point p) {
    namespace a11y = qim::vantrel_app::accessibility;
    const auto target = vc::controller_topmost_target(*controller, p);
    const auto node_id = target ? a11y::accessible_at_or_above(*controller, *target) : std::nullopt;
    if (!node_id) return "no accessible object";
    vw::AccessibleNode node = a11y::accessible_node(*controller, *node_id);
    if (const auto cell = a11y::accessible_cell_at(*controller, *node_id, p)) {
      auto cells = a11y::accessible_cells_of(*controller, *node_id);
      node.role = cells[*cell].role;
      node.name = std::move(cells[*cell].name);
    }
    const std::string reader = std::string(vc::controller_widget(*controller, *node_id)->type_name());
    if (node.role == vw::AccessibleRole::None) return "no role on " + reader;
    if (node.name.find_first_not_of(" \t\n") == std::string::npos) return "no name on " + reader;
    return {};
  }

  // The page as each tap finds it: no dialog, the settings as they were.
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
  }

  std::vector<WidgetId> roots_of(bool dialog) { return dialog ? top_overlay() : page_roots(); }

  std::set<WidgetId> targets(const std::vector<vc::Point>& points) {
    std::set<WidgetId> out;
    for (vc::Point p : points) {
      if (const auto t = vc::controller_topmost_target(*controller, p)) out.insert(*t);
    }
    return out;
  }

  // Scrolls every room under `roots`, outer ones first, to the end away
  // from where it opened; true when any moved. The calendar's own list
  // pages through periods without end: it has no fold to look below.
  bool scroll_to_end(const std::vector<WidgetId>& roots) {
    vc::controller_ensure_layout(*controller);
    std::vector<WidgetId> ids;
    for (WidgetId root : roots) vc::controller_collect_subtree(*controller, root, ids);
    bool any = false;
    for (WidgetId id : ids) {
      if (!vc::controller_shown_chain(*controller, id) || !scrolls(*controller, id)) continue;
      if (vc::controller_widget_as<vw::vantrel_calendar_list::VantrelCalendarList>(*controller, id)) continue;
      for (float delta : {-0.5f, 0.5f}) {
        bool moved = false;
        for (int step = 0; step < 60 && vc::controller_scroll_widget(*controller, id, delta).moved; ++step) {
          vc::controller_ensure_layout(*controller);
          moved = true;
        }
        if (moved) {
          any = true;
          break;
        }
      }
    }
    settle();
    return any;
  }

  // The page with the layer the steps of `path` lead to; the controls on the
  // way before the last step are kept to tell what it brought.
  void reach(const PageCase& pc, const std::vector<Step>& path) {
    prepare(pc);
    for (std::size_t k = 0; k < path.size(); ++k) {
      const Step& step = path[k];
      if (k + 1 == path.size()) m_before_last_step = targets(controls(roots_of(step.dialog)));
      if (step.scroll) {
        scroll_to_end(roots_of(step.dialog));
      } else {
        tap_at(step.at);
        settle();
      }
    }
  }

  std::vector<vc::Point> layer_controls(const PageCase& pc, const Layer& layer) {
    reach(pc, layer.path);
    std::vector<vc::Point> out;
    for (vc::Point p : controls(roots_of(layer.dialog))) {
      const auto t = vc::controller_topmost_target(*controller, p);
      if (layer.fresh_only && t && m_before_last_step.count(*t)) continue;
      out.push_back(p);
    }
    return out;
  }

  // The texts a control carries: under the widget the pointer hits, or under
  // the nearest of its two nearest ancestors that carries any.
  static void text_of(vc::VantrelController& c, WidgetId id, std::string& out) {
    if (auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, id)) out += b->label + '\n';
    if (auto* l = vc::controller_widget_as<vw::vantrel_label::VantrelLabel>(c, id)) out += l->text + '\n';
    if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, id)) out += t->text + '\n';
  }
  // A container of more than a label and a caption is no longer the control.
  std::optional<WidgetId> labelled_control(WidgetId target) {
    std::optional<WidgetId> at = target;
    for (int up = 0; up < 3 && at; ++up) {
      const std::string texts = texts_under(*at);
      if (!texts.empty()) {
        if (std::count(texts.begin(), texts.end(), '\n') > 2) return std::nullopt;
        return at;
      }
      const auto* entry = vc::controller_entry(*controller, *at);
      at = entry ? entry->parent : std::nullopt;
    }
    return std::nullopt;
  }
  std::string texts_under(WidgetId id) {
    std::vector<WidgetId> below{id};
    vc::controller_collect_subtree(*controller, id, below);
    std::string out;
    for (WidgetId d : below) {
      if (vc::controller_shown_chain(*controller, d)) text_of(*controller, d, out);
    }
    return out;
  }
  // Everything else the window shows: which widgets, and the texts they carry.
  std::uint64_t rest_of_window(WidgetId control) {
    std::vector<WidgetId> mine{control};
    vc::controller_collect_subtree(*controller, control, mine);
    const std::set<WidgetId> skip(mine.begin(), mine.end());
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (WidgetId root : controller->roots) {
      std::vector<WidgetId> ids{root};
      vc::controller_collect_subtree(*controller, root, ids);
      for (WidgetId id : ids) {
        if (skip.count(id) || !vc::controller_shown_chain(*controller, id)) continue;
        std::string text;
        text_of(*controller, id, text);
        h = mix_text(mix(h, id), text);
      }
    }
    return h;
  }

  // Taps every control of a layer, then walks each dialog or app menu a tap
  // opened, and what scrolling the layer to its end brings.
  void census_layer(const PageCase& pc, const Layer& layer, std::vector<std::string>& dead) {
    const std::size_t count = layer_controls(pc, layer).size();
    for (std::size_t i = 0; i < count; ++i) {
      const auto points = layer_controls(pc, layer);
      if (i >= points.size()) break;
      const auto target = vc::controller_topmost_target(*controller, points[i]);
      const std::string name = layer.prefix + (target ? describe(*target) : "?");
      if (const std::string unread = unread_control(points[i]); !unread.empty())
        m_unnamed.push_back(std::string(pc.name) + ": " + name + " (" + unread + ")");
      const Observed before = observe();
      const auto& entries = overlays.handle().runtime->entries;
      const std::uint64_t top_before = entries.empty() ? 0 : entries.back().id;
      const std::optional<WidgetId> labelled = target ? labelled_control(*target) : std::nullopt;
      const std::string label_before = labelled ? texts_under(*labelled) : "";
      const std::uint64_t rest_before = labelled ? rest_of_window(*labelled) : 0;
      std::string effect;
      bool acted = tap(points[i], before, effect);
      // A new label on the control alone tells the user something happened
      // that did not.
      if (effect == "the picture" && labelled && vc::controller_entry(*controller, *labelled) &&
          texts_under(*labelled) != label_before && rest_of_window(*labelled) == rest_before) {
        std::string now = texts_under(*labelled);
        std::replace(now.begin(), now.end(), '\n', ' ');
        effect = "only its own label, now: " + now;
        acted = false;
      }
      // TAVIK_CENSUS_LOG=1 prints each control with what it did.
      if (std::getenv("TAVIK_CENSUS_LOG")) std::fprintf(stderr, "%s: %s -> %s\n", pc.name, name.c_str(), effect.c_str());
      if (!acted && !quiet(pc.name, name)) {
        dead.push_back(std::string(pc.name) + ": " + name + (effect.empty() ? "" : " (" + effect + ")"));
      }
      // A dialog's button may close its dialog and open the next one; one
      // that closes back to the dialog below opened nothing.
      const bool opened = !entries.empty() && entries.back().id != top_before &&
                          std::find(before.overlays.begin(), before.overlays.end(), entries.back().id) ==
                              before.overlays.end();
      const bool drawer = !opened && !before.drawer && host->shell_state()->lock()->drawer.present;
      if ((!opened && !drawer) || layer.depth >= kDeepest) continue;
      Layer next{name + " > ", layer.path, opened, drawer, layer.shared || drawer, layer.depth + 1};
      next.path.push_back(Step{false, points[i], layer.dialog});
      if (!m_walked.insert((next.shared ? "" : std::string(pc.name) + ": ") + next.prefix).second) continue;
      census_layer(pc, next, dead);
    }
    // Below the fold: what the layer shows once scrolled to its end.
    if (!layer.path.empty() && layer.path.back().scroll) return;
    reach(pc, layer.path);
    if (!scroll_to_end(roots_of(layer.dialog))) return;
    Layer below{layer.prefix, layer.path, layer.dialog, true, layer.shared, layer.depth};
    below.path.push_back(Step{true, {}, layer.dialog});
    census_layer(pc, below, dead);
  }
  /// Where the top bar's menu button of the current page sits.
  std::optional<vc::Point> menu_button() {
    for (vc::Point p : controls(page_roots())) {
      const auto target = vc::controller_topmost_target(*controller, p);
      if (target && describe(*target) == "VantrelButton icon menu") return p;
    }
    return std::nullopt;
  }

  /// Dialogs opened from dialogs, this many deep at most.
  static constexpr int kDeepest = 6;

  // The census of one page, from that page.
  void census_from(const PageCase& pc, std::vector<std::string>& dead) {
    SCOPED_TRACE(pc.name);
    reset_to(pc.page);
    ASSERT_EQ(page(), pc.page);
    EXPECT_GT(layer_controls(pc, Layer{}).size(), 0u) << "no control found";
    census_layer(pc, Layer{}, dead);
  }

  void expect_none_dead(const std::vector<std::string>& dead) {
    std::string list;
    for (const auto& d : dead) list += "\n  " + d;
    EXPECT_TRUE(dead.empty()) << dead.size() << " controls did nothing:" << list;
    std::string unread;
    for (const auto& u : m_unnamed) unread += "\n  " + u;
    EXPECT_TRUE(m_unnamed.empty()) << m_unnamed.size() << " controls a screen reader cannot name:" << unread;
  }
};

TEST_F(ControlCensus, EveryTappableControlOfEveryPageAndItsDialogsDoesSomething) {
  ASSERT_EQ(page(), PageKind::CalendarMonth) << "the demo account is signed in";
  // The app menu chooses languages and themes: each tap starts from the first.
  m_settings = local_settings::load_local_settings();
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

  // The sign-in page's census walked its app menu: it holds what it should.
  const PageCase login{PageKind::Login, "sign-in"};
  reset_to(login.page);
  const auto menu = menu_button();
  ASSERT_TRUE(menu) << "the sign-in page has a menu button";
  const Layer drawer{"", {Step{false, *menu, false}}, false, true, true, 1};
  std::vector<std::string> entries;
  for (vc::Point p : layer_controls(login, drawer)) {
    if (const auto target = vc::controller_topmost_target(*controller, p)) entries.push_back(describe(*target));
  }
  {
    auto shell = host->shell_state()->lock();
    ASSERT_TRUE(shell->drawer.present) << "the menu button opens the app menu";
  }
  std::string listed;
  for (const auto& e : entries) listed += "\n  " + e;
  EXPECT_GE(entries.size(), 6u) << "language, theme, sign-in and the three documents:" << listed;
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
