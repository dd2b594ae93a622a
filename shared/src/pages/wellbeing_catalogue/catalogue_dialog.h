#pragma once
// "Manage habits": the catalogue dialog's state, the listing it loads page
// by page, and its actions. A page is fetched by a background task through
// the dialog's own slot; a newer listing makes an older page's late reply
// count for nothing.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/habit.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing_catalogue {

using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::OverlayId;
using qim::vantrel_overlay::dialog::WidgetId;

using CatalogueSlot = client_task::TaskSlot<core::wellbeing::WellbeingResponse>;

struct HabitCatalogueState {
  std::string query_status;
  std::string query_search;
  std::vector<core::wellbeing::Habit> habits;
  std::string cursor;
  std::set<std::string> timer_habits;
  std::set<std::string> seen_cursors;
  bool more = false;
  bool loaded = false;
  std::string status = "all";
  std::string search;
  std::string selected;
  std::string message;
  std::shared_ptr<CatalogueSlot> task = std::make_shared<CatalogueSlot>();
  bool dirty = true;
  bool close_requested = false;
};

struct CatalogueDialog {
  HabitCatalogueState state;
  wellbeing_controller::MutationScope scope;
  core::wellbeing::WellbeingPageHandles handles;
  OverlayHandle overlay;
  WidgetId body = 0;
};

/// Opens the catalogue on the first page of all habits; nothing opens
/// without a writable scope.
std::shared_ptr<CatalogueDialog> open_habit_catalogue_dialog(const OverlayHandle& overlay,
                                                             const core::wellbeing::WellbeingPageHandles& handles);

/// "Search" (`first_page`) starts the listing again with the edited
/// filters; "Next page" follows the cursor unless a page is loading.
void load_habit_catalogue(CatalogueDialog& dialog, bool first_page);
/// "Edit": the manage dialog of the picked habit; the catalogue then closes.
void edit_catalogue_selection(CatalogueDialog& dialog);
/// The per-frame hook: applies a finished page, rebuilds, sizes or closes.
void build_habit_catalogue_dialog(CatalogueDialog& dialog, qim::vantrel_overlay::dialog::VantrelController& c,
                                  const qim::vantrel_overlay::dialog::DialogBodyFrame& frame);

}  // namespace qim_app_shared::pages::wellbeing_catalogue
