/*
 * Opens a modal colour picker and the smaller hex-code dialog that can be stacked on it. The body,
 * the buttons and the frame hooks hold copies of the same shared pointers, so a colour written by
 * the picker's change callback is what "Select" later reads. A confirmed hex code travels the
 * other way: it is left in a pending slot, which a frame hook empties into the picker. Colour
 * fields get the same picker through a set of account callbacks, with their own state in place of
 * the page's.
 */
#include "pages/colour_picker/colour_picker_dialog.h"

#include <atomic>

#include "core/kdSockets/runtime_services.h"
#include "core/user_metadata/colour_history.h"
#include "widget_adapters/colour_field/colour_dialog.h"
#include "texts/text_ids.h"
#include "vantrel_colour/hex_colour.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::colour_picker {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace picker = qim::vantrel_widgets::vantrel_colour_picker;
namespace um = core::user_metadata;
using languages::ui_text;
using qim::vantrel_colour::parse_hex_colour;

// Wraps an action without arguments in the signature the dialog expects. Buttons built here close
// their dialog whatever the action does, and an empty action is accepted, which is how "Cancel" is
// made.
dlg::DialogButton button(std::string label, std::function<void()> action) {
  dlg::DialogButton b;
  b.label = std::move(label);
  b.closes = true;
  b.action = [action = std::move(action)](OverlayHandle&, dlg::OverlayId, WidgetId) {
    if (action) action();
  };
  return b;
}

// The preset palette, the recent colours and the hex-code entry, at `initial`.
std::unique_ptr<picker::VantrelColourPicker> preset_picker(const OverlayHandle& overlay,
                                                           const qim::vantrel_colour::RgbBytes& initial,
                                                           std::vector<qim::vantrel_colour::RgbBytes> recent,
                                                           std::shared_ptr<std::optional<std::string>> pending_hex) {
  // Both body sections build their picker here and then attach their own `on_change`, because the
  // two keep the chosen colour in different places.
  auto p = std::make_unique<picker::VantrelColourPicker>();
  p->set_initial_colour(initial);
  // The presets take the place of the picker's own palette.
  p->palette.clear();
  // The parse result is dereferenced unchecked, so each entry of `kPresetColours` must be a valid
  // hex colour.
  for (const char* preset : kPresetColours) p->palette.push_back(*parse_hex_colour(preset));
  p->set_recent(std::move(recent));
  p->show_toggle = true;
  // The picker asks for the height its swatch grid needs; without that the
  // dialog gave it what was left and the grid ran under the buttons.
  p->self_sizing = true;
  // The overlay handle is captured by copy: the tap comes after this function has returned, when
  // the reference it was given may no longer be valid.
  p->on_hex_tap = [overlay, pending = std::move(pending_hex)](const std::string& current) {
    open_hex_code_dialog(overlay, current, pending);
  };
  return p;
}

// Each frame: a hex code confirmed in its own dialog moves the picker there.
dlg::DialogBodyHook take_pending_hex(std::shared_ptr<std::optional<std::string>> pending, WidgetId id) {
  return [pending = std::move(pending), id](dlg::VantrelController& c, const dlg::DialogBodyFrame&) {
    // The slot is emptied before any check, so a code is applied once, and one that can't be used
    // is dropped instead of being tried again on each frame.
    auto hex = std::exchange(*pending, std::nullopt);
    if (!hex) return;
    // The widget is looked up by id on use instead of being kept as a pointer, so a picker that is
    // no longer there gives null and the code is ignored.
    auto* p = vc::controller_widget_as<picker::VantrelColourPicker>(c, id);
    const auto rgb = parse_hex_colour(*hex);
    if (!p || !rgb) return;
    if (p->set_colour(*rgb)) vc::controller_invalidate(c, id);
  };
}

// Keeps the order of the input but leaves out texts that don't parse, so the result can be shorter
// than `texts` and indexes need not match.
std::vector<qim::vantrel_colour::RgbBytes> parsed(const std::vector<std::string>& texts) {
  std::vector<qim::vantrel_colour::RgbBytes> out;
  for (const auto& text : texts) {
    if (auto rgb = parse_hex_colour(text)) out.push_back(*rgb);
  }
  return out;
}

class PickerSection final : public dlg::DialogBodyBuilder {
 public:
  explicit PickerSection(ColourPickerState state) : m_state(std::move(state)) {}

  dlg::DialogBodyHook build(OverlayHandle& handle, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    // `value_or` evaluates its argument even when the cell holds a colour, so
    // `kPickerDefaultColour` must itself always parse.
    const auto initial = parse_hex_colour(*m_state.colour).value_or(*parse_hex_colour(kPickerDefaultColour));
    auto p = preset_picker(handle, initial, parsed(m_state.recent), m_state.pending_hex);
    // The cell keeps its previous colour when the reported hex can't be normalised, so "Select"
    // doesn't pick up an unusable text. Capturing the shared pointer rather than `this` frees the
    // callback from the section's lifetime.
    p->on_change = [colour = m_state.colour](const std::string& hex, const qim::vantrel_colour::RgbBytes&) {
      *colour = um::normalise_colour_hex(hex).value_or(*colour);
    };
    *m_state.colour = um::normalise_colour_hex(picker::hex_text(p->colour())).value_or(kPickerDefaultColour);
    // Ownership of the picker moves into the widget tree here and `p` becomes null. The callback
    // and the read-back of its starting colour therefore have to come first; from now on the
    // picker is reached through its id.
    const WidgetId id = vc::controller_insert_child(c, ctx.content_host, {}, {}, std::move(p));
    *m_state.picker = id;
    *ctx.main_widget = id;
    return take_pending_hex(m_state.pending_hex, id);
  }

 private:
  ColourPickerState m_state;
};

// The same picker in a colour field's dialog, where the field follows every
// change while the dialog is open.
class FieldPickerSection final : public dlg::DialogBodyBuilder {
 public:
  explicit FieldPickerSection(colour_field::ColourDialogState state) : m_state(std::move(state)) {}

  dlg::DialogBodyHook build(OverlayHandle& handle, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    // The history arrives as RGB values already, so it needs no parsing here. The pending slot is
    // this section's own, shared between the picker's hex tap and the hook returned below.
    auto p = preset_picker(handle, m_state.picked->rgb, m_state.history, m_pending_hex);
    p->on_change = [picked = m_state.picked, on_change = m_state.on_change](const std::string& hex,
                                                                            const qim::vantrel_colour::RgbBytes& rgb) {
      *picked = colour_field::PickedColour{hex, rgb};
      // `picked` is updated before the listener runs, so a listener that looks at the shared value
      // sees the new colour and not the previous one.
      if (on_change) on_change(hex, rgb);
    };
    const WidgetId id = vc::controller_insert_child(c, ctx.content_host, {}, {}, std::move(p));
    *m_state.picker_slot = id;
    *ctx.main_widget = id;
    return take_pending_hex(m_pending_hex, id);
  }

 private:
  colour_field::ColourDialogState m_state;
  std::shared_ptr<std::optional<std::string>> m_pending_hex = std::make_shared<std::optional<std::string>>();
};

// The text and validity cells are shared with the "OK" button: the input writes them, the button
// reads them.
class HexCodeSection final : public dlg::DialogBodyBuilder {
 public:
  HexCodeSection(std::shared_ptr<std::string> text, std::shared_ptr<std::atomic<bool>> valid)
      : m_text(std::move(text)), m_valid(std::move(valid)) {}

  dlg::DialogBodyHook build(OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    vw::vantrel_flex::FlexLayout layout;
    layout.spacing = 8.0f;
    layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    // The content host itself is turned into the column, so the host's id stays in use as the
    // column's id for the children and for the measuring hook.
    vc::controller_replace_widget(c, ctx.content_host, std::make_unique<vw::vantrel_flex::VantrelColumn>(layout));
    const WidgetId column = ctx.content_host;
    *ctx.main_widget = column;
    auto hint = std::make_unique<vw::vantrel_text::VantrelText>(ui_text(texts::common::enter_a_valid_colour));
    hint->font_size = 14.0f;
    hint->line_height = 16.8f;
    hint->colour = qim::vantrel_theme::theme().text_colour;
    vc::controller_insert_child(c, column, {}, {}, std::move(hint));
    auto input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>();
    input->font_size = 18.0f;
    input->placeholder = ui_text(texts::common::enter_a_valid_colour);
    // The text is set before `on_change` is attached, so filling it in can't run the callback.
    // `open_hex_code_dialog` has already worked out `valid` from the same string.
    input->set_text(*m_text);
    input->on_change = [text = m_text, valid = m_valid](const std::string& typed) {
      const bool now = parse_hex_colour(typed).has_value();
      // `exchange` stores the new validity and returns the old one, so a frame is requested only
      // when "OK" has to change. Going from "00ff00" to "abc" flips true to false and asks for
      // one; another invalid text after that does not.
      if (valid->exchange(now) != now) core::kd_sockets::runtime_request_frame();
      *text = typed;
    };
    vc::LayoutProps props;
    // Equal minimum and maximum pin the input to the theme's height.
    props.min_height = props.max_height = qim::vantrel_theme::theme().input_height;
    ctx.navigation = {vc::controller_insert_child(c, column, {}, props, std::move(input))};
    // Runs per frame because the height depends on the width available, for instance when the hint
    // wraps. If nothing can be measured, or the result is zero, the dialog's own figures are left
    // as they are.
    return [column](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
      const auto h = vc::controller_measure_content_height(c, column, frame.available_width);
      if (h && *h > 0.0f) {
        frame.cells->body_height = *h;
        frame.cells->height_exact = true;
      }
    };
  }

 private:
  std::shared_ptr<std::string> m_text;
  std::shared_ptr<std::atomic<bool>> m_valid;
};

}  // namespace

// The order here is the order in the palette. The size is fixed in the type, so listing fewer
// entries would compile but leave null pointers at the end, which `preset_picker` would hand to
// the parser.
const std::array<const char*, 49> kPresetColours = {
    "#BEDCF5", "#96C5EE", "#75AFE3", "#6195D2", "#527BC1", "#646FC0", "#3F527C",  //
    "#BCE8E8", "#8CD5DD", "#62BFCD", "#48A8B8", "#57BDB0", "#39998C", "#326F75",  //
    "#CCE8CF", "#AEDBAF", "#87C891", "#63AE7C", "#85BA68", "#B3CB79", "#508768",  //
    "#F6E6AC", "#F2D27B", "#EBBD62", "#E8A56B", "#F0BB94", "#E78F68", "#CF7958",  //
    "#F5D0D5", "#EFAAB8", "#E68FA5", "#DA758F", "#E7807C", "#D96669", "#B95873",  //
    "#E4D5F2", "#CDB8E9", "#B49ADB", "#9E83CC", "#8979C3", "#B180BC", "#CB97C3",  //
    "#F4F5F7", "#E1E6EC", "#C3CCD7", "#9BAABD", "#75869D", "#516177", "#293748",
};

// Copies of `state` share its cells, so the body and the "Select" action work on one colour. The
// starting text is normalised: " 6195d2 " becomes "#6195D2", and an empty field becomes the
// default. The user is fixed here, so a later change of account doesn't redirect the recording.
void open_colour_picker_dialog(const OverlayHandle& overlay, const std::string& field_text, ColourSelected on_select) {
  ColourPickerState state;
  state.user = um::current_user_uuid();
  state.recent = um::load_colour_history(state.user);
  *state.colour = um::normalise_colour_hex(field_text).value_or(kPickerDefaultColour);

  dlg::DialogContent content;
  content.title = ui_text(texts::common::select);
  content.has_title = true;
  content.body = std::make_shared<PickerSection>(state);
  content.buttons.push_back(button(ui_text(texts::common::cancel), {}));
  content.buttons.push_back(button(ui_text(texts::common::select), [state, on_select = std::move(on_select)] {
    colour_picker_select(state, on_select);
  }));
  content.has_buttons = true;
  content.min_size = std::array<float, 2>{220, 250};
  content.max_size = std::array<float, 2>{620, 570};
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

// The callbacks capture nothing and look up the user and history when called, so one installed
// account serves later sign-ins as well. `on_select` records under the user passed to it, not
// under whoever is current at that moment.
colour_field::ColourDialogAccount colour_field_account() {
  colour_field::ColourDialogAccount account;
  account.current_user = [] { return um::current_user_uuid(); };
  account.load_history = [](const std::string& user) { return parsed(um::load_colour_history(user)); };
  account.on_select = [](const std::optional<std::string>& user, const colour_field::PickedColour& picked,
                         const colour_field::ColourChange& on_change) {
    um::record_colour(user, picked.hex);
    if (on_change) on_change(picked.hex, picked.rgb);
  };
  account.make_body = [](const colour_field::ColourDialogState& state) -> std::shared_ptr<dlg::DialogBodyBuilder> {
    return std::make_shared<FieldPickerSection>(state);
  };
  return account;
}

// The colour is copied out first, so the history and the callback get the same text even if
// something changes the cell in between. Recording comes before the callback.
void colour_picker_select(const ColourPickerState& state, const ColourSelected& on_select) {
  const std::string colour = *state.colour;
  um::record_colour(state.user, colour);
  if (on_select) on_select(colour);
}

void open_hex_code_dialog(const OverlayHandle& overlay, const std::string& current,
                          std::shared_ptr<std::optional<std::string>> pending_hex) {
  auto text = std::make_shared<std::string>(current);
  // Computed from the starting text so that "OK" is right before anything has been typed.
  auto valid = std::make_shared<std::atomic<bool>>(parse_hex_colour(current).has_value());
  dlg::DialogContent content;
  content.title = ui_text(texts::common::enter_hex_code);
  content.has_title = true;
  content.body = std::make_shared<HexCodeSection>(text, valid);
  // The text is checked again at the moment of the press, and an unparsable one leaves the slot
  // untouched. It is stored as typed, spaces included; `take_pending_hex` does the parsing.
  dlg::DialogButton ok = button(ui_text(texts::common::ok), [text, pending_hex] {
    if (parse_hex_colour(*text)) *pending_hex = *text;
  });
  // The button holds the same atomic that the input's callback updates, which is how typing
  // enables and disables it.
  ok.enabled = valid;
  ok.is_default = true;
  content.buttons.push_back(std::move(ok));
  content.has_buttons = true;
  content.min_size = std::array<float, 2>{220, 0};
  content.max_size = std::array<float, 2>{420, 0};
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::colour_picker
