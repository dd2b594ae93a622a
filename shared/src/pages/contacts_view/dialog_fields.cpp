/*
 * Mounts an optional hint and a column of text inputs as a dialog's body, and opens that dialog
 * with a cancel and a main button. contacts_input_dialog measures the fields and hands the body
 * its submit action before it moves the body into the dialog's content; build then mounts the
 * widgets. From there each edit goes through on_change into the shared m_typed record, which the
 * dialog's spec also reads to know about unsaved input. The frame hook that build returns keeps
 * the hint's row as high as its wrapped lines.
 */
#include "pages/contacts_view/dialog_fields.h"

#include "languages/ui_text.h"
#include <algorithm>
#include <cmath>

#include "texts/text_ids.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_body.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"
#include "vantrel_widgets/vantrelTextInput/whole_line_width.h"

namespace qim_app_shared::pages::contacts {

namespace dlg = qim::vantrel_overlay::dialog;
using qim::vantrel_widgets::vantrel_text::VantrelText;
using qim::vantrel_widgets::vantrel_text_input::VantrelTextInput;

// Returns a copy made while the lock is held, so the caller can read it while further edits go
// into the cell. The cell must not be null.
std::string dialog_cell_text(const std::shared_ptr<DialogTextCell>& cell) {
  std::lock_guard lock(cell->mutex);
  return cell->text;
}

DialogFieldsBody::DialogFieldsBody(float row_spacing, std::optional<std::string> hint, std::vector<DialogField> fields)
    : m_spacing(row_spacing),
      m_hint(std::move(hint)),
      m_fields(std::move(fields)),
      m_typed(std::make_shared<dlg::TypedText>()) {
  // Fields are registered in order, so m_typed_index[i] always belongs to m_fields[i]. A read-only
  // field is registered with an empty text instead of the one it shows.
  for (const auto& field : m_fields) m_typed_index.push_back(m_typed->add_field(field.read_only ? std::string() : field.text));
}

namespace {

// Tracks `id` as one of the body's stacked rows at `height`, in mount order.
void set_row_height(dlg::VantrelController& controller, dlg::DialogBodyContext& context, dlg::WidgetId id, float height) {
  qim::vantrel_controller::LayoutProps props;
  // Equal minimum and maximum pin the row to exactly this height.
  props.min_height = props.max_height = height;
  qim::vantrel_controller::controller_set_layout_props(controller, id, props);
  auto rows = context.rows->borrow();
  // With row tracking off, the layout height above is all that is set and the dialog's cells stay
  // as they were.
  if (!rows->on) return;
  rows->rows.emplace_back(id, height);
  context.cells->content_height = rows->total_height();
  // The body is kept at least 1 high even when the rows add up to 0.
  context.cells->body_height = std::max(rows->total_height(), 1.0f);
  context.cells->height_exact = false;
}

// Used both for measuring and for mounting, so the width found by widest_whole_line comes from the
// same font size, placeholder and text that the dialog later shows.
std::unique_ptr<VantrelTextInput> field_input(const DialogField& field) {
  auto input = std::make_unique<VantrelTextInput>(VantrelTextInput().with_multi_line(field.multi_line));
  input->font_size = 18;
  input->placeholder = field.placeholder;
  input->read_only = field.read_only;
  input->set_text(field.text);
  return input;
}

// The dialog's inside padding on each side (contacts_input_dialog).
constexpr float kDialogPadding = 12.0f;

}  // namespace

// Builds a throwaway input per field just to measure it. A field that reports no whole-line width
// counts as 0 and so never widens the dialog.
float DialogFieldsBody::widest_whole_line() const {
  float widest = 0.0f;
  for (const auto& field : m_fields) {
    widest = std::max(widest, qim::vantrel_widgets::vantrel_text_input::text_input_whole_line_width(*field_input(field))
                                  .value_or(0.0f));
  }
  return widest;
}

// Has to be called before build, which copies m_submit into each single-line input; an action set
// later would not reach inputs already mounted.
void DialogFieldsBody::submit_on_enter(std::function<void(dlg::OverlayHandle&, dlg::OverlayId)> submit) {
  m_submit = std::move(submit);
}

dlg::DialogBodyHook DialogFieldsBody::build(dlg::OverlayHandle& handle, dlg::VantrelController& controller,
                                            dlg::DialogBodyContext& context) {
  const auto host = dlg::dialog_clear_content(context, controller, m_spacing);
  std::optional<dlg::WidgetId> hint_id;
  if (m_hint) {
    auto hint = std::make_unique<VantrelText>(*m_hint);
    hint->font_size = 14;
    hint->line_height = 20;
    hint->colour = qim::vantrel_theme::theme().text_colour;
    hint->wrap = true;
    // A wrapped text has no height of its own: it gets one line's row here
    // and the height of its lines at the dialog's width in the frame hook.
    hint_id = dlg::dialog_append_content(context, controller, host, std::move(hint));
    set_row_height(controller, context, *hint_id, 20.0f);
  }
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    auto& field = m_fields[i];
    auto input = field_input(field);
    // The handler owns a share of the typed record and copies of the index and callback, so it
    // needs nothing from this body object. The record is updated first, so the field's own
    // callback already finds it current.
    input->on_change = [typed = m_typed, index = m_typed_index[i], then = field.on_change](const std::string& text) {
      typed->changed(index, text);
      if (then) then(text);
    };
    // A single-line field keeps Enter for itself, so it submits the dialog
    // here; a multi-line one starts a new line.
    if (m_submit && !field.multi_line) {
      input->on_submit = [submit = m_submit, handle, id = context.overlay_id](const std::string&) mutable {
        submit(handle, id);
      };
    }
    const auto id = dlg::dialog_append_content(context, controller, host, std::move(input));
    // The address comparison works because `field` is a reference into m_fields, not a copy; it is
    // true for the first field only.
    if (m_focus_first && &field == &m_fields.front()) qim::vantrel_controller::controller_focus_widget(controller, id);
    context.navigation.push_back(id);
    // The first field becomes the dialog's main widget, unless one was already set.
    if (!*context.main_widget) *context.main_widget = id;
  }
  if (!hint_id) return {};
  return [rows = context.rows, id = *hint_id](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
    // Measured a little narrower than the row: the drawn layout, at the
    // renderer's rounded width, can break a line that only just fits here.
    // A spare line costs blank space; a missing one cuts the hint off.
    const float width = std::max(frame.available_width - 16.0f, 1.0f);
    const auto measured = qim::vantrel_controller::controller_measure_content_height(c, id, width);
    // Without a usable measurement the row keeps its last height, and the next run of the hook
    // tries again.
    if (!measured || !std::isfinite(*measured) || *measured <= 0.0f) return;
    // Rounded up so that no line is cut, and never below one line: 35.2 becomes 36, 18 becomes 20.
    const float height = std::max(std::ceil(*measured), 20.0f);
    float total = 0.0f;
    {
      auto list = rows->borrow();
      auto row = std::find_if(list->rows.begin(), list->rows.end(), [&](const auto& r) { return r.first == id; });
      // An unchanged height ends the hook here, so a settled hint causes no layout write on later
      // frames. The inner block also gives the borrowed rows back before the controller is called.
      if (row == list->rows.end() || row->second == height) return;
      row->second = height;
      total = list->total_height();
    }
    qim::vantrel_controller::LayoutProps props;
    props.min_height = props.max_height = height;
    qim::vantrel_controller::controller_set_layout_props(c, id, props);
    frame.cells->content_height = total;
    frame.cells->body_height = std::max(total, 1.0f);
    frame.cells->height_exact = false;
  };
}

dlg::OverlayId contacts_input_dialog(const dlg::OverlayHandle& overlay, std::string title,
                                     std::shared_ptr<DialogFieldsBody> body, std::string submit_label,
                                     float min_width, float max_width,
                                     std::function<void(dlg::OverlayHandle&, dlg::OverlayId)> submit) {
  dlg::DialogContent content;
  content.title = std::move(title);
  content.has_title = true;
  // With a range of 300 to 480, a widest field of 310 gives 310 + 24 = 334, one of 200 stays at
  // 300 and one of 500 stops at 480. The inner max keeps the upper bound from falling below the
  // lower one, which std::clamp requires.
  min_width = std::clamp(body->widest_whole_line() + 2 * kDialogPadding, min_width, std::max(min_width, max_width));
  // The action is copied here because the main button takes the original further down. This call
  // and the use of typed() must both come before `body` is moved into the content.
  body->submit_on_enter(submit);
  auto spec = dlg::application_dialog_spec();
  spec.unsaved_input = dlg::unsaved_input_of(body->typed());
  content.body = std::move(body);
  content.padding = qim::vantrel_overlay::runtime::Insets{kDialogPadding, kDialogPadding, kDialogPadding, kDialogPadding};
  content.min_size = std::array<float, 2>{min_width, 0};
  content.max_size = std::array<float, 2>{max_width, 0};
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  dlg::DialogButton main;
  main.label = std::move(submit_label);
  main.is_default = true;
  // Enter in a single-line field and this button run the same action with the same dialog id.
  main.action = [submit = std::move(submit)](dlg::OverlayHandle& handle, dlg::OverlayId id, dlg::WidgetId) {
    submit(handle, id);
  };
  content.buttons = {std::move(cancel), std::move(main)};
  content.has_buttons = true;
  return dlg::overlay_open_dialog(overlay, std::move(spec), std::move(content));
}

}  // namespace qim_app_shared::pages::contacts
