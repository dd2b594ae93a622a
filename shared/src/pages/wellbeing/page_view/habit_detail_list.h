#pragma once
// The habit detail page's list: the month grid and its error card are its
// children (placed by the detail page itself); pulling the list down loads
// the habit again, and the pull ends when that load is over.

#include <memory>
#include <optional>

#include "core/wellbeing/controller_state.h"
#include "pages/wellbeing/habit_detail/habit_detail_state.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelListView/refresh_feedback/refresh_feedback.h"

namespace qim_app_shared::pages::wellbeing {

/// A pull waiting for its reload: the list's done flag and the page's token.
struct DetailPull {
  qim::vantrel_widgets::vantrel_list_view::DoneFlag done;
  std::shared_ptr<RefreshToken> token;
};

struct HabitDetailList {
  qim::vantrel_widgets::WidgetId list_view = 0;
  /// The newest pull only (UI thread); an earlier one is released.
  std::shared_ptr<std::optional<DetailPull>> pull = std::make_shared<std::optional<DetailPull>>();
};

/// Mounts the list under `parent` (item spacing 12, insets 12, taking the rest of it).
HabitDetailList habit_detail_list_build(qim::vantrel_controller::VantrelController& c,
                                        qim::vantrel_widgets::WidgetId parent, std::shared_ptr<HabitDetailPage> page,
                                        const core::wellbeing::WellbeingPageHandles& handles);

/// After the page's frame: a pull whose reload ended, or whose page closed, ends.
void habit_detail_list_sync(HabitDetailList& list, const HabitDetailPage& page);

}  // namespace qim_app_shared::pages::wellbeing
