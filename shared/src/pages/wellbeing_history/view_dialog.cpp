/*
 * Opens the history range chooser and the general dialog of title, text and buttons beneath it.
 * The chooser gathers three range buttons, adds one that depends on the current section, and
 * passes them on with an empty text. The general dialog records the mutation scope when it opens
 * and compares it on each frame, closing itself once account or generations have changed. The
 * journal search dialog takes its scope from the same function.
 */
#include "pages/wellbeing_history/view_dialog.h"

#include <mutex>

#include "core/wellbeing/controller_hooks.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "pages/wellbeing_catalogue/catalogue_dialog.h"
#include "pages/wellbeing_history/journal_search.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_overlay/dialog/message_content.h"

namespace qim_app_shared::pages::wellbeing_history {
namespace {

namespace cw = core::wellbeing;
namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace wc = wellbeing_controller;

constexpr languages::TextId kHistoryRange = texts::wellbeing::history_range;
// The order must follow the values 0 to 2 of WellbeingView, because the chooser casts the index of
// a label to the view it opens.
constexpr languages::TextId kRanges[3] = {
    texts::wellbeing::today, texts::wellbeing::week, texts::wellbeing::month};
constexpr languages::TextId kManageHabits = texts::wellbeing::manage_habits;
constexpr languages::TextId kSearch = texts::common::search;

}  // namespace

// The account and both generations are copied under one lock, so they describe the same moment.
// Callers must not already hold the mutex.
std::optional<wc::MutationScope> mutation_scope_current(cw::WellbeingControllerCell& cell) {
  std::lock_guard lock(cell.mutex);
  const auto& s = cell.state;
  if (s.account.empty()) return std::nullopt;
  return wc::MutationScope{s.account, s.model.generation, s.sign_in_generation};
}

void open_reflection_view_dialog(const OverlayHandle& overlay, const cw::WellbeingPageHandles& handles,
                                 std::string title, std::string body, std::vector<dlg::DialogButton> buttons) {
  auto scope = mutation_scope_current(*handles.state);
  if (!scope) return;
  dlg::DialogContent content;
  content.title = std::move(title);
  content.has_title = true;
  content.min_size.reset();
  content.max_size.reset();
  // Shared by the two callbacks below: the first stores the column's id, the second reads it, and
  // 0 means there is no column yet.
  auto column = std::make_shared<vc::WidgetId>(0);
  // Both callbacks run after this function has returned, so they own copies of all they use.
  // `shown` sits behind a shared pointer because the captures of a lambda that isn't mutable can't
  // be changed.
  content.body = std::make_shared<wellbeing::ColumnDialogBody>(
      [column](vc::WidgetId id) { *column = id; },
      [scope = *scope, handles, overlay, column, text = std::move(body), shown = std::make_shared<bool>(false)](
          dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
        if (!wc::mutation_scope_matches(*handles.state, scope)) {
          wellbeing::close_dialog_later(overlay, frame.id);
          return;
        }
        if (!*shown && *column != 0) {
          *shown = true;
          // The line is inserted once, on the first frame with a column. The range chooser passes
          // an empty text and gets no line, only its buttons.
          if (!text.empty()) {
            auto line = std::make_unique<vw::vantrel_text::VantrelText>(text);
            line->font_size = 14;
            line->line_height = 20;
            line->colour = qim::vantrel_theme::theme().text_colour;
            vc::controller_insert_child(c, *column, vw::Rect{}, {}, std::move(line));
          }
        }
        wellbeing::report_body_height(c, *column, frame);
      });
  content.buttons = std::move(buttons);
  content.has_buttons = true;
  // Each choice at least as wide as its label: "Manage habits" is wider than
  // an even share of one row, so the choices wrap rather than cut it short.
  content.wrap_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

void open_history_range_dialog(const OverlayHandle& overlay, const cw::WellbeingPageHandles& handles) {
  std::vector<dlg::DialogButton> buttons;
  // Each button captures its own `view` by value, so range 1 is labelled Week and opens the view
  // of value 1 whenever it is pressed.
  for (std::uint8_t range = 0; range < 3; ++range) {
    const auto view = static_cast<cw::WellbeingView>(range);
    buttons.push_back(dlg::dialog_button(
        languages::ui_text(kRanges[range]),
        [handles, view](OverlayHandle&, dlg::OverlayId, dlg::WidgetId) { cw::wellbeing_controller_open(handles, view); },
        true));
  }
  auto section = cw::WellbeingSection::Habits;
  {
    // The section is copied out and the lock released before the dialog is opened, since
    // open_reflection_view_dialog takes the same mutex through mutation_scope_current.
    std::lock_guard lock(handles.state->mutex);
    section = handles.state->state.section;
  }
  switch (section) {
    case cw::WellbeingSection::Habits:
      buttons.push_back(dlg::dialog_button(
          languages::ui_text(kManageHabits),
          [overlay, handles](OverlayHandle&, dlg::OverlayId, dlg::WidgetId) {
            wellbeing_catalogue::open_habit_catalogue_dialog(overlay, handles);
          },
          true));
      break;
    case cw::WellbeingSection::Journal:
      buttons.push_back(dlg::dialog_button(
          languages::ui_text(kSearch),
          [overlay, handles](OverlayHandle&, dlg::OverlayId, dlg::WidgetId) { open_journal_search_dialog(overlay, handles); },
          true));
      break;
    // Affirmations adds no fourth button, so only the three ranges are shown.
    case cw::WellbeingSection::Affirmations: break;
  }
  open_reflection_view_dialog(overlay, handles, languages::ui_text(kHistoryRange), "", std::move(buttons));
}

}  // namespace qim_app_shared::pages::wellbeing_history
