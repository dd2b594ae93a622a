/*
 * Builds the calendar export dialog and drives an export from button press to result message.
 * show_export_dialog gathers the calendars into one shared ExportDialogState, which the form body,
 * the buttons and the running task's slot and status cell hang from. A button checks the range,
 * copies the state into a request and spawns the task; the task leaves its outcome in the slot.
 * The form's frame hook calls sync_export_state, which takes that outcome, swaps the status dialog
 * for a message and lets the buttons work again. The same call closes the dialogs once the
 * signed-in account no longer matches the session's.
 */
#include "calendar_ics/ics_export_task.h"
#include "pages/export_dialog/export_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calendar_export/export_range.h"
#include "core/horlane/calendar.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/placeholders.h"
#include "languages/shown_dates.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/export_dialog/export_dialog_registry.h"
#include "texts/text_ids.h"
#include "vantrel_colour/hex_colour.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/dialog/progress_dialog.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "widget_adapters/input_button_text_table.h"

namespace qim_app_shared::pages::export_dialog {

using calendar_export::check_export_range;
using calendar_export::event_box_style_from_text;
using calendar_export::export_file_name;
using calendar_export::export_layout_from_text;
using calendar_export::ExportOutcome;
using calendar_export::ExportRequest;

namespace {

using namespace std::chrono;
namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ib = qim::vantrel_widgets::vantrel_input_button;
namespace db = qim_app_shared::core::calendar_store;

using rt::WidgetId;
// Stands in as the body's height until the column has been measured, and stays in use whenever
// measuring gives nothing or zero.
constexpr float kFormHeight = 360.0f;

// Trims blanks for the lookup alone: " a1 " has first 1 and last 2, so "a1" is asked for, while
// callers go on storing the id as it came. An empty or all-blank id counts as not visible without
// asking the store.
bool visible_id(const std::string& id, const db::CalendarHandle& store) {
  const auto first = id.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  const auto last = id.find_last_not_of(" \t\r\n");
  return store.is_calendar_visible(id.substr(first, last - first + 1));
}

// Settles on one spelling, lower-case "#rrggbb", by trying the calendar's own text first and the
// store's colour second. When neither gives a colour the stored text is returned unchanged, so
// callers can still receive something that is not hex.
std::string colour_text(const core::horlane::Calendar& calendar, const db::CalendarHandle& store) {
  const std::string& stored = calendar.colour;
  if (auto rgb = qim::vantrel_colour::parse_hex_colour(stored)) {
    // Eight bytes hold "#", six hex digits and the terminator, which is enough as long as each
    // component stays within 255.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", (*rgb)[0], (*rgb)[1], (*rgb)[2]);
    return buffer;
  }
  const auto linear = store.calendar_colour(calendar.id);
  if (!linear) return stored;
  // The store's components are linear light, so they go through the sRGB transfer curve before
  // being scaled to bytes. Linear 0.5 becomes about 0.735, then 187.5 and, rounded, 188 or "bc";
  // scaling it directly would give a visibly darker 128. The clamp keeps each result within two
  // hex digits.
  auto encode = [](float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    const float s = c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return unsigned(std::lround(s * 255.0f));
  };
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", encode(linear->r), encode(linear->g), encode(linear->b));
  return buffer;
}

// The exchange returns the old value, so a frame is requested just when the flag really flips.
// sync_export_state may therefore set the same value again and again without causing endless
// redraws.
void set_flag(const std::shared_ptr<std::atomic<bool>>& flag, bool value) {
  if (flag->exchange(value) != value) core::kd_sockets::runtime_request_frame();
}

dlg::DialogContent message_content(std::string title, std::string body, languages::Language language) {
  dlg::DialogContent content;
  content.title = std::move(title);
  content.has_title = true;
  content.body = std::move(body);
  dlg::DialogButton close;
  close.label = std::string(languages::translate(language, texts::common::close));
  close.closes = true;
  close.is_default = true;
  content.buttons.push_back(std::move(close));
  content.has_buttons = true;
  return content;
}

// The export's message box, titled for the export it speaks of: a calendar
// file's range or failure is not a PDF's.
OverlayId open_export_message(const OverlayHandle& overlay, const std::string& body, languages::Language language,
                              bool calendar_file) {
  const auto title = calendar_file ? texts::program::export_as_ics : texts::calendar_export::export_calendars_to_pdf;
  return dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(),
                                  message_content(std::string(languages::translate(language, title)), body, language));
}

void show_export_result(const OverlayHandle& overlay, std::optional<OverlayId> status,
                        client_task::TaskResult<ExportOutcome> result, languages::Language language, bool calendar_file) {
  // The dialogs are changed in a posted completion, not on the spot, because the caller runs
  // inside the dialog's own frame hook. The result is moved into the closure, which outlives this
  // call. The status dialog is closed first, so a cancelled save also takes it away although no
  // message follows.
  rt::overlay_post_completion(overlay, [status, result = std::move(result), language, calendar_file](rt::OverlayHandle& handle) {
    if (status) rt::overlay_close(handle, *status);
    if (!result) {
      open_export_message(handle, result.error(), language, calendar_file);
      return;
    }
    if (!*result) return;  // the save was cancelled
    // The first star reaches the task's outcome, the second the file name inside it; both have
    // been tested above.
    const std::string body = languages::fill_named_placeholder(
        languages::ui_text(calendar_file ? texts::program::the_calendar_file_has : texts::program::the_pdf_has_been),
        "{filename}", **result);
    dlg::overlay_open_dialog(handle, dlg::application_dialog_spec(),
                             message_content(languages::ui_text(texts::common::success), body, language));
  });
}

// Closes the status dialog, if one is open, before the export dialog it was opened over, in one
// posted completion like show_export_result.
void close_export_dialogs(const OverlayHandle& overlay, std::optional<OverlayId> status, OverlayId dialog) {
  rt::overlay_post_completion(overlay, [status, dialog](rt::OverlayHandle& handle) {
    if (status) rt::overlay_close(handle, *status);
    rt::overlay_close(handle, dialog);
  });
}

// Makes the From or Through field from the state's date at this moment. The shown text is a copy,
// so a picked date becomes visible when the form is rebuilt, which on_export_date_picked asks for.
std::unique_ptr<ib::VantrelInputButton> date_field(const std::shared_ptr<ExportDialogState>& state, bool through,
                                                   const OverlayHandle& overlay) {
  auto field = std::make_unique<ib::VantrelInputButton>(ib::VantrelInputButton().with_texts(widget_adapters::input_button_texts(state->language)).with_overlay(overlay));
  field->kind = ib::InputKind::Date;
  field->with_time = false;
  field->date_label = languages::ui_text(through ? texts::program::through_inclusive : texts::program::from);
  const Date shown = through ? state->end : state->start;
  field->binding.text->replace(format_long_date(int(shown.year()), unsigned(shown.month()), unsigned(shown.day()), state->language));
  // Despite the field's name this hands over the date already chosen, not the current day.
  field->today = [shown] { return ib::CivilDate{int(shown.year()), int(unsigned(shown.month())), int(unsigned(shown.day()))}; };
  // The callback holds the state weakly, so the field does not prolong its life; a value arriving
  // after the state is gone is dropped. So is one that is not a date or does not parse, and the
  // old date stays.
  std::weak_ptr<ExportDialogState> weak = state;
  field->on_value = ib::make_callback<const ib::InputValue&>([weak, through](const ib::InputValue& v) {
    const auto* picked = std::get_if<ib::input_value::DateTime>(&v);
    auto s = weak.lock();
    if (!picked || !s) return;
    if (auto date = ib::parse_iso_date(picked->text)) on_export_date_picked(*s, through, date->year, unsigned(date->month), unsigned(date->day));
  });
  return field;
}

// The binding's text and revision belong to the state, not to the widget. A choice therefore
// survives the removal of the field in a rebuild, and request_of can read it without knowing the
// widget.
void add_export_select_field(vc::VantrelController& c, WidgetId column, const std::string& caption,
                             std::vector<ib::InputOption> options, const vw::FieldBinding& binding,
                             const OverlayHandle& overlay, languages::Language language) {
  auto select = std::make_unique<ib::VantrelInputButton>(
      ib::VantrelInputButton().with_texts(widget_adapters::input_button_texts(language)).with_overlay(overlay).with_options(caption, std::move(options)).with_binding(binding.text, binding.revision));
  // The options as rows of their own dialog, a tap choosing one: a dropdown
  // in a one-row dialog dropped its list past the dialog's foot.
  select->use_list_dialog = true;
  vc::LayoutProps props;
  props.min_height = props.max_height = 56.0f;
  vc::controller_insert_child(c, column, {}, props, std::move(select));
}

// Shares ownership of the state and passes it on to the hook that build returns, which then works
// without this builder.
class ExportFormBody final : public dlg::DialogBodyBuilder {
 public:
  explicit ExportFormBody(std::shared_ptr<ExportDialogState> state) : m_state(std::move(state)) {}

  dlg::DialogBodyHook build(OverlayHandle& handle, vc::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    // The form's column is the body itself, so the dialog gives it the
    // body's rectangle (a child of the host would keep its own, empty one).
    vc::controller_replace_widget(c, ctx.content_host,
                                  std::make_unique<vw::vantrel_flex::VantrelColumn>(vw::vantrel_flex::FlexLayout::page_column()));
    const WidgetId column = ctx.content_host;
    ctx.cells->body_height = kFormHeight;
    *ctx.main_widget = column;
    // The body's hook lives as long as the dialog and keeps its state.
    OverlayHandle overlay = handle;
    // Runs with each frame the dialog gives it. The frame's id is stored first because
    // sync_export_state needs it to close this dialog.
    return [state = m_state, column, overlay](vc::VantrelController& c, const dlg::DialogBodyFrame& frame) {
      state->dialog = frame.id;
      // The sync comes first so that results and account changes are handled even when nothing has
      // to be rebuilt; a failed account check also skips the rebuild.
      if (!sync_export_state(state, overlay) || !state->rebuild) return;
      state->rebuild = false;
      // The whole column is emptied and filled again, since the date fields cannot follow the
      // state by themselves. Without the removal each picked date would add a second set of fields
      // below the first.
      for (WidgetId child : vc::controller_children_of(c, column)) vc::controller_remove_subtree(c, child);
      vc::LayoutProps row;
      row.min_height = row.max_height = 56.0f;
      // front() relies on show_export_dialog, which fills the list with exactly one entry in this
      // case.
      if (state->one_calendar) {
        auto name = std::make_unique<vw::vantrel_text::VantrelText>(state->calendars.front().name);
        name->font_size = 16;
        name->line_height = 24;
        name->emphasis = true;
        name->wrap = true;
        name->colour = qim::vantrel_theme::theme().text_colour;
        vc::controller_insert_child(c, column, {}, {}, std::move(name));
      }
      vc::controller_insert_child(c, column, {}, row, date_field(state, false, overlay));
      vc::controller_insert_child(c, column, {}, row, date_field(state, true, overlay));
      // Both selects are left out for a single calendar, where no PDF button is offered; their
      // texts keep the values set at opening. In each pair the first string is the translated
      // label, the second a fixed word of the kind request_of parses, so it must not be
      // translated.
      if (!state->one_calendar) add_export_select_field(c, column, languages::ui_text(texts::program::layout),
                              {{languages::ui_text(texts::calendar_views::month), "month"},
                               {languages::ui_text(texts::calendar_views::agenda), "agenda"}},
                              state->layout, overlay, state->language);
      if (!state->one_calendar) add_export_select_field(c, column, languages::ui_text(texts::program::event_boxes),
                              {{languages::ui_text(texts::calendar_export::colour), "colour"},
                               {languages::ui_text(texts::program::colour_outline), "colour_outline"},
                               {languages::ui_text(texts::program::greyscale), "greyscale"},
                               {languages::ui_text(texts::program::greyscale_outline), "grey_outline"}},
                              state->box_style, overlay, state->language);
      if (frame.cells) {
        frame.cells->content_height = kFormHeight;
        // A measured height replaces the fixed one: 248 gives 248, 0.4 is raised to 1, and no
        // measurement or 0 leaves 360.
        if (auto h = vc::controller_measure_content_height(c, column, frame.available_width); h && *h > 0)
          frame.cells->content_height = std::max(*h, 1.0f);
        frame.cells->body_height = frame.cells->content_height;
      }
    };
  }

 private:
  std::shared_ptr<ExportDialogState> m_state;
};

}  // namespace

// Comparing bytes puts capitals before small letters, "Zoo" before "apple". The id decides between
// calendars of the same name, so their order does not depend on the order in which they were
// listed.
void export_calendars_sort(std::vector<ExportCalendar>& calendars) {
  std::stable_sort(calendars.begin(), calendars.end(), [](const ExportCalendar& a, const ExportCalendar& b) {
    if (a.name != b.name) return a.name < b.name;
    return a.id < b.id;
  });
}

std::string format_long_date(int y, unsigned m, unsigned d, languages::Language language) {
  const Date date{year{y}, month{m}, day{d}};
  // An invalid date never reaches the language formatter; its numbers are printed as they came.
  if (!date.ok()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", y, m, d);
    return buffer;
  }
  return languages::format_shown_date(language, languages::kLongDateSkeleton, date);
}

// Reads just the year and month of `today`; the last day comes from the calendar, so 10 February
// 2024 gives 1 to 29 February.
std::pair<Date, Date> default_export_range(const Date& today) {
  const Date first = today.year() / today.month() / day{1};
  const Date last{year_month_day_last{today.year(), month_day_last{today.month()}}};
  return {first, last};
}

// External calendars pass the same visibility test against the store and are sorted in with the
// others, but keep their colour text as given, without colour_text.
std::vector<ExportCalendar> export_calendar_choices(const db::CalendarHandle& store,
                                                    const std::vector<ExportExternalCalendar>& external) {
  std::vector<ExportCalendar> out;
  for (const core::horlane::Calendar& calendar : store.calendars()) {
    // A blank id is never shown, which leaves out a calendar the service sent without columns.
    if (!visible_id(calendar.id, store)) continue;
    out.push_back({calendar.id, calendar.name, colour_text(calendar, store)});
  }
  for (const auto& e : external)
    if (visible_id(e.id, store)) out.push_back({e.id, e.name, e.colour});
  export_calendars_sort(out);
  return out;
}

OverlayId open_export_pdf_dialog(const OverlayHandle& overlay, const std::string& body, languages::Language language) {
  return open_export_message(overlay, body, language, false);
}

std::shared_ptr<ExportDialogState> show_export_dialog(const ExportDialogInputs& inputs, const OverlayHandle& overlay) {
  // Without a session or a store nothing is shown; the later null returns each open a message
  // first.
  if (!inputs.session || !inputs.store) return nullptr;
  const languages::Language language = inputs.language;
  std::vector<ExportExternalCalendar> all_external;
  if (inputs.external_calendars) {
    auto listed = inputs.external_calendars();
    if (!listed) {
      open_export_message(overlay, listed.error().message, language, inputs.only_calendar.has_value());
      return nullptr;
    }
    all_external = std::move(*listed);
  }
  // A calendar given by the caller skips the visibility test, so the empty case below can arise
  // just from the general choice.
  std::vector<ExportCalendar> calendars = inputs.only_calendar ? std::vector<ExportCalendar>{*inputs.only_calendar}
                                                                : export_calendar_choices(*inputs.store, all_external);
  if (calendars.empty()) {
    open_export_pdf_dialog(
        overlay, std::string(languages::translate(language, texts::calendar_export::tick_at_least_one)), language);
    return nullptr;
  }
  auto state = std::make_shared<ExportDialogState>();
  state->session = *inputs.session;
  state->calendars = std::move(calendars);
  state->one_calendar = inputs.only_calendar.has_value();
  // The entries are moved out here, which is possible because export_calendar_choices has already
  // copied what it needs from them.
  for (auto& e : all_external)
    if (!state->one_calendar && visible_id(e.id, *inputs.store)) state->external_calendars.push_back(std::move(e));
  std::tie(state->start, state->end) = default_export_range(inputs.today);
  state->time_zone = inputs.store->time_zone();
  state->language = language;
  state->layout.text->replace("month");
  state->box_style.text->replace("colour");
  state->status = std::make_shared<ExportStatusCell>(
      std::string(languages::translate(language, texts::calendar_export::preparing_pdf_and_opening)));
  state->services = inputs.services;
  state->signed_in_account = inputs.signed_in_account;

  rt::OverlaySpec spec = dlg::application_dialog_spec();
  // The dialog shares this flag with the state, so start_export_task and sync_export_state can
  // shut and open the gate while the dialog is up. The buttons' enabled flag below works the same
  // way.
  spec.close_gate = state->dialog_flag;
  spec.avoid_bottom_inset = true;
  dlg::DialogContent content;
  content.title = std::string(languages::translate(
      language, state->one_calendar ? texts::program::export_as_ics : texts::calendar_export::export_calendars_to_pdf));
  content.has_title = true;
  content.body = std::shared_ptr<dlg::DialogBodyBuilder>(std::make_shared<ExportFormBody>(state));
  content.padding = rt::Insets{12, 12, 12, 12};
  content.min_size = std::array<float, 2>{280, 0};
  content.max_size = std::array<float, 2>{480, 0};
  dlg::DialogButton close;
  close.label = std::string(languages::translate(language, texts::common::close));
  close.closes = true;
  dlg::DialogButton export_button;
  export_button.label = std::string(languages::translate(language, texts::calendar_export::export_pdf));
  export_button.enabled = state->export_button_flag;
  // The button actions hold the state weakly and do nothing once it is gone; the body is what
  // keeps it alive.
  std::weak_ptr<ExportDialogState> weak = state;
  export_button.action = [weak](rt::OverlayHandle& handle, OverlayId, WidgetId) {
    if (auto s = weak.lock()) start_export(s, handle);
  };
  dlg::DialogButton ics_button;
  ics_button.label = std::string(languages::translate(language, texts::program::export_as_ics));
  ics_button.enabled = state->export_button_flag;
  ics_button.action = [weak](rt::OverlayHandle& handle, OverlayId, WidgetId) {
    if (auto s = weak.lock()) start_ics_export(s, handle);
  };
  if (state->one_calendar) {
    content.buttons = {std::move(close), std::move(ics_button)};
  } else {
    content.buttons = {std::move(close), std::move(ics_button), std::move(export_button)};
  }
  content.has_buttons = true;
  // Each button as wide as its label, in rows where the dialog is too
  // narrow for all three: a label is never cut ("Export as .ic").
  content.wrap_buttons = true;
  export_dialog_register(state);
  state->dialog = dlg::overlay_open_dialog(overlay, spec, std::move(content));
  return state;
}

void on_export_date_picked(ExportDialogState& state, bool through, int y, unsigned m, unsigned d) {
  // Tested before the chrono types are built, because month and day keep a small unsigned value
  // and are unspecified above 255; a large number could otherwise turn into a valid date. ok()
  // then refuses cases such as 30 February and zeros.
  if (m > 12 || d > 31) return;
  const Date date{year{y}, month{m}, day{d}};
  if (!date.ok()) return;
  // Each field holds what the user picked there and nothing else: moving one
  // end never moves the other, and an inverted range is reported by "Export
  // PDF" rather than mended behind the user's back.
  (through ? state.end : state.start) = date;
  state.rebuild = true;
}

namespace {

// Starts `task` in the dialog's slot under its status dialog.
void start_export_task(const std::shared_ptr<ExportDialogState>& state, const OverlayHandle& overlay,
                       ExportRequest request, bool calendar_file) {
  set_export_status(*state->status, std::string(languages::translate(
                                        state->language, texts::calendar_export::preparing_pdf_and_opening)));
  auto generation = state->slot->start(
      std::string(languages::translate(state->language, texts::calendar_export::preparing_pdf_and_opening)));
  // A refused start leaves `started` and both flags untouched, so the dialog stays usable after
  // the message.
  if (!generation) {
    open_export_message(overlay, generation.error().message, state->language, calendar_file);
    return;
  }
  // The task owns the request and shares the slot, but captures neither the state nor the overlay,
  // so it does not depend on the dialog staying open. The generation from this start travels with
  // it and is handed back with the outcome.
  core::kd_sockets::spawn_task([slot = state->slot, request = std::move(request), generation = *generation,
                                services = state->services, calendar_file] {
    if (calendar_file) {
      slot->finish(generation, calendar_ics::run_ics_export(request, services));
    } else {
      run_export_task(*slot, request, generation, services);
    }
  });
  // Remembered because the outcome arrives in a later frame, when the title and wording must still
  // match the button that was pressed.
  state->started = true;
  state->calendar_file = calendar_file;
  auto message = std::make_shared<qim::vantrel_widgets::vantrel_progress::ProgressMessageCell>();
  message->message.text = state->status->text();
  dlg::ProgressDialog progress;
  progress.message = message;
  // Copies the status text across when the cell reports a change, holding the message's lock while
  // writing. The cell is the one given to the request, so the task and this dialog share it.
  progress.tick = [status = state->status, message] {
    if (!status->take_changed()) return;
    std::lock_guard lock(message->lock);
    message->message.text = status->text();
  };
  state->status_dialog = dlg::open_progress_dialog(overlay, dlg::application_dialog_spec(), std::move(progress));
  // Both flags stay down until sync_export_state takes the outcome, or, for the gate alone, finds
  // the account changed.
  set_flag(state->dialog_flag, false);
  set_flag(state->export_button_flag, false);
}

// Takes copies of the choices, so a date or layout changed later does not affect an export already
// running. The status cell is the exception and stays shared.
ExportRequest request_of(const ExportDialogState& state) {
  ExportRequest request;
  request.session = state.session;
  request.calendars = state.calendars;
  request.external_calendars = state.external_calendars;
  request.file_name = export_file_name(state.start, state.end);
  request.options = {state.start, state.end, state.time_zone, export_layout_from_text(state.layout.text->get()),
                     event_box_style_from_text(state.box_style.text->get()), state.language};
  request.status = state.status;
  return request;
}

}  // namespace

void start_ics_export(const std::shared_ptr<ExportDialogState>& state, const OverlayHandle& overlay) {
  if (state->started) return;
  // The range is judged here and not when a date is picked, so the form may hold an inverted range
  // until a button is pressed.
  if (auto problem = check_export_range(state->start, state->end, state->language)) {
    open_export_message(overlay, *problem, state->language, true);
    return;
  }
  start_export_task(state, overlay, request_of(*state), true);
}

void start_export(const std::shared_ptr<ExportDialogState>& state, const OverlayHandle& overlay) {
  if (state->started) return;  // one export per dialog at a time
  if (auto problem = check_export_range(state->start, state->end, state->language)) {
    open_export_pdf_dialog(overlay, *problem, state->language);
    return;
  }
  start_export_task(state, overlay, request_of(*state), false);
}

// True means the account still matches, whether or not a rebuild is due; that is told by
// state->rebuild. A missing account callback counts as nobody signed in and ends the dialog.
bool sync_export_state(const std::shared_ptr<ExportDialogState>& state, const OverlayHandle& overlay) {
  const auto account = state->signed_in_account ? state->signed_in_account() : std::nullopt;
  if (!account || *account != state->session.user_uuid) {
    // A running export has lowered this flag, so it is raised before the close is posted.
    set_flag(state->dialog_flag, true);
    if (state->dialog != 0) {
      // The exchange empties status_dialog as it hands the id over, so the same status dialog is
      // not closed twice.
      close_export_dialogs(overlay, std::exchange(state->status_dialog, std::nullopt), state->dialog);
      state->dialog = 0;
    }
    return false;
  }
  // Taking the outcome ends the run: with `started` cleared and both flags raised, another export
  // can begin from the same dialog.
  if (auto result = state->slot->take_result()) {
    state->started = false;
    set_flag(state->dialog_flag, true);
    set_flag(state->export_button_flag, true);
    show_export_result(overlay, std::exchange(state->status_dialog, std::nullopt), std::move(*result), state->language,
                       state->calendar_file);
  }
  return true;
}

}  // namespace qim_app_shared::pages::export_dialog
