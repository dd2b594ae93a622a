/*
 * Mounts the wellbeing page and the habit detail page into the shell and gives both one shared set
 * of actions. Mounting builds a page's views once and returns a sync function, which lays out the
 * root and then refreshes those views. The pages meet in the shared detail state: one action opens
 * a habit in it, another asks the shell to go to the detail page, and that page's sync shows what
 * the state holds.
 */
#include "host/wellbeing_mounts.h"

#include "languages/ui_text.h"
#include "pages/wellbeing/affirmation_dialog/affirmation_dialog.h"
#include "pages/wellbeing/habit_detail/habit_detail_step.h"
#include "pages/wellbeing/page_view/habit_detail_list.h"
#include "pages/wellbeing/page_view/habit_detail_view.h"
#include "pages/wellbeing/page_view/wellbeing_page_view.h"
#include "pages/wellbeing/page_view/pending_changes_dialog.h"
#include "pages/wellbeing/reflection_dialog/reflection_dialog.h"
#include "pages/wellbeing_checkin/checkin_dialog.h"
#include "pages/wellbeing_manage/manage_dialog.h"
#include "ui_common/page_root.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_templates/layout_template.h"
#include "vantrel_overlay/input_button/callback_cell.h"
#include "vantrel_overlay/input_button/date_time_dialog.h"

namespace qim_app_shared::host {
namespace {

namespace sp = shell::pages;
namespace uc = ui_common;
namespace vc = qim::vantrel_controller;
namespace pw = pages::wellbeing;

// The dialogs the wellbeing pages open.
std::shared_ptr<pw::WellbeingPageActions> page_actions(const core::wellbeing::WellbeingPageHandles& handles,
                                                       std::shared_ptr<pw::HabitDetailPage> detail,
                                                       const std::optional<qim::vantrel_overlay::runtime::OverlayHandle>& overlay,
                                                       uc::ShellState shell) {
  auto actions = std::make_shared<pw::WellbeingPageActions>();
  actions->open_habit_detail = [handles, detail](const std::string& habit) {
    return pw::open_habit_detail(*detail, handles, habit, languages::frame_language());
  };
  // Only queues the page change with the shell; which habit the page shows is settled separately
  // by `open_habit_detail`, through the shared detail state.
  actions->show_habit_detail = [shell] {
    uc::host_command_push(*shell, {uc::HostCommandKind::GoToPage, uc::PageKind::WellbeingHabitDetail, {}});
  };
  // Without an overlay there is nowhere to open a dialog, so only the two actions above are set
  // and the others keep their defaults.
  if (!overlay) return actions;
  // The closures below capture this copy. `overlay` is a reference into the caller's inputs, which
  // the actions may outlive.
  const auto o = *overlay;
  actions->open_reflection = [o, handles](const std::string& date) {
    pw::open_reflection_dialog(o, handles, date, std::nullopt);
  };
  actions->open_affirmation = [o, handles](const std::optional<std::string>& text_uuid) {
    pw::open_affirmation_dialog(o, handles, text_uuid);
  };
  actions->show_pending_changes = [o, handles](const pw::PendingChangesView& view) {
    pw::open_pending_changes_dialog(o, handles, view);
  };
  actions->show_scheduled_selection = [o](const std::string& body) { pw::open_scheduled_selection_dialog(o, body); };
  actions->open_checkin = [o, handles](const std::string& habit, const std::string& date) {
    pages::wellbeing_checkin::open_checkin_dialog(o, handles, habit, date);
  };
  actions->open_habit_manage = [o, handles](const std::string& habit) {
    pages::wellbeing_manage::open_habit_manage_dialog(o, handles, habit);
  };
  // Picks a date with the date and time dialog: the time parts go in as 0, and the callback hands
  // on only year, month and day. For 9 March 2025 the dialog opens with {2025, 3, 9, 0, 0}.
  actions->pick_date = [o](const std::string& title, std::int32_t year, std::uint32_t month, std::uint32_t day,
                           std::function<void(std::int32_t, std::uint32_t, std::uint32_t)> picked) {
    namespace ib = qim::vantrel_widgets::vantrel_input_button;
    ib::open_input_dialog(o, title, ib::DateTimeParts{year, month, day, 0, 0}, std::make_shared<bool>(false), std::nullopt,
                          {}, nullptr,
                          ib::make_callback<const ib::DateTimeResult&>(
                              [picked = std::move(picked)](const ib::DateTimeResult& r) { picked(r.year, r.month, r.day); }));
  };
  return actions;
}

}  // namespace

void add_wellbeing_mounts(sp::PageViewsInputs& inputs, const core::wellbeing::WellbeingPageHandles& handles,
                          std::shared_ptr<pw::HabitDetailPage> detail) {
  // The overlay and the shell state are read from the inputs here, once, so the caller must have
  // set them before this call; an overlay set later would not reach the actions.
  auto actions = page_actions(handles, detail, inputs.overlay, inputs.shell);
  inputs.mounts[std::uint8_t(uc::PageKind::Wellbeing)] = [handles, actions](vc::VantrelController& c, const sp::Rect& area) {
    sp::MountedPage mounted{.parts = uc::empty_page_root(c, area)};
    // Held by a shared pointer that the sync function captures, so the views live on after the
    // mount returns, for as long as that function does.
    auto views = std::make_shared<pw::WellbeingPageViews>(
        pw::wellbeing_page_view_build(c, mounted.parts.content, handles, actions));
    // Copied out so that the sync function does not refer to `mounted`, a local of this mount.
    const auto root = mounted.parts;
    mounted.sync = [views, handles, root](vc::VantrelController& c, const sp::Rect& rect) {
      qim::vantrel_templates::template_arrange(root, c, rect);
      // The language is asked for on each sync, not captured at mount, so the texts can follow a
      // change of language without mounting the page again.
      pw::wellbeing_page_view_sync(c, *views, handles, languages::frame_language());
    };
    return mounted;
  };
  inputs.mounts[std::uint8_t(uc::PageKind::WellbeingHabitDetail)] = [handles, actions, detail](vc::VantrelController& c,
                                                                                              const sp::Rect& area) {
    // The month grid and the error card are the rows of a list that pulls
    // to reload; inserted without a size, they take its width (up to their limit).
    sp::MountedPage mounted{
        .parts = qim::vantrel_templates::template_mount(c, area, qim::vantrel_templates::InsetTemplate{.column = {.spacing = 10}})};
    const auto root = mounted.parts;
    // The list belongs to this mount, while `detail` is shared with the actions and outlasts it:
    // mounting the page again builds a new list over the same state.
    auto list = std::make_shared<pw::HabitDetailList>(pw::habit_detail_list_build(c, root.content, detail, handles));
    mounted.sync = [handles, actions, detail, root, list](vc::VantrelController& c, const sp::Rect& rect) {
      qim::vantrel_templates::template_arrange(root, c, rect);
      // The rectangle is in layout units but the page takes its width in pixels. It is converted
      // on each sync because both the rectangle and the viewport can change between frames.
      const float width_px = vc::controller_viewport(c).units_to_px_x(rect.width);
      pw::show_habit_detail_page(detail, c, list->list_view, width_px, handles, actions, languages::frame_language());
      // Comes after the page is shown, so that the list is synced with the detail state as that
      // call left it.
      pw::habit_detail_list_sync(*list, *detail);
    };
    return mounted;
  };
}

}  // namespace qim_app_shared::host
