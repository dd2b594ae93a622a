#pragma once
// The wellbeing page: one list whose rows are built on demand from the page
// state, tapped rows routed to the page's actions, pulls to refresh held
// until the page is no longer loading.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "core/wellbeing/controller_state.h"
#include "pages/wellbeing/page_sections/page_actions.h"
#include "pages/wellbeing/page_view/list_sync.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"

namespace qim_app_shared::pages::wellbeing {

struct WellbeingPageViews {
  std::shared_ptr<qim::vantrel_widgets::vantrel_list_view::VirtualList> list;
  qim::vantrel_widgets::WidgetId list_view = 0;
  std::optional<ListFingerprint> synced;
  /// The pull waiting for the page's reload; only the newest is kept.
  std::shared_ptr<std::mutex> refresh_mutex = std::make_shared<std::mutex>();
  std::shared_ptr<std::shared_ptr<std::atomic<bool>>> refresh_done =
      std::make_shared<std::shared_ptr<std::atomic<bool>>>();
  /// How many habit cards the last change rebuilt.
  std::size_t cards_rebuilt = 0;
};

/// Mounts the list under `parent`.
WellbeingPageViews wellbeing_page_view_build(qim::vantrel_controller::VantrelController& c,
                                             qim::vantrel_widgets::WidgetId parent,
                                             const core::wellbeing::WellbeingPageHandles& handles,
                                             std::shared_ptr<const WellbeingPageActions> actions);

/// One frame: count, heights and the rows on screen follow a changed page;
/// a finished reload ends the pull that asked for it.
void wellbeing_page_view_sync(qim::vantrel_controller::VantrelController& c, WellbeingPageViews& views,
                              const core::wellbeing::WellbeingPageHandles& handles, std::uint8_t language);

}  // namespace qim_app_shared::pages::wellbeing
