/*
 * Takes a date range and a search text from a dialog and makes them the reflection journal's
 * query. Opening copies the current query into the form, and the input callbacks write the typed
 * text back to it. Applying validates the fields, drops a journal read under way, sets the query
 * and marks the journal for loading. It closes nothing itself: it sets flags on the form, and the
 * frame callback rebuilds the rows or closes the dialog from them.
 */
#include "pages/wellbeing_history/journal_search.h"

#include <mutex>

#include "base/utf8.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/text_rules.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "pages/wellbeing_history/view_dialog.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::wellbeing_history {
namespace {

namespace cw = core::wellbeing;
namespace dlg = qim::vantrel_overlay::dialog;
namespace wc = wellbeing_controller;

constexpr languages::TextId kSearchJournal = texts::program::search_journal;
constexpr languages::TextId kCaptions[3] = {texts::program::from_date_yyyy_mm,
                                   texts::program::until_date_excluded_yyyy,
                                   texts::program::search_journal};
constexpr languages::TextId kCancel = texts::common::cancel;
constexpr languages::TextId kSearch = texts::common::search;
constexpr languages::TextId kInvalid = texts::wellbeing::enter_a_valid_answer;
constexpr std::size_t kSearchChars = 240;
constexpr std::int64_t kPageSize = 20;

void wake() { core::kd_sockets::runtime_request_frame(); }

// The input callbacks keep a raw pointer to the form, so the dialog object must outlive the rows;
// the shared pointer held by the frame callback sees to that. Inputs are filled from the form, so
// typed text survives a rebuild.
void rebuild(JournalSearchDialog& dialog, dlg::VantrelController& c) {
  wellbeing::clear_rows(c, dialog.body);
  JournalSearchForm* form = &dialog.form;
  if (!form->error.empty()) wellbeing::add_caption_text(c, dialog.body, form->error);
  for (std::size_t i = 0; i < 3; ++i) {
    wellbeing::add_caption_text(c, dialog.body, languages::ui_text(kCaptions[i]));
    wellbeing::add_text_input(c, dialog.body, "", form->fields[i], [form, i](const std::string& v) { form->fields[i] = v; });
  }
}

}  // namespace

std::optional<cw::load::Reflections> journal_search_query(const std::array<std::string, 3>& fields) {
  const std::string& from = fields[0];
  const std::string& to = fields[1];
  const std::string& search = fields[2];
  // Canonical dates sort as text in date order, so a string comparison is enough. Equal dates are
  // refused because the until date is excluded and the range would hold no day.
  if (!cw::is_canonical_date(from) || !cw::is_canonical_date(to) || !(from < to)) return std::nullopt;
  // The limit counts characters, so 240 two-byte letters pass although they take 480 bytes.
  if (qim::utf8::char_count(search) > kSearchChars || search.find('\0') != std::string::npos) return std::nullopt;
  return cw::load::Reflections{from, to, search, "", kPageSize, false};
}

std::shared_ptr<JournalSearchDialog> open_journal_search_dialog(const dlg::OverlayHandle& overlay,
                                                                const cw::WellbeingPageHandles& handles) {
  // mutation_scope_current locks the state mutex itself, so it is called before the lock below and
  // not inside it.
  auto scope = mutation_scope_current(*handles.state);
  if (!scope) return nullptr;
  auto dialog = std::make_shared<JournalSearchDialog>();
  dialog->scope = std::move(*scope);
  dialog->handles = handles;
  dialog->overlay = overlay;
  {
    std::lock_guard lock(handles.state->mutex);
    const auto& q = handles.state->state.journal.query;
    dialog->form.fields = {q.from_date, q.to_date, q.search};
  }
  wellbeing::open_column_dialog(
      overlay, languages::ui_text(kSearchJournal), 560, [dialog](dlg::WidgetId body) { dialog->body = body; },
      [dialog](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
        // The scope is compared on each frame, so a sign-out closes the dialog even if nobody
        // touches it.
        if (!wc::mutation_scope_matches(*dialog->handles.state, dialog->scope) || dialog->form.done) {
          wellbeing::close_dialog_later(dialog->overlay, frame.id);
          return;
        }
        // A body of 0 means the column has no widget yet; needs_rebuild then stays set and a later
        // frame builds the rows.
        if (dialog->form.needs_rebuild && dialog->body != 0) {
          rebuild(*dialog, c);
          dialog->form.needs_rebuild = false;
        }
        wellbeing::report_body_height(c, dialog->body, frame);
      },
      std::make_shared<std::atomic<bool>>(true),
      {{languages::ui_text(kCancel), nullptr, true, false}, {languages::ui_text(kSearch), [dialog] { apply_journal_search(*dialog); }, false, true}});
  return dialog;
}

void apply_journal_search(JournalSearchDialog& dialog) {
  if (!wc::mutation_scope_matches(*dialog.handles.state, dialog.scope)) return;
  JournalSearchForm& form = dialog.form;
  if (auto query = journal_search_query(form.fields)) {
    // A journal read under way answers the old query: it is dropped.
    bool journal_read = false;
    {
      std::lock_guard lock(dialog.handles.state->mutex);
      const auto& s = dialog.handles.state->state;
      journal_read = s.in_flight_load && std::holds_alternative<cw::load::Reflections>(*s.in_flight_load);
    }
    // reset() is called with the mutex released, and in_flight_load is cleared only when it
    // returns true. A load of another kind is left to finish.
    if (journal_read && dialog.handles.request->reset()) {
      std::lock_guard lock(dialog.handles.state->mutex);
      dialog.handles.state->state.in_flight_load.reset();
    }
    {
      std::lock_guard lock(dialog.handles.state->mutex);
      auto& s = dialog.handles.state->state;
      cw::ReflectionJournalState& journal = s.journal;
      // Entries found by another query don't belong to the new one, so the whole journal state is
      // replaced. With an equal query they stay in place while the journal loads again.
      if (journal.query != *query) {
        journal = cw::ReflectionJournalState{};
        journal.query = std::move(*query);
      }
      journal.loaded = false;
      journal.dirty = true;
      ++s.revision;
    }
    core::kd_sockets::wake_ui();
    form.done = true;
    form.error.clear();
  } else {
    form.done = false;
    form.error = languages::ui_text(kInvalid);
  }
  // After a refusal this brings the error row into view. After a success the frame callback sees
  // done first and closes without rebuilding.
  form.needs_rebuild = true;
  wake();
}

}  // namespace qim_app_shared::pages::wellbeing_history
