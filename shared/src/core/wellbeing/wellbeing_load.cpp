/*
 * Gives each view its fixed text; a value outside the three enumerators falls back to "today".
 */
#include "core/wellbeing/wellbeing_load.h"

namespace qim_app_shared::core::wellbeing {

const char* wellbeing_view_name(WellbeingView view) {
  switch (view) {
    case WellbeingView::Today: return "today";
    case WellbeingView::Week: return "week";
    case WellbeingView::Month: return "month";
  }
  return "today";
}

}  // namespace qim_app_shared::core::wellbeing
