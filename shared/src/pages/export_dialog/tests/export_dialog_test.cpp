/*
 * Opens the export dialog in an overlay runtime made for the test and checks its dates, calendar
 * choices, messages, layout and labels. show_export_dialog queues an open command and returns the
 * form's state; the form's functions are then called directly with that state, as its widgets
 * would call them. Tests that look at widgets first build frames, which turn queued commands into
 * entries with a root widget, and then collect that root's subtree. Tests that count commands
 * build no frame, so the queue still holds what was opened or closed. Exports run on spawned
 * tasks, which the fixture waits for before it goes away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "pages/export_dialog/export_dialog.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/language_locale.h"
#include "languages/shown_dates.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::export_dialog {
namespace {

using namespace std::chrono;
using calendar_export::export_file_name;
namespace db = qim_app_shared::core::calendar_store;
namespace rt = qim::vantrel_overlay::runtime;

// Does not check that the day exists, so callers pass real dates; the impossible 30 February goes
// to the form as bare numbers instead.
Date ymd(int y, unsigned m, unsigned d) { return Date{year{y}, month{m}, day{d}}; }

// Counts the waiting commands of one kind under the runtime's mutex, each comparison adding 0 or
// 1. Nothing is taken from the queue, so the counts add up through a test: 1 once the form is
// opened, 2 once a message follows.
std::size_t queued(const OverlayHandle& overlay, rt::CommandKind kind) {
  std::lock_guard lock(overlay.runtime->mutex);
  std::size_t n = 0;
  for (const auto& c : overlay.runtime->commands) n += c.kind == kind;
  return n;
}

// Runs the completions posted so far, as the UI thread would. They are swapped out under the lock
// and called after it is released, so a callback that posts another one does not deadlock on the
// mutex; the new one waits for the next call and is not in the returned count.
std::size_t run_completions(OverlayHandle& overlay) {
  std::vector<rt::CompletionCallback> callbacks;
  {
    std::lock_guard lock(overlay.completions->mutex);
    callbacks.swap(overlay.completions->callbacks);
  }
  for (auto& c : callbacks) c(overlay);
  return callbacks.size();
}

core::horlane::Calendar calendar(std::string id, std::string name) {
  core::horlane::Calendar c;
  c.id = std::move(id);
  c.name = std::move(name);
  // Upper case on purpose of the sorting test, which expects the colour back in lower case.
  c.colour = "#1F7A8C";
  return c;
}

// A day that does not exist has no weekday to name, so 30 February 2025 comes back as plain
// numbers, 2025-02-30. The default range is the whole month around the given day: 15 February 2024
// gives the 1st to the 29th, a leap year's last day, and the file name carries both ends.
TEST(ExportDialogTexts, LongDatesAndDefaultRange) {
  EXPECT_EQ(format_long_date(2025, 3, 1, languages::Language::en), "Saturday, 1 March 2025");
  EXPECT_EQ(format_long_date(2025, 2, 30, languages::Language::en), "2025-02-30");
  const auto [first, last] = default_export_range(ymd(2024, 2, 15));
  EXPECT_EQ(format_long_date(int(first.year()), unsigned(first.month()), unsigned(first.day()), languages::Language::en),
            "Thursday, 1 February 2024");
  EXPECT_EQ(format_long_date(int(last.year()), unsigned(last.month()), unsigned(last.day()), languages::Language::en),
            "Thursday, 29 February 2024");
  EXPECT_EQ(export_file_name(first, last), "Tavik-2024-02-01-2024-02-29.pdf");
}

TEST(ExportDialogChoices, VisibleCalendarsSortedByNameThenId) {
  db::CalendarHandle store = db::CalendarHandle::create();
  // The ids and names are out of order here, with x2 before x1, so that the result shows both the
  // sort by name and the tie broken by id. The calendar whose id is just spaces must be dropped
  // although it is visible.
  store.set_calendars({calendar("b", "Work 2"), calendar("a", "Work"), calendar("z2", "alpha"), calendar("y", "Zeta"),
                       calendar("x2", "Same"), calendar("x1", "Same"), calendar("hidden", "Hidden"),
                       calendar("  ", "Blank")});
  store.set_calendar_visible("hidden", db::CalendarVisibility::Hidden);
  // External calendars are hidden through the same store, by their full id with its prefix.
  store.set_calendar_visible("external:g2", db::CalendarVisibility::Hidden);
  const auto choices = export_calendar_choices(
      store, {{"external:g1", "Google", "#000000", "me@example.org", "primary", 0},
              {"external:g2", "Hidden Google", "#000000", "me@example.org", "other", 0}});
  std::vector<std::string> ids;
  for (const auto& c : choices) ids.push_back(c.id);
  // By name this reads Google, Same, Same, Work, Work 2, Zeta, alpha. Names compare by character
  // code, so the lower-case alpha comes after Zeta, and a name that begins another, as Work does
  // Work 2, comes first. Both hidden calendars and the blank id are gone.
  EXPECT_EQ(ids, (std::vector<std::string>{"external:g1", "x1", "x2", "a", "b", "y", "z2"}));
  EXPECT_EQ(choices[3].colour, "#1f7a8c");
}

// One signed-in account, one visible calendar and 15 February 2024 as today, set up afresh for
// each test. The inputs point back into the fixture (the store by address, the account through a
// callback that captures this), so whatever uses them must finish before the fixture is destroyed.
class ExportDialogFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    overlay = rt::overlay_runtime_new();
    store.set_calendars({calendar("c1", "Work")});
    inputs.session = core::kd_core::SessionSnapshot{};
    inputs.session->user_uuid = "u1";
    inputs.language = languages::Language::en;
    inputs.store = &store;
    inputs.today = ymd(2024, 2, 15);
    // Reads the member at the time of the call, so a test signs the user out by resetting account
    // while the dialog is open. The export's services get the same callback and therefore see the
    // same account as the form.
    inputs.signed_in_account = [this] { return account; };
    inputs.services.signed_in_account = inputs.signed_in_account;
  }
  // An export task may still hold the account callback, which captures this fixture; the members
  // are destroyed after TearDown, so the wait has to be here.
  void TearDown() override { core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(30)); }

  // The date fields as the open dialog shows them after a frame.
  std::vector<std::string> shown_date_fields(qim::vantrel_controller::VantrelController& controller) {
    // Picked dates reach the state at once but the widgets when frames are built, so the values
    // are read after building them.
    for (int frame = 0; frame < 2; ++frame) rt::overlay_build_frame(overlay, controller);
    std::vector<qim::vantrel_controller::WidgetId> ids;
    // The last entry is taken for the form, so this works while no message or list is open above
    // it.
    qim::vantrel_controller::controller_collect_subtree(controller, overlay.runtime->entries.back().root, ids);
    std::vector<std::string> values;
    for (const auto id : ids) {
      using qim::vantrel_widgets::vantrel_input_button::VantrelInputButton;
      const auto* field = qim::vantrel_controller::controller_widget_as<VantrelInputButton>(controller, id);
      // Layout and Event boxes are the same widget type as the date fields. From and Through come
      // first in the subtree, so the first two values are the dates.
      if (field && values.size() < 2) values.push_back(field->value_text());
    }
    return values;
  }

  OverlayHandle overlay;
  db::CalendarHandle store = db::CalendarHandle::create();
  ExportDialogInputs inputs;
  // Matches the session's user_uuid at the start; empty means that nobody is signed in.
  std::optional<std::string> account = "u1";
};

TEST_F(ExportDialogFlow, NothingToExportShowsTheMessageOnly) {
  store.set_calendar_visible("c1", db::CalendarVisibility::Hidden);
  EXPECT_EQ(show_export_dialog(inputs, overlay), nullptr);
  // The null result means that no form was opened, so the one dialog in the queue is the message.
  EXPECT_EQ(queued(overlay, rt::CommandKind::OpenDialog), 1u);
  inputs.session.reset();
  EXPECT_EQ(show_export_dialog(inputs, overlay), nullptr);
  EXPECT_EQ(queued(overlay, rt::CommandKind::OpenDialog), 1u);  // nobody signed in: nothing opens
}

TEST_F(ExportDialogFlow, RangeErrorsOnlyOnExportAndOneExportAtATime) {
  auto state = show_export_dialog(inputs, overlay);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(queued(overlay, rt::CommandKind::OpenDialog), 1u);

  // From is still 1 February, the default for today, so this leaves the range running backwards by
  // a day.
  on_export_date_picked(*state, true, 2024, 1, 31);  // Through before From: accepted by the field
  EXPECT_EQ(state->end, ymd(2024, 1, 31));
  on_export_date_picked(*state, true, 2024, 2, 30);  // not a date: ignored
  EXPECT_EQ(state->end, ymd(2024, 1, 31));
  // The range is checked here and not when a date is picked. A refused start leaves started false,
  // so the user can correct the dates and press again.
  start_export(state, overlay);
  EXPECT_FALSE(state->started);
  EXPECT_EQ(queued(overlay, rt::CommandKind::OpenDialog), 2u);  // the message

  // Makes the range 1 to 29 February, which passes the check, so the next start really spawns a
  // task.
  on_export_date_picked(*state, true, 2024, 2, 29);
  start_export(state, overlay);
  start_export(state, overlay);  // a second press does nothing
  EXPECT_TRUE(state->started);
  EXPECT_FALSE(state->export_button_flag->load());
  // The outcome must be in the slot before the form is synced, or there would be nothing to take
  // and the export would still count as running.
  EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(30)));
  // Without a save dialog the task fails; the form takes the outcome once.
  EXPECT_TRUE(sync_export_state(state, overlay));
  // Taking the outcome, even a failed one, ends the run and enables the button again, so another
  // export can be started.
  EXPECT_FALSE(state->started);
  EXPECT_TRUE(state->export_button_flag->load());
  EXPECT_EQ(run_completions(overlay), 1u);
}

// Picking one end must never shift the other, not even when the range turns round. The state and
// the text in the fields are both checked after every pick, since the fields get their text from
// frames and could lag behind the state.
TEST_F(ExportDialogFlow, FromAndThroughMoveOnlyAsPicked) {
  auto controller = qim::vantrel_controller::controller_new({800, 600, 1});
  auto state = show_export_dialog(inputs, overlay);
  ASSERT_NE(state, nullptr);
  auto shown_dates = [&] { return shown_date_fields(*controller); };
  using Shown = std::vector<std::string>;
  EXPECT_EQ(shown_dates(), (Shown{"Thursday, 1 February 2024", "Thursday, 29 February 2024"}));

  // The steps build on each other: from and to are the whole range after the pick, including the
  // end left by earlier rows. Through alone, for example, expects From to be still 1 January 2027
  // from the row before it.
  const struct {
    const char* what;
    bool through;
    Date picked, from, to;
  } steps[] = {
      {"a later From inside the range", false, ymd(2024, 2, 10), ymd(2024, 2, 10), ymd(2024, 2, 29)},
      {"a From in another year", false, ymd(2027, 1, 1), ymd(2027, 1, 1), ymd(2024, 2, 29)},
      {"Through alone", true, ymd(2027, 1, 31), ymd(2027, 1, 1), ymd(2027, 1, 31)},
      {"an earlier From", false, ymd(2026, 12, 1), ymd(2026, 12, 1), ymd(2027, 1, 31)},
      {"Through before From", true, ymd(2026, 11, 30), ymd(2026, 12, 1), ymd(2026, 11, 30)},
  };
  // No frame is built between the pick and the two state checks, so these hold at once;
  // shown_dates then builds the frames for the fields.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    on_export_date_picked(*state, step.through, int(step.picked.year()), unsigned(step.picked.month()),
                          unsigned(step.picked.day()));
    EXPECT_EQ(state->start, step.from);
    EXPECT_EQ(state->end, step.to);
    EXPECT_EQ(shown_dates(), (Shown{format_long_date(int(step.from.year()), unsigned(step.from.month()),
                                                     unsigned(step.from.day()), languages::Language::en),
                                    format_long_date(int(step.to.year()), unsigned(step.to.month()),
                                                     unsigned(step.to.day()), languages::Language::en)}));
  }
  // The inverted range is refused when exported, with the dates left as picked.
  start_export(state, overlay);
  EXPECT_FALSE(state->started);
  EXPECT_EQ(state->start, ymd(2026, 12, 1));
  EXPECT_EQ(state->end, ymd(2026, 11, 30));
  rt::overlay_runtime_release(overlay);  // the open dialog's body hook holds the handle
}

TEST_F(ExportDialogFlow, TheFormsFourFieldsSpanTheDialog) {
  auto controller = qim::vantrel_controller::controller_new({800, 600, 1});
  auto state = show_export_dialog(inputs, overlay);
  ASSERT_NE(state, nullptr);
  for (int frame = 0; frame < 3; ++frame) rt::overlay_build_frame(overlay, *controller);
  ASSERT_EQ(overlay.runtime->entries.size(), 1u);
  std::vector<qim::vantrel_controller::WidgetId> ids;
  qim::vantrel_controller::controller_collect_subtree(*controller, overlay.runtime->entries.back().root, ids);
  // Bounds come from the layout, so it has to be up to date before any are read.
  qim::vantrel_controller::controller_ensure_layout(*controller);
  const auto dialog = qim::vantrel_controller::controller_widget_bounds(*controller, overlay.runtime->entries.back().root);
  ASSERT_TRUE(dialog);
  int fields = 0;
  for (const auto id : ids) {
    using qim::vantrel_widgets::vantrel_input_button::VantrelInputButton;
    if (!qim::vantrel_controller::controller_widget_as<VantrelInputButton>(*controller, id)) continue;
    ++fields;
    const auto bounds = qim::vantrel_controller::controller_widget_bounds(*controller, id);
    ASSERT_TRUE(bounds);
    // Field and dialog bounds share one unit, so the shares need no conversion to pixels: a dialog
    // 1.0 wide needs fields wider than 0.8. The height check catches a field that is there but has
    // collapsed to a thin strip.
    EXPECT_GT(bounds->width, 0.8f * dialog->width);
    EXPECT_GT(bounds->height, 0.05f * dialog->height);
  }
  EXPECT_EQ(fields, 4);  // From, Through, Layout, Event boxes
  rt::overlay_runtime_release(overlay);  // the open dialog's body hook holds the handle
}

// From a calendar's own menu: that calendar alone, hidden or not, under its
// name, with the two dates and "Export as .ics" only.
TEST_F(ExportDialogFlow, OpenedForOneCalendarItOffersThatCalendarAsACalendarFileOnly) {
  namespace vc = qim::vantrel_controller;
  store.set_calendars({calendar("c1", "Work"), calendar("c2", "Home")});
  // Hidden in the store, so the ordinary choices would leave it out; only_calendar has to win over
  // that. The visible c1 must not slip in either.
  store.set_calendar_visible("c2", db::CalendarVisibility::Hidden);
  inputs.only_calendar = ExportCalendar{"c2", "Home", "#1f7a8c"};
  auto controller = vc::controller_new({800, 600, 1});
  auto state = show_export_dialog(inputs, overlay);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->calendars, (std::vector<ExportCalendar>{*inputs.only_calendar}));
  for (int frame = 0; frame < 3; ++frame) rt::overlay_build_frame(overlay, *controller);
  ASSERT_EQ(overlay.runtime->entries.size(), 1u);
  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(*controller, overlay.runtime->entries.back().root, ids);
  int fields = 0;
  // Both are gathered in subtree order. The buttons are later compared as a whole list, so an
  // extra button, such as the PDF export, or a changed order fails the test.
  std::vector<std::string> texts, buttons;
  for (const auto id : ids) {
    using qim::vantrel_widgets::vantrel_input_button::VantrelInputButton;
    if (vc::controller_widget_as<VantrelInputButton>(*controller, id)) ++fields;
    if (const auto* t = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*controller, id))
      texts.push_back(t->text);
    if (const auto* b = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*controller, id))
      buttons.push_back(b->label);
  }
  EXPECT_EQ(fields, 2);  // From, Through
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Home"), texts.end());
  EXPECT_EQ(buttons, (std::vector<std::string>{"Close", "Export as .ics"}));
  rt::overlay_runtime_release(overlay);  // the open dialog's body hook holds the handle
}

// At the window's opening size every button shows its whole label, in
// The From and Through fields write their dates as the language does, the
// German day with its point.
TEST_F(ExportDialogFlow, TheDateFieldsWriteTheLanguagesLongDate) {
  // A fixed string catches the case where the field and the shared helper are wrong in the same
  // way; with null the test can prove no more than that the two agree.
  const struct {
    languages::Language language;
    const char* from;  // or null: only as the shared date helpers write it
  } cases[] = {{languages::Language::de, "Donnerstag, 1. Februar 2024"},
               {languages::Language::pl, "czwartek, 1 lutego 2024"},
               {languages::Language::bn, nullptr},
               {languages::Language::hi, nullptr},
               {languages::Language::ru, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.language));
    // The language is given when the dialog opens, so each case needs a new dialog. With a runtime
    // of its own, the last entry is surely this case's form.
    overlay = rt::overlay_runtime_new();
    inputs.language = c.language;
    auto controller = qim::vantrel_controller::controller_new({800, 600, 1});
    ASSERT_NE(show_export_dialog(inputs, overlay), nullptr);
    const auto shown = shown_date_fields(*controller);
    const std::vector<std::string> want{
        languages::format_shown_date(c.language, languages::kLongDateSkeleton, ymd(2024, 2, 1)),
        languages::format_shown_date(c.language, languages::kLongDateSkeleton, ymd(2024, 2, 29))};
    EXPECT_EQ(shown, want);
    // at() throws when no field was found, which fails the case instead of reading past the end.
    if (c.from) EXPECT_EQ(shown.at(0), c.from);
    rt::overlay_runtime_release(overlay);
  }
}

// English and in the longer German ("Als .ics exportieren").
TEST_F(ExportDialogFlow, EveryButtonShowsItsWholeLabel) {
  namespace vc = qim::vantrel_controller;
  constexpr float kWindowWidth = 1024;
  for (const auto language : {languages::Language::en, languages::Language::de}) {
    SCOPED_TRACE(int(language));
    overlay = rt::overlay_runtime_new();
    inputs.language = language;
    auto controller = vc::controller_new({kWindowWidth, 1200, 1});
    auto state = show_export_dialog(inputs, overlay);
    ASSERT_NE(state, nullptr);
    for (int frame = 0; frame < 3; ++frame) rt::overlay_build_frame(overlay, *controller);
    vc::controller_ensure_layout(*controller);
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*controller, overlay.runtime->entries.back().root, ids);
    int buttons = 0;
    for (const auto id : ids) {
      const auto* b = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*controller, id);
      if (!b) continue;
      ++buttons;
      // The label's needed width is in pixels while the bounds are not, so they are converted
      // before comparing. A bounds width of 0.25 in this window is 0.25 * 1024 / 2 = 128 pixels;
      // with the half pixel allowed for rounding, a need of up to 128.5 passes.
      const auto needed = vc::controller_intrinsic_width(*controller, id);
      const auto bounds = vc::controller_widget_bounds(*controller, id);
      ASSERT_TRUE(needed && bounds);
      // Bounds are in the window's halves: 2 across its width.
      EXPECT_GE(bounds->width * kWindowWidth / 2 + 0.5f, *needed) << b->label << " is cut";
    }
    // Makes sure that the loop measured something: Close and the two exports. Without it a form
    // with no buttons would pass.
    EXPECT_EQ(buttons, 3);
    rt::overlay_runtime_release(overlay);  // the open dialog's body hook holds the handle
  }
}

// A range the calendar file cannot take is reported under "Export as .ics",
// not under the PDF's title.
TEST_F(ExportDialogFlow, TheRangeMessageIsTitledForTheExportAsked) {
  namespace vc = qim::vantrel_controller;
  // Both start functions have the same signature, so a plain function pointer runs the same steps
  // for either export.
  struct Case {
    void (*start)(const std::shared_ptr<ExportDialogState>&, const OverlayHandle&);
    const char* title;
  } cases[] = {{start_ics_export, "Export as .ics"}, {start_export, "Export calendars to PDF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    overlay = rt::overlay_runtime_new();
    auto controller = vc::controller_new({1024, 1200, 1});
    auto state = show_export_dialog(inputs, overlay);
    ASSERT_NE(state, nullptr);
    // The form must already be an entry before the message is queued, so that the message becomes
    // the second and last one.
    for (int frame = 0; frame < 2; ++frame) rt::overlay_build_frame(overlay, *controller);
    on_export_date_picked(*state, true, 2024, 1, 31);  // Through before From
    c.start(state, overlay);
    for (int frame = 0; frame < 2; ++frame) rt::overlay_build_frame(overlay, *controller);
    ASSERT_EQ(overlay.runtime->entries.size(), 2u) << "no message";
    std::vector<vc::WidgetId> ids;
    // The last entry is the message. Reading the form's subtree instead would prove nothing about
    // the title, because the form shows export names of its own.
    vc::controller_collect_subtree(*controller, overlay.runtime->entries.back().root, ids);
    std::vector<std::string> texts;
    for (const auto id : ids) {
      // The title may be drawn by either widget type, so the text of both is gathered and
      // searched.
      if (const auto* t = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*controller, id))
        texts.push_back(t->text);
      if (const auto* l = vc::controller_widget_as<qim::vantrel_widgets::vantrel_label::VantrelLabel>(*controller, id))
        texts.push_back(l->text);
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.title), texts.end())
        << "titled otherwise: " << testing::PrintToString(texts);
    rt::overlay_runtime_release(overlay);
  }
}

TEST_F(ExportDialogFlow, SignOutClosesBothDialogs) {
  auto state = show_export_dialog(inputs, overlay);
  ASSERT_NE(state, nullptr);
  // No status dialog is really open. An id is enough, because closing one is seen here as a Close
  // command in the queue.
  state->status_dialog = 77;
  account.reset();
  // The session belongs to u1 and the account is now empty, so the sync returns false, where it
  // returned true for a form that stays open.
  EXPECT_FALSE(sync_export_state(state, overlay));
  EXPECT_EQ(run_completions(overlay), 1u);
  // Counted after the completion has run: one Close for the form and one for the status dialog.
  EXPECT_EQ(queued(overlay, rt::CommandKind::Close), 2u);
  EXPECT_FALSE(state->status_dialog);
}


// Each choice list of the form (Layout, Event boxes) opened at the window's
// opening size holds every one of its options inside the dialog that shows
// them, in every language: a list dropped below a one-row dialog drew its
// last rows past the dialog's foot, over its buttons.
TEST_F(ExportDialogFlow, EachChoiceListDrawsItsOptionsInsideItsDialog) {
  namespace vc = qim::vantrel_controller;
  namespace vw = qim::vantrel_widgets;
  using vw::vantrel_input_button::VantrelInputButton;
  // Renders one widget into a display list and returns the strings it draws. This finds an option
  // by what the user sees, whatever type of widget draws it.
  const auto texts_of = [](vc::VantrelController& c, vc::WidgetId id, const vw::Rect& box) {
    vw::DisplayList list;
    vc::controller_widget(c, id)->render(list, box.local(), c.viewport);
    std::vector<std::string> out;
    for (const auto& run : list.texts) out.push_back(run.text);
    return out;
  };
  for (int index = 0; index < languages::kLanguageCount; ++index) {
    const languages::Language language = *languages::language_from_index(index);
    SCOPED_TRACE(languages::language_locale(language));
    // ui_text takes its language from here, while the dialog takes it from the inputs. Both must
    // be the same, because the field is looked up by its translated title.
    languages::set_frame_language(language);
    inputs.language = language;
    for (const auto field : {texts::program::layout, texts::program::event_boxes}) {
      const std::string title = languages::ui_text(field);
      SCOPED_TRACE(title);
      // Starts again for each field, so a list left open by the first cannot be taken for the
      // second's.
      overlay = rt::overlay_runtime_new();
      auto controller = vc::controller_new({768, 900, 1});
      const auto step = [&] {
        for (int frame = 0; frame < 3; ++frame) rt::overlay_build_frame(overlay, *controller);
        vc::controller_ensure_layout(*controller);
      };
      ASSERT_NE(show_export_dialog(inputs, overlay), nullptr);
      step();
      std::vector<vc::WidgetId> ids;
      vc::controller_collect_subtree(*controller, overlay.runtime->entries.back().root, ids);
      std::vector<std::string> options;
      for (const auto id : ids) {
        const auto* select = vc::controller_widget_as<VantrelInputButton>(*controller, id);
        // Picks the select field with the wanted title. Once its options are known, the remaining
        // widgets are passed over, so a single field is tapped.
        if (!select || select->select_title != title || !options.empty()) continue;
        for (const auto& o : select->options) options.push_back(o.label);
        const auto at = *vc::controller_widget_bounds(*controller, id);
        ASSERT_TRUE(vc::controller_tap_widget(*controller, id, {at.x, at.y}));
      }
      ASSERT_FALSE(options.empty());
      step();
      // Where the field opens a dialog holding a dropdown, the list is what
      // that dropdown drops.
      ids.clear();
      // The tap has changed what is open, so the ids are collected again from the entry now on
      // top.
      vc::controller_collect_subtree(*controller, overlay.runtime->entries.back().root, ids);
      for (const auto id : ids) {
        // Compares the end of the name, so a namespace in front of it does not matter.
        if (!vc::controller_widget(*controller, id)->type_name().ends_with("VantrelDropdown")) continue;
        const auto at = *vc::controller_widget_bounds(*controller, id);
        ASSERT_TRUE(vc::controller_tap_widget(*controller, id, {at.x, at.y}));
        step();
        // The ids were collected before this tap and the frames after it, so the loop must not go
        // on with them.
        break;
      }
      const auto& entries = overlay.runtime->entries;
      ASSERT_GE(entries.size(), 2u) << "the field opened no list";
      std::optional<vw::Rect> dialog;
      // Later entries overwrite earlier ones, which leaves the topmost dialog. This is the form
      // when the field drops its list directly, or the field's own dialog when it opens one.
      for (const auto& e : entries) {
        if (e.spec.surface_kind == rt::SurfaceKind::Dialog) dialog = vc::controller_widget_bounds(*controller, e.root);
      }
      ASSERT_TRUE(dialog);
      std::set<std::string> shown;
      // Entry 0 is the form, whose field shows the current choice. Counting that text would make
      // an option look listed when it is not.
      for (std::size_t e = 1; e < entries.size(); ++e) {
        ids.clear();
        vc::controller_collect_subtree(*controller, entries[e].root, ids);
        for (const auto id : ids) {
          const auto box = vc::controller_widget_bounds(*controller, id);
          // A widget without bounds or width takes no room on the screen, so its text does not
          // count as shown.
          if (!box || box->width <= 0.0f) continue;
          for (const std::string& text : texts_of(*controller, id, *box)) {
            if (std::find(options.begin(), options.end(), text) == options.end()) continue;
            shown.insert(text);
            // The margin absorbs float rounding: across this 768 wide window 0.0001 is 0.0001 *
            // 768 / 2, about 0.04 of a pixel.
            EXPECT_TRUE(box->min_y() >= dialog->min_y() - 1e-4f && box->max_y() <= dialog->max_y() + 1e-4f &&
                        box->min_x() >= dialog->min_x() - 1e-4f && box->max_x() <= dialog->max_x() + 1e-4f)
                << "'" << text << "' at y " << box->min_y() << " to " << box->max_y() << " lies outside its dialog ("
                << dialog->min_y() << " to " << dialog->max_y() << ")";
          }
        }
      }
      // A set, so an option drawn both in the dropdown's field and in its list counts once. This
      // needs the labels of one field to differ from each other in every language.
      EXPECT_EQ(shown.size(), options.size()) << "not every option is listed";
      rt::overlay_runtime_release(overlay);
    }
  }
  // The frame language outlives this test, so it is put back for those that run after it.
  languages::set_frame_language(languages::Language::en);
}

}  // namespace
}  // namespace qim_app_shared::pages::export_dialog
