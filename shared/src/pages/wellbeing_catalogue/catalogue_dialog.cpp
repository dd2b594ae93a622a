/*
 * Runs the habit catalogue dialog around one state object that the fields, the buttons and the
 * frame hook share. load_habit_catalogue freezes the filters and sends one page request from a
 * background task, which leaves its reply in the slot. build_habit_catalogue_dialog takes that
 * reply on a later frame, has it checked, stores the page and rebuilds the rows when the state is
 * dirty. Closing also happens there, either on request or when the mutation scope no longer
 * matches, so other code only sets a flag and asks for a frame.
 */
#include "pages/wellbeing_catalogue/catalogue_dialog.h"

#include <algorithm>

#include "base/utf8.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/paged_listing.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "pages/wellbeing_catalogue/catalogue_page.h"
#include "pages/wellbeing_catalogue/timer_dialog.h"
#include "pages/wellbeing_manage/manage_dialog.h"
#include "languages/ui_text.h"
#include "wellbeing/words/ui_words.h"
#include "texts/text_ids.h"
#include "vantrel_app/native/future.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"

namespace qim_app_shared::pages::wellbeing_catalogue {
namespace {

namespace cw = core::wellbeing;
namespace dd = qim::vantrel_widgets::vantrel_dropdown;
namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace wc = wellbeing_controller;
namespace ww = wellbeing_words;
using wellbeing::add_caption_text;

constexpr languages::TextId kManageHabits = texts::wellbeing::manage_habits;
constexpr languages::TextId kClose = texts::common::close;
constexpr languages::TextId kSearch = texts::common::search;
constexpr languages::TextId kTimer = texts::wellbeing::timer;
constexpr languages::TextId kEdit = texts::common::edit;
constexpr languages::TextId kLoading = texts::common::loading;
constexpr languages::TextId kCouldNotLoad = texts::wellbeing::could_not_load_refresh;
constexpr languages::TextId kCheckFields = texts::wellbeing::check_the_fields_effective;
constexpr languages::TextId kChooseHabit = texts::wellbeing::choose_a_habit_on;
constexpr languages::TextId kNoHabits = texts::wellbeing::no_habits_yet;
constexpr languages::TextId kNextPage = texts::wellbeing::next_page;
constexpr languages::TextId kStatusWords[5] = {texts::wellbeing::all_habits,
                                      texts::wellbeing::active,
                                      texts::wellbeing::paused,
                                      texts::wellbeing::archived,
                                      texts::wellbeing::completed};
// Paired by index with kStatusWords: these strings go into the query and the words are shown, so a
// change of order must be made in both.
constexpr const char* kStatuses[5] = {"all", "active", "paused", "archived", "completed"};
// Counted in characters, not bytes: 240 two-byte letters take 480 bytes and still pass.
constexpr std::size_t kSearchChars = 240;
constexpr float kFieldHeight = 42.0f;

void wake() { core::kd_sockets::runtime_request_frame(); }

void cancel_habit_catalogue_load(HabitCatalogueState& s) {
  if (s.task->reset()) wake();
}

bool valid_status(const std::string& status) {
  return std::find(std::begin(kStatuses), std::end(kStatuses), status) != std::end(kStatuses);
}

void rebuild_body(CatalogueDialog& dialog, vc::VantrelController& c) {
  HabitCatalogueState& s = dialog.state;
  const WidgetId body = dialog.body;
  wellbeing::clear_rows(c, body);
  // The row callbacks hold plain pointers and references into the dialog, so it must outlive its
  // rows. The closures passed to open_column_dialog share its ownership.
  auto* state = &s;
  if (!s.message.empty()) add_caption_text(c, body, s.message);
  add_caption_text(c, body, languages::ui_text(kSearch));
  wellbeing::add_text_input(c, body, "", s.search, [state](const std::string& v) { state->search = v; });
  std::vector<std::pair<std::string, std::string>> statuses;
  for (std::size_t i = 0; i < 5; ++i) statuses.emplace_back(kStatuses[i], languages::ui_text(kStatusWords[i]));
  wellbeing::add_dropdown(c, body, dialog.overlay, std::move(statuses), s.status,
               [state](const std::string& v) { state->status = v; });
  // While a page loads, only the message, the filters and the loading line are built, so neither
  // the old habits nor the next page button can be used.
  if (s.task->in_flight()) {
    add_caption_text(c, body, languages::ui_text(kLoading));
    return;
  }
  if (!s.loaded) return;
  add_caption_text(c, body, languages::ui_text(kChooseHabit));
  std::vector<std::pair<std::string, std::string>> habits;
  for (const auto& h : s.habits) habits.emplace_back(h.uuid, h.title);
  wellbeing::add_dropdown(c, body, dialog.overlay, std::move(habits), s.selected,
               [state](const std::string& v) { state->selected = v; });
  if (s.habits.empty()) add_caption_text(c, body, languages::ui_text(kNoHabits));
  if (s.more) {
    wellbeing::add_bordered_button(c, body, languages::ui_text(kNextPage), [&dialog] { load_habit_catalogue(dialog, false); });
  }
}

}  // namespace

std::shared_ptr<CatalogueDialog> open_habit_catalogue_dialog(const OverlayHandle& overlay,
                                                             const cw::WellbeingPageHandles& handles) {
  auto scope = wc::mutation_scope_if_writable(*handles.state);
  if (!scope) return nullptr;
  auto dialog = std::make_shared<CatalogueDialog>();
  dialog->scope = std::move(*scope);
  dialog->handles = handles;
  dialog->overlay = overlay;
  // The load starts before the dialog has a body. The state stays dirty until a frame finds the
  // body set, so the first rows are not lost.
  load_habit_catalogue(*dialog, true);
  wellbeing::open_column_dialog(
      overlay, languages::ui_text(kManageHabits), 600, [dialog](WidgetId body) { dialog->body = body; },
      [dialog](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
        build_habit_catalogue_dialog(*dialog, c, frame);
      },
      std::make_shared<std::atomic<bool>>(true),
      {{languages::ui_text(kClose), nullptr, true, false},
       {languages::ui_text(kSearch), [dialog] { load_habit_catalogue(*dialog, true); }, false, false},
       {languages::ui_text(kTimer), [dialog] { open_timer_dialog(*dialog); }, false, false},
       {languages::ui_text(kEdit), [dialog] { edit_catalogue_selection(*dialog); }, false, false}});
  return dialog;
}

void load_habit_catalogue(CatalogueDialog& dialog, bool first_page) {
  HabitCatalogueState& s = dialog.state;
  std::string code;
  if (first_page) {
    // The checks come before any change to the listing, so a refused search keeps the shown
    // habits, the cursor and the pick.
    if (!valid_status(s.status) || qim::utf8::char_count(s.search) > kSearchChars ||
        s.search.find('\0') != std::string::npos) {
      s.message = languages::ui_text(kCheckFields);
      s.dirty = true;
      wake();
      return;
    }
    // Later pages use these copies, because the cursor belongs to the filters the listing began
    // with. Text typed into the search field afterwards has no effect until the next search.
    s.query_status = s.status;
    s.query_search = s.search;
    s.habits.clear();
    s.cursor.clear();
    s.timer_habits.clear();
    s.seen_cursors.clear();
    s.more = s.loaded = false;
    cancel_habit_catalogue_load(s);
    s.selected.clear();
  } else if (s.task->in_flight()) {
    return;
  }
  auto session = wc::mutations_session_snapshot(dialog.handles, dialog.scope);
  if (!session) {
    code = cw::write_failure_code(session.error());
  } else if (s.loaded && !s.more) {
    code = "219900";
  } else {
    cw::HabitListQuery query{s.cursor, static_cast<std::int64_t>(kCataloguePageSize), s.query_search, s.query_status};
    auto generation = s.task->start("");
    if (!generation) {
      code = "connection";
    } else {
      cw::ContextReadScope read{std::move(session->first), dialog.scope.generation, std::move(session->second)};
      // The task owns the slot pointer, the scope and the query but holds nothing of the dialog,
      // which may close while it runs. Passing the generation back to finish lets the slot tell a
      // late reply from the current one.
      core::kd_sockets::spawn_task(
          [slot = s.task, g = *generation, read = std::move(read), query = std::move(query)]() mutable {
            auto reply = qim::vantrel_app::native::block_on(cw::send_habit_list(read, query));
            slot->finish(g, std::move(reply));
          });
    }
  }
  s.message = code.empty() ? "" : ww::with_detail(languages::ui_text(kCouldNotLoad), code);
  s.dirty = true;
  wake();
}

void edit_catalogue_selection(CatalogueDialog& dialog) {
  HabitCatalogueState& s = dialog.state;
  if (!wc::mutation_scope_matches(*dialog.handles.state, dialog.scope) || s.task->in_flight()) return;
  // The pick must be on the page now shown; an empty selection or a habit from an earlier page
  // does nothing.
  const bool listed = std::any_of(s.habits.begin(), s.habits.end(), [&](const cw::Habit& h) { return h.uuid == s.selected; });
  if (!listed) return;
  if (wellbeing_manage::open_habit_manage_dialog(dialog.overlay, dialog.handles, s.selected)) {
    s.close_requested = true;
    wake();
  }
}

void build_habit_catalogue_dialog(CatalogueDialog& dialog, dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
  HabitCatalogueState& s = dialog.state;
  // Tested before the slot is read, so a reply that arrives after the scope has changed is never
  // applied.
  if (!wc::mutation_scope_matches(*dialog.handles.state, dialog.scope) || s.close_requested) {
    cancel_habit_catalogue_load(s);
    wellbeing::close_dialog_later(dialog.overlay, frame.id);
    return;
  }
  if (auto result = s.task->take_result()) {
    std::string code;
    // A failed or refused page changes only the message. After a failed second page the first
    // page's habits and cursor are still there, so the next page button asks for the same page
    // again.
    if (!*result) {
      code = result->error();
    } else if (auto page = check_catalogue_page(**result, dialog.scope.generation, s.seen_cursors); !page) {
      code = page.error();
    } else {
      s.habits = std::move(page->habits);
      s.timer_habits = std::move(page->timer_habits);
      s.cursor = page->cursor;
      s.more = page->more;
      s.loaded = true;
      // Remembers the cursor that will be followed next. If "h2" leads to a page that offers "h2"
      // again, the check refuses it, which keeps paging from going in circles.
      if (s.more) s.seen_cursors.insert(s.cursor);
      s.message.clear();
      // The new page replaces the old one instead of extending it, so the former pick is no longer
      // listed.
      s.selected.clear();
    }
    if (!code.empty()) s.message = ww::with_detail(languages::ui_text(kCouldNotLoad), code);
    s.dirty = true;
  }
  if (s.dirty && dialog.body != 0) {
    rebuild_body(dialog, c);
    s.dirty = false;
  }
  wellbeing::report_body_height(c, dialog.body, frame);
}

}  // namespace qim_app_shared::pages::wellbeing_catalogue
