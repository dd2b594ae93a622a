#pragma once
// The event editors' tabbed body: the tab view "Details", "Time",
// "Reminders" mounted as a dialog body's one fixed row, with an empty
// column page under each tab, and the keyboard order that holds the strip
// and the fields of the page showing. Shared by the calendar's own editor and the
// editor of connected calendars' events.

#include <array>
#include <vector>

#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"

namespace qim_app_shared::pages::event_editor {

struct EditorTabs {
  qim::vantrel_overlay::runtime::WidgetId tab_view = 0;
  std::array<qim::vantrel_overlay::runtime::WidgetId, 3> pages{};  // Details, Time, Reminders
};

/// The three tabs in the UI language.
qim::vantrel_widgets::vantrel_tab_view::VantrelTabView event_editor_tab_view();

/// Clears the body and mounts the tab view and its three empty pages; the
/// dialog keeps one size so that the tabs do not jump as fields come and go.
EditorTabs mount_editor_tabs(qim::vantrel_overlay::dialog::VantrelController& controller,
                             qim::vantrel_overlay::dialog::DialogBodyContext& body);

/// The tab strip, then the focusable widgets of the page `tab_view` shows
/// (the last page for an index beyond the tabs).
std::vector<qim::vantrel_overlay::runtime::WidgetId> tab_page_focus_order(
    qim::vantrel_overlay::dialog::VantrelController& controller, const EditorTabs& tabs);

/// Puts a provider of `tab_page_focus_order` into the body's focus slot.
void set_focus_order_provider(const qim::vantrel_overlay::runtime::FocusOrderCell& slot, const EditorTabs& tabs);

}  // namespace qim_app_shared::pages::event_editor
