#pragma once
// The habit detail page's widgets: the month grid under the page body,
// rebuilt only when what it shows changed, and "Error Loading" below it
// while a failed load left nothing to show.

#include <memory>

#include "languages/language.h"
#include "pages/wellbeing/habit_detail/habit_detail_state.h"
#include "pages/wellbeing/page_sections/page_actions.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::wellbeing {

/// One frame of the page; `width_px` is the page's width in logical pixels.
void show_habit_detail_page(const std::shared_ptr<HabitDetailPage>& page, qim::vantrel_controller::VantrelController& c,
                            qim::vantrel_widgets::WidgetId body, float width_px,
                            const core::wellbeing::WellbeingPageHandles& handles,
                            std::shared_ptr<const WellbeingPageActions> actions, languages::Language language);

/// The grid's height for a page `width_px` wide: 80 and six rows of 46 to 76.
float month_grid_height(float width_px);

}  // namespace qim_app_shared::pages::wellbeing
