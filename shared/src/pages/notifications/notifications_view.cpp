/*
 * Builds the page's widget tree once and afterwards copies changed state into it. Taps and pulls
 * only store requests in the shared page, or open a dialog; the sync acts on them in a later
 * frame, woken where needed. Rows are made on demand from the page's items, each under a short
 * lock, and their contents are mounted after the row itself. The views returned by the build hold
 * the widget ids and lists that the frame function needs, so the build must come first.
 */
#include "pages/notifications/notifications_view.h"

#include <algorithm>

#include "core/kdSockets/runtime_services.h"
#include "languages/placeholders.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/notifications/list_rows.h"
#include "pages/notifications/notification_texts.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_box.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelSurface/vantrel_surface.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::notifications {
namespace {

namespace vl = qim::vantrel_widgets::vantrel_list_view;
namespace flex = qim::vantrel_widgets::vantrel_flex;
using qim::vantrel_widgets::vantrel_button::VantrelButton;
using qim::vantrel_widgets::vantrel_tab_view::VantrelTabView;
using qim::vantrel_widgets::vantrel_text::VantrelText;

// A title line of 16 and four lines of 14 make 72, and the row box's two 8s bring that to 88. The
// row, its tile and the list's own row height share this value; a further or taller line needs it
// raised.
constexpr float kRowHeight = 88.0f;

// The calendar's 8 by 8 colour mark, corners of 2.
std::unique_ptr<qim::vantrel_widgets::vantrel_surface::VantrelSurface> colour_dot(const std::array<float, 4>& linear) {
  qim::vantrel_widgets::SurfaceStyle style;
  style.fill = linear;  // fills are linear RGBA
  style.decoration = qim::vantrel_widgets::WidgetDecoration::uniform(linear, 0.0f, 2.0f);
  return std::make_unique<qim::vantrel_widgets::vantrel_surface::VantrelSurface>(style);
}

// One notification in a rounded box: title, the calendar's dot and label,
// the event's time, its subject, and who caused it when; in the primary text
// colour while unread and the secondary one once read.
vl::RowBuilder row_builder(std::shared_ptr<NotificationsPage> page, NotificationTab tab, languages::Language language) {
  // The builder outlives this call inside the list, so it holds the page by shared pointer and
  // everything else by value.
  return [page, tab, language](std::uint64_t index) {
    vl::RowDescription row;
    std::optional<NotificationDisplay> display;
    {
      std::lock_guard lock(page->mutex);
      const auto& items = page->state.items(tab);
      const auto* calendar = page->calendar ? &*page->calendar : nullptr;
      // The items can have shrunk since the list was given its count, so an index past the end
      // yields an empty row instead of a read out of bounds. The texts are copied out under the
      // lock, and mounting later needs no access to the state.
      if (index < items.size()) display = notification_display(items[index], tab, calendar, language);
    }
    if (!display) return row;
    // Copied before `display` is moved into `after_mount` below. The selection callback receives
    // these keys and passes them to the dialog.
    row.key = display->key;
    row.props.min_height = kRowHeight;
    row.props.max_height = kRowHeight;
    // The list hands a row's taps to its selection, and so to the dialog,
    // only when the row is a list tile: the tile holds the box.
    auto tile = std::make_unique<qim::vantrel_widgets::vantrel_list_tile::VantrelListTile>();
    tile->hosts_child = true;
    tile->row_height = kRowHeight;
    row.row = std::move(tile);
    // Children need the tile's widget id, which exists only once the row is mounted, so the
    // contents are built here. The theme is read at the same moment, so a row mounted after a
    // theme change takes the new colours.
    row.after_mount = [d = std::move(*display)](vc::VantrelController& c, vc::WidgetId tile) {
      const auto theme = qim::vantrel_theme::theme();
      const auto mounted = qim::vantrel_widgets::vantrel_list_tile::list_tile_mount_content(
          c, tile,
          std::make_unique<flex::VantrelBox>(flex::VantrelBox::themed(
              flex::FlexLayout{10, 10, 8, 8, 0, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true},
              theme.corner_radius)),
          {});
      // Without the box there is no parent for the texts, and the tile stays without contents.
      if (!mounted) return;
      const vc::WidgetId box = *mounted;
      const std::uint32_t colour = d.is_read ? theme.text_secondary_colour : theme.text_colour;
      const auto column = vc::controller_insert_child(
          c, box, {}, {},
          std::make_unique<flex::VantrelColumn>(
              flex::FlexLayout{0, 0, 0, 0, 0, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true}));
      vc::controller_insert_child(c, column, {}, {}, list_text(d.title, 13, 16, colour, !d.is_read));
      vc::LayoutProps line;  // one text line: a row does not measure its texts
      line.min_height = line.max_height = 14;
      const auto label_row = vc::controller_insert_child(
          c, column, {}, line,
          std::make_unique<flex::VantrelRow>(
              flex::FlexLayout{0, 0, 0, 0, 6, flex::MainAlignment::Start, flex::CrossAlignment::Centre, false}));
      vc::LayoutProps dot_size;
      dot_size.min_width = dot_size.max_width = dot_size.min_height = dot_size.max_height = 8;
      vc::controller_insert_child(c, label_row, {}, dot_size, colour_dot(d.colour));
      // Set only now, after the label row itself was inserted with these props: the label takes
      // the width left beside the dot, while the row keeps its 14 in the column.
      line.flex = 1;
      vc::controller_insert_child(c, label_row, {}, line, list_text(d.label, 11.5f, 14, colour));
      vc::controller_insert_child(c, column, {}, {}, list_text(d.when, 11.5f, 14, colour));
      vc::controller_insert_child(c, column, {}, {}, list_text(d.subject, 11.5f, 14, colour));
      vc::controller_insert_child(
          c, column, {}, {},
          list_text(languages::fill_placeholders(languages::ui_text(texts::program::modified_by_on),
                                                 {d.actor, d.occurred}),
                    11.5f, 14, colour));
    };
    return row;
  };
}

}  // namespace

// Call it once for a parent. The lists start without rows and the headers without text;
// notifications_view_sync fills both.
NotificationsViews notifications_view_build(vc::VantrelController& c, vc::WidgetId parent,
                                            const std::shared_ptr<NotificationsPage>& page,
                                            const dlg::OverlayHandle& overlays, languages::Language language) {
  NotificationsViews views;
  auto tabs = std::make_unique<VantrelTabView>(VantrelTabView()
                                                   .with_tab(tab_name(NotificationTab::Calendar, language))
                                                   .with_tab(tab_name(NotificationTab::System, language)));
  tabs->accessible_name = std::string(languages::translate(language, texts::navigation::notifications));
  tabs->bar_height = 44;
  tabs->indicator_thickness = 3;
  tabs->label_size = 14;
  tabs->switch_duration = std::chrono::milliseconds(240);
  // Restores the tab last chosen. The callback is not attached yet, so this does not count as a
  // change by the user.
  tabs->set_selected(std::size_t(page->selected_tab.load()));
  // Stores the index, 0 for Calendar and 1 for System, in the order the tabs were added. A reload
  // request reads it to decide which tab to fetch first.
  tabs->on_change = std::make_shared<std::function<void(std::size_t)>>([page](std::size_t index) {
    page->selected_tab.store(int(index));
    core::kd_sockets::wake_ui();
  });
  // Fetched before `tabs` is moved into the tree, where the pointer would be null. The loop below
  // enters each tab's column id through it.
  auto contents = tabs->contents;
  vc::LayoutProps fill;
  fill.flex = 1.0f;
  views.tab_view = vc::controller_insert_child(c, parent, {}, fill, std::move(tabs));
  for (NotificationTab tab : {NotificationTab::Calendar, NotificationTab::System}) {
    const std::size_t i = tab == NotificationTab::Calendar ? 0 : 1;
    flex::FlexLayout column{16, 16, 8, 16, 8, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true};
    views.columns[i] = vc::controller_insert_child(c, views.tab_view, {}, fill, std::make_unique<flex::VantrelColumn>(column));
    (*contents)[i] = views.columns[i];

    flex::FlexLayout header{0, 0, 0, 0, 8, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, false};
    vc::LayoutProps header_props;
    header_props.min_height = 40;
    header_props.max_height = 40;
    const auto header_row =
        vc::controller_insert_child(c, views.columns[i], {}, header_props, std::make_unique<flex::VantrelRow>(header));
    auto counts = std::make_unique<VantrelText>();
    counts->padding_y = 10;
    views.header_texts[i] = vc::controller_insert_child(c, header_row, {}, fill, std::move(counts));
    auto mark_all = std::make_unique<VantrelButton>(
        std::string(languages::translate(language, texts::notifications::mark_all_read)));
    // Marking all read is requested directly, while deleting all goes through a dialog first. Both
    // callbacks hold the page by shared pointer, so it lives as long as the buttons do.
    mark_all->on_tap = [page, tab](const auto&) { notifications_request_mark_all_read(*page, tab); };
    // At least the English width; a longer word widens the button, and the
    // counts beside it give way.
    const auto fitted = [&c](VantrelButton& button) {
      vc::LayoutProps props;
      // A measured width of 96 gives 110, one of 134 gives 134, and an unknown one gives 110.
      // Equal minimum and maximum keep the button from being squeezed by the counts text.
      props.min_width = props.max_width = std::max(110.0f, button.intrinsic_width(c.viewport).value_or(110.0f));
      return props;
    };
    // Measured before the insertion, which moves the button away and leaves `mark_all` null.
    const vc::LayoutProps mark_all_props = fitted(*mark_all);
    vc::controller_insert_child(c, header_row, {}, mark_all_props, std::move(mark_all));
    auto delete_all =
        std::make_unique<VantrelButton>(std::string(languages::translate(language, texts::notifications::delete_all)));
    delete_all->on_tap = [page, tab, overlays, language](const auto&) {
      notifications_delete_all_dialog_open(overlays, page, tab, language);
    };
    const vc::LayoutProps delete_all_props = fitted(*delete_all);
    vc::controller_insert_child(c, header_row, {}, delete_all_props, std::move(delete_all));

    auto list = std::make_shared<vl::VirtualList>(0, row_builder(page, tab, language), kRowHeight,
                                                  vl::SelectionMode::Single);
    // The callback is stored in the list itself. A shared pointer there would make the list own
    // itself and never be freed.
    std::weak_ptr<vl::VirtualList> weak = list;
    list->on_selection_changed = [page, tab, overlays, language, weak](std::vector<std::uint64_t> keys) {
      // A cleared selection has no row to open. This also covers the clearing below, should the
      // list report it here.
      if (keys.empty()) return;
      notification_dialog_open(overlays, page, tab, keys, language);
      if (auto l = weak.lock()) l->set_selection({});  // a second tap on the row opens it again
    };
    auto view = vl::VantrelListView::with_virtual_list(list);
    // Pulling a list asks for its first page again; the feedback runs until
    // the next list result.
    view->enable_refresh(
        [page](vl::DoneFlag done) {
          // The flag is held before the reload is asked for, so the result that ends the pull
          // finds it waiting.
          page->hold_refresh(std::move(done));
          page->reload_request.store(true);
          core::kd_sockets::wake_ui();
        },
        64, 112);
    views.list_views[i] = vc::controller_insert_child(c, views.columns[i], {}, fill, std::move(view));
    // The id is known only after the insertion, so the list learns its widget here and not when it
    // is made.
    list->list_view = views.list_views[i];
    views.lists.lists[i] = list;
  }
  return views;
}

// Expects the views from notifications_view_build, as it uses both lists without a null check. The
// page's sync runs first, because it sets the title and layout flags read below.
void notifications_view_sync(vc::VantrelController& c, NotificationsViews& views, NotificationsPage& page,
                             languages::Language language) {
  notifications_page_sync(page, views.lists, language);
  for (std::size_t i = 0; i < 2; ++i) {
    // Reads and clears the flag in one step, so a title is written once per change and not every
    // frame.
    if (!std::exchange(views.lists.titles_changed[i], false)) continue;
    if (auto* text = vc::controller_widget_as<VantrelText>(c, views.header_texts[i])) {
      text->text = views.lists.titles[i];
      vc::controller_invalidate(c, views.header_texts[i]);
    }
  }
  for (std::size_t i = 0; i < 2; ++i) {
    // Redraws only a list whose layout was marked out of date, as update_lists does when rows or
    // revision change.
    if (views.lists.lists[i]->layout_dirty) vc::controller_invalidate(c, views.list_views[i]);
  }
}

}  // namespace qim_app_shared::pages::notifications
