#pragma once
// "Search journal": the date range and text of the reflection journal. A
// valid search replaces the journal's query (keeping its entries when the
// query is the same) and makes the page load the journal again.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/wellbeing/controller_state.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing_history {

struct JournalSearchForm {
  std::array<std::string, 3> fields;  // from date, until date (excluded), search text
  std::string error;
  bool needs_rebuild = true;
  bool done = false;
};

struct JournalSearchDialog {
  JournalSearchForm form;
  wellbeing_controller::MutationScope scope;
  core::wellbeing::WellbeingPageHandles handles;
  qim::vantrel_overlay::dialog::OverlayHandle overlay;
  qim::vantrel_overlay::dialog::WidgetId body = 0;
};

/// The query of a valid form: canonical dates, from before until, a search
/// of at most 240 characters without NUL; none otherwise.
std::optional<core::wellbeing::load::Reflections> journal_search_query(const std::array<std::string, 3>& fields);

/// Opens the form on the current query; nothing without a current scope.
std::shared_ptr<JournalSearchDialog> open_journal_search_dialog(const qim::vantrel_overlay::dialog::OverlayHandle& overlay,
                                                                const core::wellbeing::WellbeingPageHandles& handles);
/// "Search".
void apply_journal_search(JournalSearchDialog& dialog);

}  // namespace qim_app_shared::pages::wellbeing_history
