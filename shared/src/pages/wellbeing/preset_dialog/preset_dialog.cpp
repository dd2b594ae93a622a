/*
 * Offers ready-made habits in a dialog and follows the one chosen until its write is settled. A
 * click builds a request, queues it and stores its operation id; the body's frame hook then polls
 * that id and either closes the dialog or lets the user choose again. The dialog's parts share one
 * state, in which the pending id holds back a second creation. One flag both enables Cancel and
 * gates closing: it is off while a write is pending, and each outcome turns it on again.
 */
#include "pages/wellbeing/preset_dialog/preset_dialog.h"

#include "languages/ui_text.h"
#include "languages/translate.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_texts/dialog_texts.h"
#include "pages/wellbeing/preset_dialog/preset_habits.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "wellbeing/widgets/promo_button/promo_button.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace wc = wellbeing_controller;

constexpr float kBodyHeight = 390.0f;
constexpr float kPresetSpacing = 12.0f;
constexpr float kCustomButtonHeight = 40.0f;

// The general picture also serves a value outside the enum. With no default label, compilers can
// warn when a new picture is added without a case.
PromoImage picture_of(PromoPicture picture) {
  switch (picture) {
    case PromoPicture::QuitSmoking: return quit_smoking_promo_art();
    case PromoPicture::Exercise: return exercise_promo_art();
    case PromoPicture::Sleep: return sleep_promo_art();
    case PromoPicture::Wellbeing: break;
  }
  return wellbeing_promo_art();
}

// Owns a share of the dialog's state. The buttons it builds only watch that state, while the frame
// hook it returns holds another share.
class PresetDialogBody final : public dlg::DialogBodyBuilder {
 public:
  explicit PresetDialogBody(std::shared_ptr<PresetDialogState> state) : m_state(std::move(state)) {}

  dlg::DialogBodyHook build(OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    if (ctx.cells) ctx.cells->body_height = kBodyHeight;
    // A column of fixed rows: the picture buttons at the height they ask for,
    // then the custom habit button.
    vw::vantrel_flex::FlexLayout layout;
    layout.spacing = kPresetSpacing;
    layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    // The column replaces the host's widget first, because the buttons are inserted as children of
    // that same host.
    vc::controller_replace_widget(c, ctx.content_host, std::make_unique<vw::vantrel_flex::VantrelColumn>(layout));
    const languages::Language language = languages::frame_language();
    for (std::size_t i = 0; i < kHabitPresetCount; ++i) {
      const HabitPreset preset = habit_preset(i, language);
      auto button = std::make_unique<vw::wellbeing::promo_button::VantrelWellbeingPromoButton>();
      button->caption = preset.title;
      button->picture = picture_of(preset.picture);
      button->caption_placement = preset.title_style;
      // Only the index is kept, and the preset is made again on the click. The weak pointer turns
      // a click after the state has gone into nothing.
      button->on_activate = [weak = std::weak_ptr(m_state), i] {
        if (auto state = weak.lock()) create_habit_from_preset(*state, i);
      };
      vc::LayoutProps picture_props;
      // Asked for after the caption and picture are set and before the button is moved away in the
      // insertion below.
      picture_props.min_height = picture_props.max_height = button->preferred_height();
      // Buttons join the navigation in the order they are shown, with the custom one last.
      ctx.navigation.push_back(
          vc::controller_insert_child(c, ctx.content_host, vw::Rect{}, picture_props, std::move(button)));
    }
    auto custom = std::make_unique<vw::vantrel_button::VantrelButton>(
        vw::vantrel_button::VantrelButton::bordered(std::string(languages::translate(language, texts::program::add_a_custom_habit))));
    custom->on_tap = [weak = std::weak_ptr(m_state)](const vw::Rect&) {
      auto state = weak.lock();
      // The custom dialog may not take over while a creation is pending, and the opener itself may
      // be empty.
      if (!state || state->pending_operation || !state->open_custom) return;
      state->open_custom(*state);
    };
    vc::LayoutProps props;
    props.min_height = props.max_height = kCustomButtonHeight;
    ctx.navigation.push_back(vc::controller_insert_child(c, ctx.content_host, vw::Rect{}, props, std::move(custom)));
    // The hook holds the state strongly, so polling has a valid state for as long as the hook
    // exists.
    return [state = m_state](dlg::VantrelController&, const dlg::DialogBodyFrame& frame) {
      poll_preset_dialog(*state, frame.id);
    };
  }

 private:
  std::shared_ptr<PresetDialogState> m_state;
};

}  // namespace

std::shared_ptr<PresetDialogState> open_preset_habit_dialog(const OverlayHandle& overlay,
                                                            const core::wellbeing::WellbeingPageHandles& handles,
                                                            std::optional<std::string> opener_zone,
                                                            CustomHabitOpener open_custom) {
  // Null tells the caller that nothing was opened because no write is possible now. Each click
  // checks again, as this can change while the dialog is open.
  auto scope = wc::mutation_scope_if_writable(*handles.state);
  if (!scope) return nullptr;
  auto state = std::make_shared<PresetDialogState>();
  state->handles = handles;
  // The scope of the moment of opening is kept: clicks write under it, and polling closes the
  // dialog once it no longer matches.
  state->scope = std::move(*scope);
  state->overlay = overlay;
  state->opener_zone = std::move(opener_zone);
  state->open_custom = std::move(open_custom);

  const languages::Language language = languages::frame_language();
  dlg::DialogContent content;
  content.title = std::string(languages::translate(language, texts::wellbeing::new_habit));
  content.has_title = true;
  content.body = std::make_shared<PresetDialogBody>(state);
  content.message_size = 72;
  content.message_min_height = 72;
  content.margins = rt::Insets{12, 12, 12, 12};
  content.min_size = std::array<float, 2>{280, 0};
  content.max_size = std::array<float, 2>{400, 0};
  dlg::DialogButton cancel;
  cancel.label = std::string(languages::translate(language, texts::common::cancel));
  cancel.closes = true;
  cancel.enabled = state->cancel_enabled;
  content.buttons.push_back(std::move(cancel));
  content.has_buttons = true;
  rt::OverlaySpec spec = dlg::application_dialog_spec();
  // The same flag as Cancel's, so a pending write blocks the other ways of closing that respect
  // the gate as well.
  spec.close_gate = state->cancel_enabled;
  state->dialog_id = dlg::overlay_open_dialog(overlay, std::move(spec), std::move(content));
  return state;
}

void create_habit_from_preset(PresetDialogState& state, std::size_t index) {
  if (state.pending_operation) return;
  auto fail = [&](const std::string& text) { open_preset_error_dialog(state.overlay, text); };
  // This scope only answers whether writing is possible now; the request and the queue use the one
  // taken when the dialog opened.
  auto scope = wc::mutation_scope_if_writable(*state.handles.state);
  if (!scope) return fail("unavailable");
  auto request = preset_habit_request(*state.handles.state, state.scope.generation, state.opener_zone,
                                      habit_preset(index, languages::frame_language()));
  // The error is a short code such as "timezone", and it is shown as it is.
  if (!request) return fail(request.error());
  const std::string operation = request->operation_uuid;
  if (auto queued = wc::enqueue_wellbeing_mutation(state.handles, state.scope, *request); !queued) {
    return fail(core::wellbeing::write_failure_code(queued.error()));
  }
  // Set only once the queue has accepted the request, so every failure above leaves the buttons
  // usable.
  state.pending_operation = operation;
  // The exchange returns the old value, so a frame is requested only when the flag really changed.
  if (state.cancel_enabled->exchange(false)) core::kd_sockets::runtime_request_frame();
}

void poll_preset_dialog(PresetDialogState& state, OverlayId id) {
  // Checked before the pending write, so the dialog also closes when nothing was chosen; an
  // operation from another scope is not looked up.
  if (!wc::mutation_scope_matches(*state.handles.state, state.scope)) {
    set_gate(state.cancel_enabled, true);
    close_dialog_later(state.overlay, id);
    return;
  }
  if (!state.pending_operation) return;
  auto status = wc::mutation_status(*state.handles.state, state.scope, *state.pending_operation);
  // There are three outcomes: not yet recorded waits for another frame, any other progress closes
  // the dialog, and an error falls through to the end.
  if (status && *status == wc::MutationProgress::NotYet) return;
  if (status) {
    // The gate is opened before the close is asked for, since the click had shut it.
    set_gate(state.cancel_enabled, true);
    close_dialog_later(state.overlay, id);
    return;
  }
  // Without this the next frame would find the same error again and post another dialog, and the
  // buttons would stay blocked.
  state.pending_operation.reset();
  set_gate(state.cancel_enabled, true);
  // Posted to run later with the overlay's handle, because this function is called from within the
  // dialog's own frame hook.
  rt::overlay_post_completion(state.overlay,
                              [text = core::wellbeing::write_failure_code(status.error())](OverlayHandle& h) { open_preset_error_dialog(h, text); });
  core::kd_sockets::runtime_request_frame();
}

void open_preset_error_dialog(const OverlayHandle& overlay, const std::string& text) {
  const languages::Language language = languages::frame_language();
  dlg::DialogContent content;
  content.title = std::string(languages::translate(language, texts::wellbeing::could_not_save_your));
  content.has_title = true;
  // The text becomes the message unchanged and untranslated, for example "unavailable".
  content.body = text;
  content.min_size.reset();
  content.max_size.reset();
  dlg::DialogButton close;
  close.label = std::string(languages::translate(language, texts::common::close));
  close.closes = true;
  content.buttons.push_back(std::move(close));
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::wellbeing
