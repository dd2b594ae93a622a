/*
 * Builds the calendar dialog around a shared set of form values and turns those values into a
 * create or update task. Opening fills the form, copies its values into the widgets and gives the
 * widgets callbacks that write each edit back under the form's mutex. The colour has its own mutex
 * and travels by another path: the picker writes the field and the form, and a frame hook then
 * replaces the button. On confirm, the values are copied out under both locks and the task is
 * started from the copies. The callbacks share ownership of the form, which keeps it alive after
 * the opening function has returned.
 */
#include "pages/calendar_form/calendar_form.h"

#include "languages/ui_text.h"
#include "core/calendar_management/calendar_row_readers.h"
#include "core/calendar_management/text_policy.h"
#include "core/horlane/calendar.h"
#include "core/horlane/text.h"
#include "pages/calendar_dialog/calendar_dialog_body.h"
#include "pages/calendar_form/calendar_form_text.h"
#include "widget_adapters/colour_field/colour_input_button.h"
#include "pages/colour_picker/colour_picker_dialog.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_body.h"
#include "vantrel_overlay/dialog/typed_text.h"
#include "vantrel_controller/controller_table.h"


namespace qim_app_shared::pages::calendar_form {
namespace {

namespace cm = core::calendar_management;
namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ib = qim::vantrel_widgets::vantrel_input_button;
using calendar_dialog::CalendarSwitch;

constexpr const char* kNewCalendarColour = "#6195D2";
constexpr float kFormWidth = 420.0f;
constexpr float kFormHeight = 380.0f;

// The colour field of the form opens the colour picker dialog; the chosen
// colour reaches the field and the form on "Select" only.
ib::VantrelInputButton colour_button(const calendar_dialog::CalendarColourWatch& watch, const OverlayHandle& overlay) {
  // The button and the picker's callback work on the same text and revision cells, so the field
  // and the dialog hold one colour.
  ib::VantrelInputButton button =
      colour_field::colour_input_button_new(watch.colour.text, watch.colour.revision, overlay, watch.form);
  // The field's current text is read at the time of the tap, so the picker starts from the latest
  // choice and not from the colour the button was made with.
  button.on_tap = ib::make_callback<>([field = watch.colour, form = watch.form, overlay] {
    colour_picker::open_colour_picker_dialog(overlay, field.text->get(), [field, form](const std::string& colour) {
      // The field is written before the form's mutex is taken, so the lock covers the form's
      // colour alone.
      vw::bound_text_set(*field.text, *field.revision, colour);
      std::lock_guard lock(form->mutex);
      form->colour = colour;
    });
  });
  return button;
}

// Every frame: a new colour button when the colour changed (the first frame
// installs the picker on the field).
calendar_dialog::CalendarHookMaker colour_sync(OverlayHandle overlay) {
  return [overlay](const calendar_dialog::CalendarColourWatch& watch) {
    // Starts empty, and an empty optional differs from any number, so the first frame replaces the
    // button even at revision 0. It is held by shared pointer so that copies of the hook share one
    // memory of what was seen.
    auto seen = std::make_shared<std::optional<std::uint64_t>>();
    return [watch, seen, overlay](dlg::VantrelController& c, const dlg::DialogBodyFrame&) {
      // With revision 0 the first frame replaces the button, the next one finds 0 again and does
      // nothing, and a change to 1 replaces it once more. The revision is stored before the
      // replacement, so one change leads to one new button.
      if (*seen != *watch.colour.revision) {
        *seen = *watch.colour.revision;
        vc::controller_replace_widget(c, watch.colour_field,
                                      std::make_unique<ib::VantrelInputButton>(colour_button(watch, overlay)));
      }
    };
  };
}

// The form as one fixed row of the dialog, so that switching tabs keeps the
// dialog's size.
class CalendarFormBody final : public dlg::DialogBodyBuilder {
 public:
  explicit CalendarFormBody(std::shared_ptr<calendar_dialog::CalendarDialogBody> form) : m_form(std::move(form)) {}
  // The dialog's content is cleared first, then the inner form builds its widgets, and only then
  // is its tab view added as a row, because parts() must already hold the id of that view. The
  // inner form's hook is handed on, otherwise the colour button would not be kept up to date.
  dlg::DialogBodyHook build(OverlayHandle& handle, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    dlg::dialog_clear_content(ctx, c, 0.0f);
    dlg::DialogBodyHook hook = m_form->build(handle, c, ctx);
    {
      // The block ends the borrow of the rows before the sizes are written.
      auto rows = ctx.rows->borrow();
      rows->rows.emplace_back(m_form->parts().tabs, kFormHeight);
    }
    ctx.cells->width_request = kFormWidth;
    // Content and body get the same fixed height as the row, so the height does not depend on
    // which tab is shown.
    ctx.cells->content_height = ctx.cells->body_height = kFormHeight;
    return hook;
  }

 private:
  std::shared_ptr<calendar_dialog::CalendarDialogBody> m_form;
};

// An empty action is allowed: Cancel passes none and relies on `closes` alone. The widget id the
// dialog supplies is dropped, since the actions here need only the overlay and its id.
dlg::DialogButton button(std::string label, bool closes, std::function<void(OverlayHandle&, OverlayId)> action) {
  dlg::DialogButton b;
  b.label = std::move(label);
  b.closes = closes;
  b.action = [action = std::move(action)](OverlayHandle& h, OverlayId id, dlg::WidgetId) {
    if (action) action(h, id);
  };
  return b;
}

}  // namespace

void fill_calendar_form(CalendarForm& form, const std::optional<Calendar>& calendar) {
  // Takes both mutexes in one step, which avoids a deadlock with code that locks the same two in
  // another order.
  std::scoped_lock lock(form.mutex, form.colour->mutex);
  if (!calendar) {
    // For a new calendar only the colour is set here; the name, description and flags keep the
    // defaults of the form's members.
    form.colour->colour = kNewCalendarColour;
    return;
  }
  form.name = calendar->name;
  // The description is stored in the calendar's `second_line`.
  form.description = calendar->second_line;
  form.colour->colour = calendar->colour;
  form.primary = calendar->primary;
  // The two text flags are not plain fields of the calendar; they are parsed from its text policy.
  // Submitting turns them back into policy JSON.
  const cm::CalendarTextPolicy policy = cm::parse_calendar_text_policy(*calendar);
  form.allow_emoji = policy.allow_emoji;
  form.allow_multi_language = policy.allow_all_scripts;
  form.allow_past_create = calendar->past_create;
  form.allow_past_edit = calendar->past_edit;
}

void open_calendar_form(const CalendarFormHandles& handles, const OverlayHandle& overlay,
                        std::optional<Calendar> calendar, bool) {
  const bool editing = calendar.has_value();
  const std::string failure_title = editing ? languages::ui_text(texts::calendar_form::calendar_edit_failed)
                                            : languages::ui_text(texts::calendar_form::calendar_create_failed);
  // Checked before anything is built. The confirm button later uses this same snapshot, so the
  // task runs with the session that was there when the dialog opened.
  const auto session = core::horlane::snapshot_signed_in_session();
  if (!session) {
    show_calendar_message(overlay, failure_title, languages::ui_text(texts::calendar_form::you_must_be_signed));
    return;
  }
  auto form = std::make_shared<CalendarForm>();
  fill_calendar_form(*form, calendar);

  calendar_dialog::CalendarFormValues values;
  {
    std::lock_guard lock(form->mutex);
    values.name = form->name;
    values.description = form->description;
    // The order must match the array in on_switch below, or a switch would show one flag and
    // change another.
    values.switches = {form->primary, form->allow_emoji, form->allow_multi_language, form->allow_past_create,
                       form->allow_past_edit};
  }
  if (editing) values.owner = cm::calendar_owner_label(*calendar);
  vw::FieldBinding colour;
  colour.text->replace(form->colour->colour);
  auto typed = std::make_shared<dlg::TypedText>();
  // The returned number names the field in later reports, so each callback carries its own. The
  // starting values let a changed text be told from an untouched one.
  const std::size_t typed_name = typed->add_field(values.name);
  const std::size_t typed_description = typed->add_field(values.description);
  calendar_dialog::CalendarFormActions actions;
  actions.on_name = [form, typed, typed_name](const std::string& text) {
    typed->changed(typed_name, text);
    std::lock_guard lock(form->mutex);
    form->name = text;
  };
  actions.on_description = [form, typed, typed_description](const std::string& text) {
    typed->changed(typed_description, text);
    std::lock_guard lock(form->mutex);
    form->description = text;
  };
  actions.on_switch = [form](CalendarSwitch which, bool on) {
    std::lock_guard lock(form->mutex);
    // The switch's enum value is the index into this array, so a new switch needs an entry at the
    // matching place here, in the values above and in the enum.
    bool* fields[] = {&form->primary, &form->allow_emoji, &form->allow_multi_language, &form->allow_past_create,
                      &form->allow_past_edit};
    *fields[static_cast<std::size_t>(which)] = on;
  };

  dlg::DialogContent content;
  content.title =
      editing ? languages::ui_text(texts::calendar_form::edit_calendar) : languages::ui_text(texts::calendar_form::new_calendar);
  content.has_title = true;
  content.body = std::make_shared<CalendarFormBody>(std::make_shared<calendar_dialog::CalendarDialogBody>(
      values, colour, form->colour, actions, colour_sync(overlay)));
  content.message_size = 300.0f;
  content.message_min_height = 300.0f;
  content.min_size = std::array<float, 2>{220, 0};
  content.max_size = std::array<float, 2>{600, 0};
  content.buttons.push_back(button(languages::ui_text(texts::common::cancel), true, {}));
  // Does not close by itself: the action closes the dialog only when submitting returned true, so
  // after a failure the input is still there for another try. The captured calendar decides
  // between create and update, and is empty for a new one.
  content.buttons.push_back(
      button(editing ? languages::ui_text(texts::common::save) : languages::ui_text(texts::calendar_form::create), false,
             [handles, session = *session, calendar, form, failure_title](OverlayHandle& h, OverlayId id) {
               if (calendar_form_submit(handles, session, calendar, *form, h)) {
                 qim::vantrel_overlay::runtime::overlay_close(h, id);
               }
             }));
  content.has_buttons = true;
  auto spec = dlg::application_dialog_spec();
  // Ties the dialog to the record of typed text, which follows the name and the description.
  spec.unsaved_input = dlg::unsaved_input_of(typed);
  dlg::overlay_open_dialog(overlay, std::move(spec), std::move(content));
}

bool calendar_form_submit(const CalendarFormHandles& handles, const core::horlane::SessionCredentials& session,
                          const std::optional<Calendar>& calendar, CalendarForm& form, const OverlayHandle& overlay) {
  std::string name, description, colour;
  bool primary, emoji, multi, past_create, past_edit;
  {
    // Copies everything under both locks and lets go before the task is started or a message is
    // shown, so neither runs with the form locked.
    std::scoped_lock lock(form.mutex, form.colour->mutex);
    name = form.name;
    description = form.description;
    colour = form.colour->colour;
    primary = form.primary;
    emoji = form.allow_emoji;
    multi = form.allow_multi_language;
    past_create = form.allow_past_create;
    past_edit = form.allow_past_edit;
  }
  // The values are positional, scripts first and emoji second, the reverse of the order of the
  // switches.
  const std::string policy = cm::calendar_text_policy_json({multi, emoji});
  qim::Result<void> started;
  if (!calendar) {
    cm::CalendarCreateRequest request;
    request.session = session;
    request.name = name;
    request.description = description;
    request.colour = colour;
    request.policy_json = policy;
    request.primary = primary;
    request.allow_past_create = past_create;
    request.allow_past_edit = past_edit;
    request.account = cm::calendar_list_account(session);
    const calendar_month::CalendarListCache cache = handles.lists->get();
    // The cache answers whether this is the first calendar only if it belongs to the same account.
    // With no lists or another account's, the request keeps its default; with matching lists, an
    // empty `own` gives Yes and one entry gives No.
    if (cache.lists && cache.lists->account == request.account) {
      request.first_calendar = cache.lists->own.empty() ? cm::FirstCalendar::Yes : cm::FirstCalendar::No;
    }
    // Reads the cache again when called, because the lists may have been replaced or belong to
    // another account by then. In that case the created row is dropped. It captures only the cell
    // of the lists, so it does not depend on the caller's handles.
    request.place_created_row = [lists = handles.lists](const std::string& account, const Calendar& created) {
      calendar_month::CalendarListCache cache = lists->get();
      if (!cache.lists || cache.lists->account != account) return;
      cm::place_created_row(*cache.lists, created);
      lists->set(std::move(cache));
    };
    started = cm::start_calendar_create(handles.slot, std::move(request));
  } else {
    // The patch starts from the calendar being edited, and the form's values then overwrite the
    // fields the dialog offers.
    cm::CalendarPatch patch = cm::calendar_patch_of(*calendar);
    patch.name = name;
    patch.description = description;
    patch.colour = colour;
    patch.policy_json = policy;
    patch.primary = cm::flag_of(primary);
    patch.allow_past_create = cm::flag_of(past_create);
    patch.allow_past_edit = cm::flag_of(past_edit);
    started = cm::start_calendar_update(handles.slot, std::move(patch), session);
  }
  // True means only that the task started; its outcome arrives later through the slot.
  if (started) return true;
  show_calendar_message(overlay,
                        calendar ? languages::ui_text(texts::calendar_form::calendar_edit_failed)
                            : languages::ui_text(texts::calendar_form::calendar_create_failed),
                        started.error().message);
  return false;
}

}  // namespace qim_app_shared::pages::calendar_form
