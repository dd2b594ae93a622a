/*
 * Builds the contacts page as a tab view with three tabs and then brings it up to date with the
 * page state. The build step creates a column, a header row and a list for each tab and returns
 * their ids, which the sync step needs with the same controller. Sync copies the loaded lists
 * under the page lock, writes the titles, measures the list widths and rebuilds just those lists
 * whose signature changed. It ends by offering the scroll position of the Contacts list to the
 * load-more check. The chosen tab lives in a shared cell outside the widgets, written by the tab
 * callback and read by both steps.
 */
#include "pages/contacts_view/contacts_page_views.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "languages/ui_text.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/contacts/contacts_paging.h"
#include "pages/contacts_view/block_dialog.h"
#include "pages/contacts_view/contact_rows.h"
#include "pages/contacts_view/contacts_header_actions.h"
#include "pages/contacts_view/contacts_list_rebuild.h"
#include "pages/contacts_view/page_texts.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace vc = qim::vantrel_controller;
namespace flex = qim::vantrel_widgets::vantrel_flex;
namespace vl = qim::vantrel_widgets::vantrel_list_view;
using qim::vantrel_widgets::vantrel_button::VantrelButton;

// The title of each tab, in tab order.
constexpr languages::TextId kTabTitles[] = {texts::contacts::contacts, texts::contacts::requests,
                                            texts::contacts::safety};
using qim::vantrel_widgets::vantrel_tab_view::VantrelTabView;
using qim::vantrel_widgets::vantrel_text::VantrelText;

// A 30 × 30 bordered button with the named icon at 16, or its label when the catalog has none.
// The icon's button keeps its size whatever the label's length in the
// language: the label names it to assistive technology only.
void icon_button(VantrelController& c, WidgetId row, std::string label, std::string_view icon_name,
                 std::function<void()> action) {
  const auto* icon = contacts_icon({icon_name});
  // The fallback keeps the 30 by 30 size, so the header's layout does not depend on which icons
  // the catalog has.
  if (!icon) {
    contacts_button_build(c, row, std::move(label), 30, 30, std::move(action));
    return;
  }
  auto button = std::make_unique<VantrelButton>(VantrelButton::bordered(std::move(label)));
  // The tap's argument is dropped, so header actions need no parameters.
  button->on_tap = [action = std::move(action)](const auto&) { action(); };
  button->icon = icon;
  button->icon_only = true;
  button->icon_size = {16, 16};
  vc::controller_insert_child(c, row, {}, contacts_exact(30, 30), std::move(button));
}

// The list's width in layout units, 360 before it was laid out.
float list_width(VantrelController& c, WidgetId list) {
  // The bounds are read from the last layout, so pending changes must be laid out first or the
  // width would be stale.
  vc::controller_ensure_layout_if_dirty(c);
  const auto bounds = vc::controller_widget_bounds(c, list);
  if (!bounds) return 360.0f;
  const float scale = c.viewport.scale > 0 ? c.viewport.scale : 1.0f;
  // The bounds span 2 across the whole viewport, hence the half. A bounds width of 1.0 in a 1440
  // px viewport at scale 2 gives 0.5 * 1440 / 2 = 360 units. The result is at least 1, so later
  // measuring never gets a zero width.
  return std::max(std::abs(bounds->width) * 0.5f * c.viewport.width / scale, 1.0f);
}

// Stores `signature` (and, for the contacts list, the width) when it changed; true then.
bool signature_changed(const ContactsPageContext& page, VantrelController& c,
                       std::string ContactsSignatures::*slot, const std::string& signature,
                       std::optional<float> width) {
  std::lock_guard lock(page.view_cache->mutex);
  auto& cache = page.view_cache->signatures;
  // This must come before the comparison, or a signature left by another controller could match
  // and leave the new widgets without rows. It also comes before the width is stored, since a
  // reset clears that.
  view_cache_check_generation(cache, c.instance);
  // Stored even when the signature turns out to be unchanged.
  if (width) cache.width = *width;
  // The new signature is stored at once, so a caller that gets true must rebuild the list now: the
  // next call with the same text returns false.
  return assign_text_if_changed(cache.*slot, signature);
}

// Empty when the id is not a list view or when the view has no metrics yet.
std::optional<ContactsScroll> scroll_of(VantrelController& c, WidgetId list) {
  auto* view = vc::controller_widget_as<vl::VantrelListView>(c, list);
  if (!view) return std::nullopt;
  const auto metrics = view->scroll_metrics();
  if (!metrics) return std::nullopt;
  return ContactsScroll{metrics->offset, metrics->max_offset, metrics->viewport_extent};
}

}  // namespace

WidgetId contacts_tab_title(VantrelController& c, WidgetId parent, const std::string& text) {
  auto title = std::make_unique<VantrelText>(text);
  title->font_size = 16;
  title->line_height = 20;
  title->colour = qim::vantrel_theme::theme().text_colour;
  // 12 above and below a line of 20 add up to the fixed height of 44, the same as the header row.
  title->padding_y = 12;
  title->overflow = qim::vantrel_widgets::vantrel_text::TextOverflow::Ellipsis;
  vc::LayoutProps props = contacts_grow();
  props.min_height = props.max_height = 44;
  return vc::controller_insert_child(c, parent, {}, props, std::move(title));
}

WidgetId contacts_tab_list(VantrelController& c, WidgetId parent) {
  auto list = std::make_unique<vl::VantrelListView>();
  list->row_spacing = 10;
  // Rows are stretched to the list's width, which is the width their heights are computed for.
  list->cross_alignment = vl::CrossAlignment::Stretch;
  const auto id = vc::controller_insert_child(c, parent, {}, contacts_grow(), std::move(list));
  vc::controller_mark_dirty(c, id);
  return id;
}

ContactsViews contacts_page_views_build(VantrelController& c, WidgetId parent, const ContactsPageContext& page) {
  ContactsViews views;
  std::uint64_t selected = 0;
  {
    // Read from the shared cell, so widgets that are built again open on the tab that was chosen
    // before.
    std::lock_guard lock(page.selected_tab->mutex);
    selected = page.selected_tab->index;
  }
  auto tabs = std::make_unique<VantrelTabView>(VantrelTabView()
                                                   .with_tab(languages::ui_text(texts::contacts::contacts))
                                                   .with_tab(languages::ui_text(texts::contacts::requests))
                                                   .with_tab(languages::ui_text(texts::contacts::safety)));
  tabs->accessible_name = languages::ui_text(texts::navigation::contacts);
  tabs->bar_height = 44;
  tabs->label_size = 14;
  tabs->switch_duration = std::chrono::milliseconds(240);
  // There are three tabs, so a stored index of 5 selects the last one, 2.
  tabs->set_selected(std::size_t(std::min<std::uint64_t>(selected, 2)));
  // The callback holds just the shared cell and no page context. Its lock ends before the wake, so
  // a woken thread does not find the mutex held by this callback.
  tabs->on_change = std::make_shared<std::function<void(std::size_t)>>([cell = page.selected_tab](std::size_t index) {
    {
      std::lock_guard lock(cell->mutex);
      cell->index = index;
    }
    core::kd_sockets::wake_ui();
  });
  // Taken before the widget is moved into the controller, because the local pointer is null
  // afterwards. The loop below links each column to its tab through it.
  auto contents = tabs->contents;
  views.tab_view = vc::controller_insert_child(c, parent, {}, contacts_grow(), std::move(tabs));

  const std::array<WidgetId*, 3> titles{&views.contacts_title, &views.requests_title, &views.safety_title};
  const std::array<WidgetId*, 3> lists{&views.contacts_list, &views.requests_list, &views.safety_list};
  // For buttons that open no dialog. The request, search and block buttons capture the full page,
  // because they need its overlay.
  const ContactsPageContext actions = page.without_overlay();
  for (std::size_t tab = 0; tab < 3; ++tab) {
    // The column goes under the tab view and its id into the slot with the tab's index, so the
    // order of this loop must match the order in which the tabs were added.
    const auto column = vc::controller_insert_child(
        c, views.tab_view, {}, contacts_grow(),
        std::make_unique<flex::VantrelColumn>(
            flex::FlexLayout{16, 16, 14, 16, 12, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true}));
    (*contents)[tab] = column;
    vc::LayoutProps header_props;
    header_props.min_height = header_props.max_height = 44;
    const auto header = vc::controller_insert_child(
        c, column, {}, header_props,
        std::make_unique<flex::VantrelRow>(
            flex::FlexLayout{0, 0, 0, 0, 8, flex::MainAlignment::Start, flex::CrossAlignment::Centre, false}));
    *titles[tab] = contacts_tab_title(c, header, languages::ui_text(kTabTitles[tab]));
    // Refresh on the Requests tab loads the request lists again; on the other two tabs it passes
    // false and leaves them out.
    icon_button(c, header, languages::ui_text(texts::contacts::refresh), "refresh",
                [actions, tab] { contacts_refresh_action(actions, tab == 1); });
    // Contacts and Requests can both send a contact request; the Safety tab has the block button
    // instead.
    if (tab < 2)
      icon_button(c, header, languages::ui_text(texts::contacts::request), "personadd",
                  [page] { contacts_open_request_dialog(page); });
    if (tab == 0) {
      icon_button(c, header, languages::ui_text(texts::common::search), "search",
                  [page] { contacts_search_dialog_open(page); });
    }
    if (tab == 2) {
      // The overlay is checked when the button is tapped; without one the tap does nothing.
      contacts_button_build(c, header, languages::ui_text(texts::contacts::block), 68, 30, [page] {
        if (page.overlay) contact_block_dialog_open(page, *page.overlay, blank_user_entry());
      });
    }
    *lists[tab] = contacts_tab_list(c, column);
  }
  // Pull to refresh is set up for the Contacts list alone. The list's flag travels to the refresh
  // action, which raises it or passes it on to the page state.
  if (auto* list = vc::controller_widget_as<vl::VantrelListView>(c, views.contacts_list)) {
    list->enable_refresh([actions](vl::DoneFlag done) { contacts_pull_refresh_action(actions, std::move(done)); }, 64,
                         112);
    vc::controller_invalidate(c, views.contacts_list);
    vc::controller_mark_dirty(c, views.contacts_list);
  }
  return views;
}

// Safe to repeat: while neither lists nor widths change, the signatures match and no row is built.
// The returned frame counts the titles written and the lists rebuilt.
ContactsFrame contacts_page_sync(VantrelController& c, const ContactsViews& views, const ContactsPageContext& page) {
  ContactLists lists;
  // Lists that never loaded (the first load runs, or it failed while the
  // services were down) are not empty ones: the page says why it has none.
  // Whether the last load failed, while no lists have loaded.
  std::optional<bool> unloaded;
  {
    // Copying under the lock gives the titles, signatures and rows below one consistent snapshot,
    // and the slower widget work then runs without holding it.
    std::lock_guard lock(page.handles.page->mutex);
    const auto& state = page.handles.page->state;
    // `unloaded` ends up with three meanings: empty when lists exist, false while the load runs,
    // true when a reload is due after a failure.
    if (state.lists) lists = contact_lists_clone(*state.lists);
    else unloaded = state.reload_due;
  }
  ContactsFrame frame;
  const auto titles = unloaded ? unloaded_tab_titles() : contacts_tab_titles(lists);
  const std::array<WidgetId, 3> title_ids{views.contacts_title, views.requests_title, views.safety_title};
  // Counts just the titles for which the update reports a change.
  for (std::size_t i = 0; i < 3; ++i) frame.titles_written += text_widget_update(c, title_ids[i], titles[i]) ? 1 : 0;

  // Widths first: a list rebuilt below must not force a layout for the next.
  const float contacts_width = list_width(c, views.contacts_list);
  const float requests_width = list_width(c, views.requests_list);
  const float safety_width = list_width(c, views.safety_list);
  if (unloaded) {
    // All three lists share this text but compare it with their own slot, so each is rebuilt once
    // when the page enters this state and again when loading turns into failure.
    const std::string signature = unloaded_list_signature(*unloaded);
    const std::array<std::tuple<WidgetId, std::string ContactsSignatures::*, float>, 3> unloaded_lists{
        {{views.contacts_list, &ContactsSignatures::contacts, contacts_width},
         {views.requests_list, &ContactsSignatures::requests, requests_width},
         {views.safety_list, &ContactsSignatures::safety, safety_width}}};
    for (const auto& [list, slot, width] : unloaded_lists) {
      if (!signature_changed(page, c, slot, signature, std::nullopt)) continue;
      contacts_list_rebuild(page, c, list, unloaded_list_items(*unloaded), width);
      ++frame.lists_rebuilt;
    }
    // Nothing is loaded that could be extended, so the load-more check is skipped.
    return frame;
  }
  if (signature_changed(page, c, &ContactsSignatures::contacts, contacts_list_signature(lists), contacts_width)) {
    contacts_list_rebuild(page, c, views.contacts_list, contacts_list_items(lists), contacts_width);
    ++frame.lists_rebuilt;
  }
  // The measured width is inside this signature, so resizing by a whole unit rebuilds the rows
  // with new heights even when the requests are the same.
  if (signature_changed(page, c, &ContactsSignatures::requests, requests_list_signature(lists, requests_width),
                        std::nullopt)) {
    contacts_list_rebuild(page, c, views.requests_list, requests_list_items(lists), requests_width);
    ++frame.lists_rebuilt;
  }
  // Filtered once for both signature and rows, so a change to a relationship that is neither
  // blocked nor muted does not rebuild the list.
  const auto safety = safety_entries_filter(lists.relationships);
  if (signature_changed(page, c, &ContactsSignatures::safety, safety_list_signature(safety, safety_width),
                        std::nullopt)) {
    contacts_list_rebuild(page, c, views.safety_list, safety_list_items(safety), safety_width);
    ++frame.lists_rebuilt;
  }

  std::uint64_t tab = 0;
  {
    std::lock_guard lock(page.selected_tab->mutex);
    tab = page.selected_tab->index;
  }
  // More contacts are requested just while the Contacts tab is selected. The scroll position is
  // read after a possible rebuild, so it belongs to the list as it now stands.
  if (tab == 0) contacts_load_more_check(page.handles, scroll_of(c, views.contacts_list));
  return frame;
}

}  // namespace qim_app_shared::pages::contacts
