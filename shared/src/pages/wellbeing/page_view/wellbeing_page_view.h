#pragma once
// The wellbeing page: one list whose rows are built on demand from the page
// state, habit cards in columns and patched in place when only their data
// changed, tapped rows routed to the page's actions, pulls to refresh held
// until the page is no longer loading, more rows asked for near the end.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "core/wellbeing/controller_state.h"
#include "languages/language.h"
#include "pages/wellbeing/page_sections/page_actions.h"
#include "pages/wellbeing/page_view/list_sync.h"
#include "pages/wellbeing/page_view/row_widgets.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"

namespace qim_app_shared::pages::wellbeing {

struct WellbeingPageViews {
  std::shared_ptr<qim::vantrel_widgets::vantrel_list_view::VirtualList> list;
  qim::vantrel_widgets::WidgetId list_view = 0;
  ListSyncMemory synced;
  /// The habit cards mounted in the list, by their row's widget.
  std::shared_ptr<std::map<qim::vantrel_widgets::WidgetId, HabitCardWidgets>> cards =
      std::make_shared<std::map<qim::vantrel_widgets::WidgetId, HabitCardWidgets>>();
  /// The pull waiting for the page's reload; only the newest is kept.
  std::shared_ptr<std::mutex> refresh_mutex = std::make_shared<std::mutex>();
  std::shared_ptr<std::shared_ptr<std::atomic<bool>>> refresh_done =
      std::make_shared<std::shared_ptr<std::atomic<bool>>>();
  /// How many habit cards the last change mounted anew, and how many it changed in place.
  std::size_t cards_rebuilt = 0;
  std::size_t cards_patched = 0;
};

/// The habits section's columns: cards 280 to 440 px wide, 12 apart; the
/// banner and the status row after the last of `habit_count` cards take a whole row.
qim::vantrel_widgets::vantrel_list_view::StackMode habit_columns(std::size_t habit_count);

/// Mounts the list under `parent`.
WellbeingPageViews wellbeing_page_view_build(qim::vantrel_controller::VantrelController& c,
                                             qim::vantrel_widgets::WidgetId parent,
                                             const core::wellbeing::WellbeingPageHandles& handles,
                                             std::shared_ptr<const WellbeingPageActions> actions);

/// One frame: columns, count, heights and the cards mounted follow a changed
/// page; a finished reload ends the pull that asked for it; scrolling near
/// the end asks for the next page.
void wellbeing_page_view_sync(qim::vantrel_controller::VantrelController& c, WellbeingPageViews& views,
                              const core::wellbeing::WellbeingPageHandles& handles, languages::Language language);

}  // namespace qim_app_shared::pages::wellbeing
