// The dialogs a tap on a date, telephone or select field opens: each works on
// its own copy of the value until its confirm button runs.
#include <algorithm>
#include <limits>

#include "vantrel_theme/theme.h"
#include "vantrel_overlay/input_button/country_table.h"
#include "vantrel_overlay/input_button/picker_dialogs.h"
#include "vantrel_overlay/input_button/picker_seams.h"
#include "vantrel_overlay/input_button/picker_start.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

using vantrel_overlay::dialog::DialogButton;
using vantrel_overlay::dialog::DialogContent;
using vantrel_overlay::runtime::OverlayHandle;
using vantrel_overlay::runtime::OverlayId;

// Has no action, so closing this way leaves the pending copy unreported.
DialogButton cancel_button(std::string_view label) {
  DialogButton b;
  b.label = std::string(label);
  b.closes = true;
  return b;
}

// The button closes the dialog by itself, so `confirm` should just apply and report the value.
DialogButton confirm_button(std::string_view label, std::function<void()> confirm) {
  DialogButton b;
  b.label = std::string(label);
  b.closes = true;
  b.is_default = true;
  b.action = [confirm = std::move(confirm)](OverlayHandle&, OverlayId, WidgetId) { confirm(); };
  return b;
}

// The common frame of the date, telephone and dropdown dialogs. It dereferences button.overlay, so
// callers must have checked it, as open_field_dialog does. An empty title leaves the title out.
void open_picker(const VantrelInputButton& button, std::string title, float min_width, float max_width,
                 std::shared_ptr<vantrel_overlay::dialog::DialogBodyBuilder> body, std::function<void()> confirm) {
  DialogContent content;
  content.title = std::move(title);
  content.has_title = !content.title.empty();
  content.body = std::move(body);
  content.min_size = std::array<float, 2>{min_width, 0};
  content.max_size = std::array<float, 2>{max_width, 0};
  content.buttons.push_back(cancel_button(button.texts.cancel));
  content.buttons.push_back(confirm_button(button.texts.set, std::move(confirm)));
  content.has_buttons = true;
  vantrel_overlay::dialog::overlay_open_dialog(*button.overlay, vantrel_overlay::dialog::application_dialog_spec(),
                                               std::move(content));
}

std::string select_title(const VantrelInputButton& b) {
  return is_blank(b.select_title) ? std::string(b.texts.select_option) : b.select_title;
}

// With duplicate values the first one wins: looking up "b" among "a", "b", "b" gives 1. No match
// gives an empty result, not an index past the end.
std::optional<std::size_t> first_option(const std::vector<InputOption>& options, std::string_view value) {
  const auto it = std::find_if(options.begin(), options.end(), [&](const InputOption& o) { return o.value == value; });
  if (it == options.end()) return std::nullopt;
  return static_cast<std::size_t>(it - options.begin());
}

void open_date_dialog(const VantrelInputButton& b) {
  const CivilDate start = date_picker_start(b.binding.text->get(), b.today ? b.today() : CivilDate{2026, 1, 1});
  // Shared between the calendar body, which changes it, and the confirm step, which reads it. The
  // confirm lambda copies what it needs from `b` instead of keeping a reference, because it runs
  // after this function has returned.
  auto pending = std::make_shared<DateTimeValue>(DateTimeValue{start.year, start.month, start.day, 0, 0});
  open_picker(b, b.date_label, 200, 320, date_picker_body(b.texts.calendar, pending, start),
              [pending, label = b.date_label, binding = b.binding, on_value = b.on_value] {
                confirm_date(label, *pending, binding, on_value);
              });
}

void open_telephone_dialog(const VantrelInputButton& b) {
  const TelephoneStart start = telephone_picker_start(b.binding.text->get(), b.telephone_default_country);
  auto country = std::make_shared<std::size_t>(start.country);
  // The number is edited in a cell of its own, seeded with the national part, so typing doesn't
  // touch the field's bound text before confirming.
  auto phone = std::make_shared<BoundTextCell>();
  phone->replace(start.national);
  // Room for two rows with a gap of 10: a theme row height of 44 gives 98.
  const float requested = 2.0f * vantrel_theme::theme().row_height + 10.0f;
  // One function goes to both the body and the Set button, so either route applies the same
  // country and number. It reads the cells when it runs, not when the dialog opens.
  const std::function<void()> confirm = [country, phone, binding = b.binding, on_value = b.on_value] {
    confirm_telephone(*country, phone->get(), binding, on_value);
  };
  open_picker(b, is_blank(b.date_label) ? std::string(b.texts.telephone) : b.date_label, 280, 520,
              telephone_body(country, std::string(b.texts.telephone_number), std::string(b.texts.country_code), phone,
                             requested, confirm),
              confirm);
}

void open_dropdown_dialog(const VantrelInputButton& b) {
  const auto found = first_option(b.options, b.binding.text->get());
  // The pending index is a signed 32-bit number in which -1 means no option is chosen. A current
  // value equal to the third option gives 2; a value that is not among the options gives -1.
  const bool fits = found && *found <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  auto pending = std::make_shared<std::int32_t>(fits ? static_cast<std::int32_t>(*found) : -1);
  const std::string title = select_title(b);
  open_picker(b, title, 220, 420, select_body(b.options, is_blank(b.placeholder) ? title : b.placeholder, pending),
              [pending, options = b.options, title, binding = b.binding, on_value = b.on_value] {
                confirm_select(options, title, *pending, binding, on_value);
              });
}

}  // namespace

// Does nothing without an overlay or, for a select field, without options. Kinds that open no
// dialog are listed one by one instead of under a default, so a compiler can warn when a new kind
// is left out.
void open_field_dialog(VantrelInputButton& b) {
  if (!b.overlay) return;
  switch (b.kind) {
    case InputKind::Date: open_date_dialog(b); break;
    case InputKind::Telephone: open_telephone_dialog(b); break;
    case InputKind::Select:
      if (b.options.empty()) break;
      if (b.use_list_dialog) open_list_dialog(b);
      else open_dropdown_dialog(b);
      break;
    case InputKind::Colour:
    case InputKind::Toggle:
    case InputKind::DateTime:
    case InputKind::Number: break;  // these open no dialog of their own
  }
}

// Works in two modes. Without select_confirm, a tapped row is written to the field at once,
// reported, and the dialog closes. With it, taps change a private draft and the confirm button
// applies the last one. The checks repeat those of open_field_dialog because this function can be
// called directly.
void open_list_dialog(VantrelInputButton& b) {
  if (!b.overlay || b.options.empty()) return;
  // One immutable copy serves the list, the row handler and the confirm step, so an index keeps
  // its meaning even if the button's options change while the dialog is open.
  auto options = std::make_shared<const std::vector<InputOption>>(b.options);
  const std::string title = select_title(b);
  const bool draft = b.select_confirm.has_value();
  FieldBinding target = b.binding;
  if (draft) {
    // The fresh binding detaches the draft from the field; without it, the taps would write to the
    // field before confirmation. It is then seeded with the field's text so the current option
    // starts out selected.
    target = FieldBinding{};
    target.text->replace(b.binding.text->get());
  }
  ListDialogRequest request;
  request.overlay = *b.overlay;
  request.title = title;
  request.options = options;
  request.target = target;
  request.initial = first_option(*options, target.text->get());
  request.search_placeholder = std::string(b.texts.search);
  request.searchable = b.searchable;
  request.draft = draft;
  // 255 is treated as mode 0. In mode 2 the row handler below ignores taps.
  request.selection_mode = b.select_row_mode == 255 ? 0 : b.select_row_mode;
  request.on_row = [options, title, target, draft, mode = request.selection_mode, binding = b.binding,
                    on_value = b.on_value, overlay = *b.overlay](std::size_t i, OverlayId dialog) {
    if (mode == 2 || i >= options->size()) return;
    const InputOption& o = (*options)[i];
    // Comes before the callback, so on_value finds the new text already in the field. In draft
    // mode the write goes to the private binding, and the return that follows keeps the dialog
    // open for another choice.
    bound_text_replace(*target.text, *target.revision, o.value);
    if (draft) return;
    if (on_value) on_value->call(input_value::Select{binding, title, o.value, o.label, *options});
    vantrel_overlay::runtime::overlay_close(overlay, dialog);
  };
  if (draft) {
    request.buttons.push_back(confirm_button(*b.select_confirm, [options, title, target, binding = b.binding,
                                                                 on_value = b.on_value] {
      // The draft holds a value, not an index, so the option is looked up again. If the field's
      // text matched no option and no row was tapped, nothing is reported, though the button still
      // closes the dialog.
      const auto found = first_option(*options, target.text->get());
      if (found) confirm_select(*options, title, static_cast<std::int32_t>(*found), binding, on_value);
    }));
  } else {
    // Taps are applied at once in this mode, so there is nothing to confirm and a closing button
    // is enough.
    request.buttons.push_back(cancel_button(b.texts.close));
  }
  open_options_list(std::move(request));
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
