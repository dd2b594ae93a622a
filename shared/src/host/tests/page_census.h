#pragma once
// A host over the local services that walks the pages the shell shows and
// the controls on them, as the censuses do: back to one page with nothing
// left over, every control under which the pointer turns into a hand, the
// page's roots and the topmost overlay, and a control described as the
// census reports it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/horlane/client_state.h"
#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/session_commit.h"
#include "host/host_features.h"
#include "host/tests/local_services_host.h"
#include "languages/ui_text.h"
#include "pages/wellbeing/habit_detail/habit_detail_step.h"
#include "platform/events/runtime_event_channel.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelScrollView/vantrel_scroll_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::host::testing {

struct PageCase {
  ui_common::PageKind page;
  const char* name;
};
inline constexpr PageCase kCensusPages[] = {
    {ui_common::PageKind::CalendarMonth, "month"},
    {ui_common::PageKind::CalendarWeek, "week"},
    {ui_common::PageKind::CalendarDay, "day"},
    {ui_common::PageKind::CalendarYear, "year"},
    {ui_common::PageKind::CalendarAgenda, "agenda"},
    {ui_common::PageKind::Reminders, "reminders"},
    {ui_common::PageKind::Notifications, "notifications"},
    {ui_common::PageKind::Settings, "settings"},
    {ui_common::PageKind::LinkedDevices, "linked devices"},
    {ui_common::PageKind::Contacts, "contacts"},
    {ui_common::PageKind::Profile, "profile"},
    {ui_common::PageKind::PeerProfile, "peer profile"},
    {ui_common::PageKind::Posts, "posts"},
    {ui_common::PageKind::Wellbeing, "wellbeing"},
    {ui_common::PageKind::WellbeingHabitDetail, "habit detail"},
};

/// The pages a signed-out user sees.
inline constexpr PageCase kSignedOutPages[] = {
    {ui_common::PageKind::Login, "sign-in"},
    {ui_common::PageKind::CreateAccount, "create account"},
};

/// The pages of an account still being set up, with the state that leads there.
struct SetUpPageCase {
  PageCase page;
  const char* account_state;
};
inline constexpr SetUpPageCase kSetUpPages[] = {
    {{ui_common::PageKind::Verify, "verify"}, "pending_verification"},
    {{ui_common::PageKind::Onboarding, "onboarding"}, "pending_account_identity"},
};

/// Whether the widget scrolls what it holds: a room whose end may lie below the fold.
inline bool scrolls(qim::vantrel_controller::VantrelController& c, qim::vantrel_controller::WidgetId id) {
  qim::vantrel_widgets::VantrelWidget* w = qim::vantrel_controller::controller_widget(c, id);
  return w && (w->scroll_metrics() || dynamic_cast<qim::vantrel_widgets::vantrel_scroll_view::VantrelScrollView*>(w));
}

class PageCensus : public LocalServicesHost {
 protected:
  using WidgetId = qim::vantrel_controller::WidgetId;
  using Point = qim::vantrel_controller::Point;

  void SetUp() override {
    // The window's buttons post their commands to the event loop: a channel
    // stands in for it.
    qim::vantrel_app::runtime_event_proxy_install(qim::vantrel_app::RuntimeEventProxy(m_events));
    LocalServicesHost::SetUp();
  }
  void TearDown() override {
    LocalServicesHost::TearDown();
    qim::vantrel_app::runtime_event_proxy_clear();
  }
  /// Whether a window command was posted since the last call.
  bool window_command_posted() {
    bool posted = false;
    for (const auto& event : m_events->drain()) {
      posted |= std::holds_alternative<qim::vantrel_app::WindowCommandEvent>(event.payload);
    }
    return posted;
  }

  // The page `to`, with no dialog, drawer or focus left from before; signed
  // in again when a tap signed the user out, or out again while `signed_out`.
  void reset_to(ui_common::PageKind to) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (setting_up) {
        sign_in_setting_up();
        settle();
      } else if (signed_out) {
        if (core::horlane::snapshot_signed_in_session()) {
          sign_out_here();
          settle();
        }
      } else if (page() == ui_common::PageKind::Login || !core::horlane::snapshot_signed_in_session()) {
        // A signing-out tap may have ended the session at the services too.
        sign_in_demo();
        settle();
      }
      close_overlays();
      if (host->shell_state()->lock()->drawer.present) push(HostCommandKind::CloseDrawer);
      if (to == ui_common::PageKind::WellbeingHabitDetail) open_first_habit();
      push(HostCommandKind::GoToPage, to);
      settle();
      qim::vantrel_controller::controller_clear_focus(*controller);
      if (page() == to) return;
    }
  }

  // The habit detail page shows the habit a tap on the wellbeing page's list
  // last opened. The census opens the list's first, as that tap does, each
  // time it goes there (once the account's habits are in): otherwise the
  // page showed whichever habit an earlier walk's tap had opened, and none in
  // a window started again, so a layer the first walk reached there (the
  // check-in of the day under the month's centre, tappable once that day has
  // come) was not reached again in the other themes.
  void open_first_habit() {
    auto& wellbeing = host->features().wellbeing;
    if (wellbeing.handles().state->state.model.order.empty()) {
      push(HostCommandKind::GoToPage, ui_common::PageKind::Wellbeing);
      settle();
    }
    const auto& order = wellbeing.handles().state->state.model.order;
    if (order.empty()) return;
    ASSERT_TRUE(pages::wellbeing::open_habit_detail(*wellbeing.detail_page(), wellbeing.handles(), order.front(),
                                                    languages::frame_language()));
  }

  // What the census calls a control: type and the text it carries.
  std::string describe(WidgetId id) {
    namespace vc = qim::vantrel_controller;
    namespace vw = qim::vantrel_widgets;
    std::optional<WidgetId> at = id;
    for (int up = 0; up < 3 && at; ++up) {
      if (auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(*controller, *at)) {
        if (!b->label.empty()) return "VantrelButton '" + b->label + "'";
        if (b->icon) return "VantrelButton icon " + std::string(b->icon->name());
      }
      if (auto* l = vc::controller_widget_as<vw::vantrel_label::VantrelLabel>(*controller, *at); l && !l->text.empty()) {
        return "VantrelLabel '" + l->text.substr(0, 40) + "'";
      }
      if (auto* d = vc::controller_widget_as<vw::vantrel_dropdown::VantrelDropdown>(*controller, *at)) {
        const std::string title = !d->dialog_title.empty() ? d->dialog_title : d->label;
        if (!title.empty()) return "VantrelDropdown '" + title + "'";
      }
      if (auto* i = vc::controller_widget_as<vw::vantrel_input_button::VantrelInputButton>(*controller, *at)) {
        const std::string title = !i->date_label.empty() ? i->date_label : i->select_title;
        if (!title.empty()) return "VantrelInputButton '" + title + "'";
      }
      std::vector<WidgetId> below;
      vc::controller_collect_subtree(*controller, *at, below);
      for (WidgetId d : below) {
        if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(*controller, d); t && !t->text.empty()) {
          return std::string(vc::controller_widget(*controller, id)->type_name()) + " '" + t->text.substr(0, 40) + "'";
        }
        if (auto* l = vc::controller_widget_as<vw::vantrel_label::VantrelLabel>(*controller, d); l && !l->text.empty()) {
          return std::string(vc::controller_widget(*controller, id)->type_name()) + " '" + l->text.substr(0, 40) + "'";
        }
      }
      const auto* entry = vc::controller_entry(*controller, *at);
      at = entry ? entry->parent : std::nullopt;
    }
    const auto bounds = vc::controller_widget_bounds(*controller, id);
    char where[48];
    std::snprintf(where, sizeof where, " at (%.2f, %.2f)", bounds ? bounds->x : 0.0f, bounds ? bounds->y : 0.0f);
    return std::string(vc::controller_widget(*controller, id)->type_name()) + where;
  }

  // Every tappable control in the subtrees of `roots`, once each, in mount
  // order: what turns the pointer into a hand, and the choosers, which keep
  // the arrow but open their list on a tap.
  std::vector<Point> controls(const std::vector<WidgetId>& roots) {
    namespace vc = qim::vantrel_controller;
    vc::controller_ensure_layout(*controller);
    std::vector<Point> out;
    std::set<WidgetId> seen;
    std::vector<WidgetId> ids;
    for (WidgetId root : roots) vc::controller_collect_subtree(*controller, root, ids);
    for (WidgetId id : ids) {
      if (!vc::controller_shown_chain(*controller, id)) continue;
      const auto box = vc::controller_widget_bounds(*controller, id);
      if (!box || box->width <= 0.0f || box->height <= 0.0f) continue;
      const Point centre{box->x, box->y};
      if (std::abs(centre[0]) >= 0.99f || std::abs(centre[1]) >= 0.99f) continue;
      const auto target = vc::controller_topmost_target(*controller, centre);
      if (!target || !seen.insert(*target).second) continue;
      const bool chooser =
          vc::controller_widget_as<qim::vantrel_widgets::vantrel_dropdown::VantrelDropdown>(*controller, *target);
      if (vc::controller_pointer_move(*controller, centre) != qim::vantrel_widgets::CursorKind::Hand && !chooser) continue;
      out.push_back(centre);
    }
    vc::controller_clear_hover(*controller);
    return out;
  }

  /// Ends the session on this device only, as a sign-out leaves it.
  void sign_out_here() {
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }

  /// While set, the census walks the pages of an account being set up: each
  /// reset signs that account in afresh, in this state at the services, as
  /// the sign-in page's password sign-in leaves it.
  std::optional<std::string> setting_up;

  /// Signs in the account being set up, whatever a tap made of it (verified,
  /// named, signed out).
  void sign_in_setting_up() {
    static constexpr const char* kEmail = "new.user@tavik.test";
    static constexpr const char* kPassword = "a long password";
    auto& identity = *services->identity;
    const auto account = identity.account_by_email(kEmail);
    const std::string uuid = account ? account->user_uuid : identity.add_account(kEmail, kPassword, *setting_up);
    // Names a first attempt left with the services: the onboarding form
    // opens filled, so its save button can be pressed.
    identity.update_account(uuid, [this](tavik::testing::FakeIdentityAccount& a) {
      a.state = *setting_up;
      a.first_name = "Ada";
      a.last_name = "Lovelace";
    });
    identity.set_code(kEmail, "246810");
    sign_out_here();
    const auto outcome = core::kd_core::native_auth::password_sign_in(kEmail, kPassword, false);
    ASSERT_TRUE(outcome) << outcome.error().message;
  }

  std::vector<WidgetId> page_roots() {
    std::vector<WidgetId> out;
    std::set<WidgetId> overlay_roots;
    for (const auto& entry : overlays.handle().runtime->entries) overlay_roots.insert(entry.root);
    for (WidgetId root : controller->roots) {
      if (!overlay_roots.count(root)) out.push_back(root);
    }
    return out;
  }
  std::vector<WidgetId> top_overlay() {
    const auto& entries = overlays.handle().runtime->entries;
    if (entries.empty()) return {};
    return {entries.back().root};
  }

  /// Taps at `p` as a pointer would: move, press and release, or a tap when
  /// the release was not taken.
  void tap_at(Point p) {
    namespace vc = qim::vantrel_controller;
    vc::controller_pointer_move(*controller, p);
    vc::controller_pointer_down(*controller, p, false);
    if (!vc::controller_pointer_up(*controller, p, false)) vc::controller_dispatch_tap(*controller, p);
  }

  /// The census walks the signed-out pages: resets sign out instead of in.
  bool signed_out = false;

 private:
  std::shared_ptr<qim::vantrel_app::RuntimeEventChannel> m_events =
      std::make_shared<qim::vantrel_app::RuntimeEventChannel>([] {});
};

}  // namespace qim_app_shared::host::testing
