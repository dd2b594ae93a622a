// Every entry of the app menu can be reached and pressed, signed in or out,
// at the window's opening size and at a small window: scrolled through from
// its top to its end, the menu shows each entry whole inside its list at
// some point, with nothing else over it, and a press on the last one (About,
// or signed in the keyboard shortcuts) opens its dialog; that list reads
// whole in every language.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/tests/label_fit.h"
#include "host/tests/local_services_host.h"
#include "core/horlane/client_state.h"
#include "core/kdCore/session_commit.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "shell/dialogs/about/keyboard_shortcuts_dialog.h"
#include "shell/drawers/app_menu_model.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_widgets/vantrelDrawer/vantrel_drawer.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace qim_app_shared::host::testing {
namespace {
// The test programs are built from merged sources: these names stay apart.
namespace app_menu_reach {

namespace vw = qim::vantrel_widgets;
using vc::WidgetId;
using vw::Rect;

struct WindowCase {
  float width, height;
  const char* name;
};
constexpr WindowCase kWindows[] = {{768, 900, "768x900"}, {800, 600, "800x600"}, {640, 480, "640x480"}};

class AppMenuReach : public LocalServicesHost {
 protected:
  // The shown list of the open left drawer: the app menu's rows.
  std::optional<WidgetId> menu_list() {
    vc::controller_ensure_layout(*controller);
    for (WidgetId root : controller->roots) {
      std::vector<WidgetId> ids;
      vc::controller_collect_subtree(*controller, root, ids);
      if (!vc::controller_widget_as<vw::vantrel_drawer::VantrelDrawer>(*controller, root)) continue;
      for (WidgetId id : ids) {
        if (vc::controller_widget_as<vw::vantrel_list_view::VantrelListView>(*controller, id) &&
            vc::controller_shown_chain(*controller, id)) {
          return id;
        }
      }
    }
    return std::nullopt;
  }

  bool inside(WidgetId id, WidgetId ancestor) {
    for (std::optional<WidgetId> at = id; at;) {
      if (*at == ancestor) return true;
      const auto* e = vc::controller_entry(*controller, *at);
      at = e ? e->parent : std::nullopt;
    }
    return false;
  }

  // The texts of the list's rows that show whole inside the list (and the
  // window) and that a press at their centre would reach, with that centre.
  void collect_pressable(WidgetId list, std::vector<std::pair<std::string, vc::Point>>& out) {
    vc::controller_ensure_layout(*controller);
    const Rect room = *vc::controller_widget_bounds(*controller, list);
    // Whole inside the list and the window.
    const auto whole = [&](const Rect& b) {
      constexpr float kSlack = 1e-4f;
      return b.min_x() + kSlack >= std::max(room.min_x(), -1.0f) && b.max_x() <= std::min(room.max_x(), 1.0f) + kSlack &&
             b.min_y() + kSlack >= std::max(room.min_y(), -1.0f) && b.max_y() <= std::min(room.max_y(), 1.0f) + kSlack;
    };
    std::vector<WidgetId> ids;
    vc::controller_collect_subtree(*controller, list, ids);
    for (WidgetId id : ids) {
      if (id == list || !vc::controller_shown_chain(*controller, id)) continue;
      const auto box = vc::controller_widget_bounds(*controller, id);
      if (!box || box->width <= 0.0f || box->height <= 0.0f) continue;
      if (!whole(*box)) continue;
      vw::DisplayList drawn;
      vc::controller_widget(*controller, id)->render(drawn, box->local(), controller->viewport);
      const auto target = vc::controller_topmost_target(*controller, {box->x, box->y});
      if (!target || !(inside(*target, id) || inside(id, *target)) || !inside(*target, list)) continue;
      std::vector<vw::TextPrimitive> runs;
      collect_text_runs(drawn, runs);
      for (const auto& run : runs) out.emplace_back(run.text, vc::Point{box->x, box->y});
    }
  }

  // Each entry the menu should hold, found pressable somewhere between its
  // top and its end; the last entry's centre once scrolled to the end.
  std::vector<std::string> unreachable(bool signed_in, vc::Point& last_entry) {
    std::vector<std::string> missing;
    push(HostCommandKind::ToggleAppMenu);
    settle();
    const auto list = menu_list();
    if (!list) return {"no app menu"};
    std::vector<std::pair<std::string, vc::Point>> found;
    // Rooms differ in which way a delta scrolls: small steps to one end and
    // back to the other pass every position in between.
    collect_pressable(*list, found);
    for (const float delta : {0.05f, -0.05f}) {
      for (int step = 0; step < 400; ++step) {
        if (!vc::controller_scroll_widget(*controller, *list, delta).moved) break;
        collect_pressable(*list, found);
      }
    }
    const local_settings::LocalSettings settings = local_settings::load_local_settings();
    const auto entries = shell::drawers::build_app_menu_model({.signed_in = signed_in, .language = settings.language});
    for (const auto& entry : entries) {
      if (shell::drawers::is_profile_link(entry)) continue;
      const std::string label = shell::drawers::app_menu_entry_label(entry, settings.theme, settings.language);
      const auto at = std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first == label; });
      if (at == found.end()) missing.push_back(label);
    }
    // Back where the last entry shows, for the press.
    for (const float delta : {0.05f, -0.05f}) {
      for (int step = 0; step < 400 && missing.empty(); ++step) {
        std::vector<std::pair<std::string, vc::Point>> now;
        collect_pressable(*list, now);
        const std::string last = shell::drawers::app_menu_entry_label(entries.back(), settings.theme, settings.language);
        const auto at = std::find_if(now.begin(), now.end(), [&](const auto& f) { return f.first == last; });
        if (at != now.end()) {
          last_entry = at->second;
          return missing;
        }
        if (!vc::controller_scroll_widget(*controller, *list, delta).moved) break;
      }
    }
    return missing;
  }

  void sign_out_here() {
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
};

TEST_F(AppMenuReach, EveryEntryCanBeScrolledToAndPressedSignedInAndOut) {
  for (const bool signed_in : {true, false}) {
    SCOPED_TRACE(signed_in ? "signed in" : "signed out");
    if (!signed_in) {
      sign_out_here();
      settle();
    }
    for (const WindowCase& window : kWindows) {
      SCOPED_TRACE(window.name);
      resize_window(window.width, window.height);
      close_overlays();
      if (host->shell_state()->lock()->drawer.present) push(HostCommandKind::CloseDrawer);
      settle();
      vc::Point about{};
      const auto missing = unreachable(signed_in, about);
      for (const std::string& label : missing) ADD_FAILURE() << "'" << label << "' cannot be scrolled to and pressed";
      if (!missing.empty()) continue;
      // The menu's last entry, pressed where it was found: its dialog opens.
      const std::size_t before = overlays.handle().runtime->entries.size();
      vc::controller_pointer_move(*controller, about);
      vc::controller_pointer_down(*controller, about, false);
      if (!vc::controller_pointer_up(*controller, about, false)) vc::controller_dispatch_tap(*controller, about);
      settle();
      EXPECT_GT(overlays.handle().runtime->entries.size(), before) << "pressing the last entry opened nothing";
    }
  }
}

// The keyboard shortcuts' list, the signed-in menu's last entry, pressed in
// every language: its title and a line for each shortcut show in that
// language, and none of its texts is cut.
TEST_F(AppMenuReach, TheKeyboardShortcutsListReadsWholeInEveryLanguage) {
  for (const languages::Language language : shell::drawers::kLanguageOptions) {
    SCOPED_TRACE(local_settings::language_code(language));
    // The views built afresh in the language, as the window builds them.
    ASSERT_TRUE(local_settings::update_local_settings([language](auto& s) { s.language = language; }).has_value());
    close_overlays();
    if (host->shell_state()->lock()->drawer.present) push(HostCommandKind::CloseDrawer);
    controller = vc::controller_new(controller->viewport);
    host->build_views(*controller, &overlays);
    settle();
    vc::Point last{};
    const auto missing = unreachable(true, last);
    ASSERT_TRUE(missing.empty()) << "'" << missing.front() << "' cannot be scrolled to and pressed";
    const std::size_t before = overlays.handle().runtime->entries.size();
    vc::controller_pointer_move(*controller, last);
    vc::controller_pointer_down(*controller, last, false);
    if (!vc::controller_pointer_up(*controller, last, false)) vc::controller_dispatch_tap(*controller, last);
    settle();
    const auto& entries = overlays.handle().runtime->entries;
    ASSERT_GT(entries.size(), before) << "the entry opened nothing";
    vc::controller_ensure_layout(*controller);
    std::vector<WidgetId> ids;
    vc::controller_collect_subtree(*controller, entries.back().root, ids);
    std::vector<vw::TextPrimitive> runs;
    for (WidgetId id : ids) {
      const auto box = vc::controller_widget_bounds(*controller, id);
      if (!vc::controller_shown_chain(*controller, id) || !box || box->width <= 0.0f || box->height <= 0.0f) continue;
      vw::DisplayList drawn;
      vc::controller_widget(*controller, id)->render(drawn, box->local(), controller->viewport);
      collect_text_runs(drawn, runs);
    }
    std::string lines;
    for (const std::string& line : shell::dialogs::about::keyboard_shortcut_lines(language))
      lines += (lines.empty() ? "" : "\n") + line;
    const auto drawn = [&](const std::string& text) {
      return std::any_of(runs.begin(), runs.end(), [&](const auto& r) { return r.text == text; });
    };
    EXPECT_TRUE(drawn(std::string(languages::translate(language, texts::program::keyboard_shortcuts))));
    EXPECT_TRUE(drawn(lines)) << lines;
    for (const CutText& cut : cut_texts(runs, 0.5f * controller->viewport.width))
      ADD_FAILURE() << "'" << cut.text << "' needs " << cut.needs << " px, given " << cut.given;
  }
}

}  // namespace app_menu_reach
}  // namespace
}  // namespace qim_app_shared::host::testing
