#pragma once
// The reminders page's list: one tile per reminder (the event's title in its
// calendar's colour, when it starts, when the reminder fires, how and for
// whom), a tap that opens the event's card, a pull that reloads, and the
// rows loaded 50 at a time as the list nears its end.

#include <functional>
#include <memory>
#include <string>

#include "languages/language.h"

#include "core/calendar_store/calendar_handle.h"
#include "pages/reminders/reminders_page_state.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"

namespace qim_app_shared::pages::reminders {

namespace vc = qim::vantrel_controller;
using qim_app_shared::core::calendar_store::CalendarHandle;

struct RemindersViews {
  vc::WidgetId list_view = 0;
  qim::vantrel_widgets::vantrel_list_view::VirtualListRef list;
  std::int64_t applied_revision = -1;
  /// The pull waiting for its fresh load.
  std::shared_ptr<std::atomic<bool>> pending_pull;
};

/// "3 Jan 2025, 09:05" of an instant in the named zone, as `language` writes
/// it; empty out of range.
std::string format_reminder_time(std::int64_t ms, const std::string& zone, languages::Language language);

/// The three lines and the title of a tile.
struct ReminderTileTexts {
  std::string title;
  std::array<std::string, 3> lines;
};
ReminderTileTexts reminder_tile_texts(const EffectiveReminder& reminder, const CalendarHandle& store);

/// Mounts the list under `parent`; a tap hands the event id to `open_event`.
RemindersViews reminders_view_build(vc::VantrelController& c, vc::WidgetId parent, std::shared_ptr<ReminderPage> page,
                                    CalendarHandle store, std::function<void(const std::string&)> open_event);
/// The page's frame for the signed-in `user` (empty: nobody).
void reminders_view_sync(vc::VantrelController& c, RemindersViews& views, ReminderPage& page, const std::string& user);

}  // namespace qim_app_shared::pages::reminders
