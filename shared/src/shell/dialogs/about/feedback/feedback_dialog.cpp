/*
 * Runs the feedback dialog from opening to thanks. The widgets, the buttons and the per-frame hook
 * share one FeedbackDialogState: edits write into its request, Submit stores that request and
 * launches the task, and the hook later collects the result from the slot and brings the widgets
 * in line with the state. Two flags steer this. `locked` makes the inputs read-only while a stored
 * copy exists, and `buttons_enabled` holds back the buttons and closing while a submission runs.
 * The order store, lock, launch must hold, or a request could be sent with no copy left to retry.
 */
#include "shell/dialogs/about/feedback/feedback_dialog.h"

#include <algorithm>

#include "base/log.h"
#include "base/unicode_space.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/uuid.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "shell/dialogs/about/feedback/feedback_texts.h"
#include "shell/dialogs/about/feedback/pending_feedback.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::shell::dialogs::about::feedback {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using dlg::WidgetId;

constexpr const char* kLogTarget = "qim_app_shared::shell::dialogs::about::feedback";
constexpr float kDescriptionHeight = 120.0f;

void enable_buttons(FeedbackDialogState& state, bool on) { set_buttons_enabled(state.buttons_enabled, on); }

std::unique_ptr<vw::VantrelWidget> kind_select(const std::shared_ptr<FeedbackDialogState>& state,
                                               const OverlayHandle& overlay) {
  // The choice lives in the binding, not in the widget, so it survives when build_inputs swaps the
  // widget. The values "bug" and "feature" are what submit copies into the request's kind.
  const vw::FieldBinding& binding = state->kind;
  auto select = std::make_unique<vw::vantrel_input_button::VantrelInputButton>(
      vw::vantrel_input_button::VantrelInputButton()
          .localize()
          .with_overlay(overlay)
          .with_binding(binding.text, binding.revision)
          .with_options(languages::ui_text(texts::feedback::request_type),
                        {{languages::ui_text(texts::feedback::bug_report), "bug"},
                         {languages::ui_text(texts::feedback::feature_request), "feature"}}));
  select->enabled = !state->locked;
  return select;
}

std::unique_ptr<vw::VantrelWidget> text_input(const std::shared_ptr<FeedbackDialogState>& state, bool title) {
  auto input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>();
  input->placeholder = languages::ui_text(title ? texts::feedback::title : texts::feedback::description);
  input->multi_line = !title;
  input->read_only = state->locked;
  input->set_text(title ? state->request.title : state->request.description);
  input->on_change = [state, title](const std::string& value) {
    // Checked at the time of the edit as well as through read_only: Submit can lock the state
    // before the next frame replaces this widget, and the request must then stay equal to its
    // stored copy.
    if (state->locked) return;
    (title ? state->request.title : state->request.description) = value;
  };
  return input;
}

struct FeedbackParts {
  WidgetId column = 0, select = 0, title = 0, description = 0, status = 0;
};

// Enabled and read-only are fixed when a widget is made, so a change of `locked` needs new
// widgets. They take the old ones' places under the same ids, which the hook goes on using, and
// reload their texts from the request, so trimmed text shows up here too.
void build_inputs(const std::shared_ptr<FeedbackDialogState>& state, const OverlayHandle& overlay,
                  dlg::VantrelController& c, const FeedbackParts& parts) {
  vc::controller_replace_widget(c, parts.select, kind_select(state, overlay));
  vc::controller_replace_widget(c, parts.title, text_input(state, true));
  vc::controller_replace_widget(c, parts.description, text_input(state, false));
}

class FeedbackBody final : public dlg::DialogBodyBuilder {
 public:
  explicit FeedbackBody(std::shared_ptr<FeedbackDialogState> state) : m_state(std::move(state)) {}

  dlg::DialogBodyHook build(OverlayHandle& overlay, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    vw::vantrel_flex::FlexLayout layout;
    layout.spacing = 10;
    layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    FeedbackParts parts;
    parts.column = vc::controller_insert_child(c, ctx.content_host, vw::Rect{}, {},
                                               std::make_unique<vw::vantrel_flex::VantrelColumn>(layout));
    *ctx.main_widget = parts.column;
    parts.select = vc::controller_insert_child(c, parts.column, vw::Rect{}, {}, kind_select(m_state, overlay));
    parts.title = vc::controller_insert_child(c, parts.column, vw::Rect{}, {}, text_input(m_state, true));
    vc::LayoutProps fixed;
    // Equal minimum and maximum pin the description's height, so long text does not stretch the
    // dialog.
    fixed.min_height = fixed.max_height = kDescriptionHeight;
    parts.description = vc::controller_insert_child(c, parts.column, vw::Rect{}, fixed, text_input(m_state, false));
    auto status = std::make_unique<vw::vantrel_text::VantrelText>(m_state->status);
    status->font_size = 14;
    status->line_height = 16.8f;
    status->colour = qim::vantrel_theme::theme().text_colour;
    parts.status = vc::controller_insert_child(c, parts.column, vw::Rect{}, {}, std::move(status));
    vc::controller_set_visible(c, parts.status, !m_state->status.empty());
    ctx.navigation = {parts.select, parts.title, parts.description};
    // The hook outlives build, so it holds the state, the overlay handle and the widget ids by
    // value. It is mutable because `built_locked` remembers which lock state the present inputs
    // were made for.
    return [state = m_state, overlay, parts, built_locked = m_state->locked](dlg::VantrelController& c,
                                                                            const dlg::DialogBodyFrame& frame) mutable {
      auto close = [&overlay, id = frame.id] {
        // Posted as a completion instead of closing on the spot, since the hook is still working
        // on the controller of the very overlay that is to go.
        rt::overlay_post_completion(overlay, [id](OverlayHandle& h) { rt::overlay_close(h, id); });
      };
      // The owner may sign out, or another account sign in, while the dialog is open. The gate is
      // opened first because a running submission keeps it shut, and it would hold the close back.
      if (!signed_in_snapshot_for_user(state->owner)) {
        enable_buttons(*state, true);
        close();
        return;
      }
      // True only for a confirmed request. The close and the thank-you notice go into one
      // completion in that order, and the rest of the frame's work is skipped.
      if (feedback_dialog_take_result(*state)) {
        rt::overlay_post_completion(overlay, [id = frame.id](OverlayHandle& h) {
          rt::overlay_close(h, id);
          feedback_notice_dialog(h, languages::ui_text(texts::feedback::thank_you_your_feedback));
        });
        return;
      }
      // The lock moves both ways: on when Submit has stored the request, off again when the
      // service refuses it. Rebuilding only on a change keeps the inputs in place during ordinary
      // frames.
      if (built_locked != state->locked) {
        build_inputs(state, overlay, c, parts);
        built_locked = state->locked;
      }
      if (auto* text = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, parts.status);
          text && text->text != state->status) {
        text->text = state->status;
        vc::controller_invalidate(c, parts.status);
      }
      vc::controller_set_visible(c, parts.status, !state->status.empty());
      // Measured after the status line was shown or hidden, so the height includes it when
      // visible. A missing or zero measurement leaves the frame's cells as they were.
      if (auto h = vc::controller_measure_content_height(c, parts.column, frame.available_width); h && *h > 0.0f) {
        frame.cells->content_height = *h;
        frame.cells->body_height = std::max(*h, 1.0f);
        frame.cells->height_exact = false;
      }
    };
  }

 private:
  std::shared_ptr<FeedbackDialogState> m_state;
};

}  // namespace

void feedback_notice_dialog(const OverlayHandle& overlay, const std::string& text) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::feedback::bug_or_feature_request);
  content.has_title = true;
  content.body = text;
  dlg::DialogButton close;
  close.label = languages::ui_text(texts::common::close);
  close.closes = true;
  content.buttons.push_back(std::move(close));
  content.has_buttons = true;
  content.min_size.reset();
  content.max_size.reset();
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

// Each early return leaves a reason in the status, except when a submission is already running.
// Nothing is sent before the request has passed its checks and been stored.
void feedback_dialog_submit(FeedbackDialogState& state) {
  if (state.slot->in_flight()) return;
  // Looked up anew for the owner at each press, because the sign-in may have changed since the
  // dialog opened.
  auto snapshot = signed_in_snapshot_for_user(state.owner);
  if (!snapshot) {
    state.status = languages::ui_text(texts::feedback::sign_in_to_submit);
    return;
  }
  // A locked request goes out again exactly as stored, uuid included; only an editable one takes
  // the select's value and is trimmed. "  Crash " becomes "Crash", and a title of blanks becomes
  // empty before validation sees it.
  if (!state.locked) {
    state.request.kind = state.kind.text->get();
    state.request.title = std::string(qim::trim_unicode_space(state.request.title));
    state.request.description = std::string(qim::trim_unicode_space(state.request.description));
  }
  if (auto broken = state.request.validate(languages::frame_language())) {
    state.status = *broken;
    return;
  }
  // If storing fails the request stays unlocked and editable, and nothing is sent.
  if (auto stored = store_pending_feedback(state.owner, state.request); !stored) {
    state.status = stored.error();
    return;
  }
  state.locked = true;
  enable_buttons(state, false);
  state.status = languages::ui_text(texts::feedback::submitting);
  // When the launch is refused, the buttons come back but the lock stays, as the request is
  // already stored. The next Submit then sends the same one.
  if (auto started = feedback_submit_task(state.slot, state.status, *snapshot, state.request); !started) {
    state.status = started.error().message;
    enable_buttons(state, true);
  }
}

// Retry keeps the lock and the stored copy, Confirmed removes the copy and returns true, and
// Refused removes it and reopens the inputs for editing.
bool feedback_dialog_take_result(FeedbackDialogState& state) {
  std::string status;
  const TakenResult taken = take_feedback_result(*state.slot, state.buttons_enabled, status);
  if (taken == TakenResult::None) return false;
  if (taken == TakenResult::Retry) {
    state.status = status;
    return false;
  }
  // Only a known fate ends the stored request.
  if (auto removed = remove_pending_feedback(state.owner); !removed) {
    // A copy that cannot be removed keeps the dialog open and locked, even after a confirmation,
    // with the storage error in the status line.
    state.status = removed.error();
    return false;
  }
  if (taken == TakenResult::Confirmed) return true;
  state.locked = false;
  // The refused uuid is spent. What the user sends next may have other text, so it counts as a new
  // request.
  state.request.request_uuid = core::kd_sockets::uuid_v4();
  state.status = status;
  return false;
}

// Four starting points: storage failure gives only a notice, an unreadable or invalid stored
// request is replaced by a fresh one with an explanation, a valid one is offered locked for
// resending, and no stored request means an empty form.
void feedback_dialog_show(const OverlayHandle& overlay) {
  auto snapshot = signed_in_snapshot();
  if (!snapshot) return feedback_notice_dialog(overlay, languages::ui_text(texts::feedback::sign_in_to_submit));
  auto state = std::make_shared<FeedbackDialogState>();
  state->owner = snapshot->user_uuid;
  const PendingRead pending = load_pending_feedback(state->owner);
  if (!pending && pending.error() == PendingReadFailure::Storage)
    return feedback_notice_dialog(overlay, languages::ui_text(texts::feedback::could_not_access_local));
  if (!pending) {
    // A stored request that cannot be read is dropped rather than offered for ever.
    qim::log::warn(kLogTarget, "dropping an unreadable pending feedback request");
    (void)remove_pending_feedback(state->owner);
    state->request = FeedbackRequest::make();
    state->status = languages::ui_text(texts::feedback::this_saved_request_is);
  } else if (*pending && (*pending)->validate(languages::frame_language())) {
    qim::log::warn(kLogTarget, "dropping a pending feedback request that fails its checks");
    (void)remove_pending_feedback(state->owner);
    state->request = FeedbackRequest::make();
    state->status = languages::ui_text(texts::feedback::this_saved_request_is);
  } else if (*pending) {
    // The first dereference passes the read result, the second the optional inside it, which is
    // empty when nothing was stored.
    state->request = **pending;
    state->locked = true;
    state->status = languages::ui_text(texts::feedback::submission_could_not_be);
  } else {
    state->request = FeedbackRequest::make();
  }
  // The select shows its binding, not the request, so a restored kind has to be copied there.
  // Submit reads it back from the same binding.
  vw::bound_text_set(*state->kind.text, *state->kind.revision, state->request.kind);
  // Registered so that the host keeps asking for frames once a result arrives; without a frame the
  // hook would not run to take it.
  feedback_slot_list().add(state->slot);

  dlg::DialogContent content;
  content.title = languages::ui_text(texts::feedback::bug_or_feature_request);
  content.has_title = true;
  content.body = std::make_shared<FeedbackBody>(state);
  content.message_size = 72;
  content.padding = rt::Insets{12, 12, 12, 12};
  content.min_size = std::array<float, 2>{220, 0};
  content.max_size = std::array<float, 2>{600, 0};
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  cancel.enabled = state->buttons_enabled;
  dlg::DialogButton submit;
  submit.label = languages::ui_text(texts::feedback::submit);
  submit.enabled = state->buttons_enabled;
  // Unlike Cancel, this button does not set `closes`: the dialog stays open to show progress or an
  // error, and the hook closes it.
  submit.action = [state](OverlayHandle&, rt::OverlayId, WidgetId) { feedback_dialog_submit(*state); };
  content.buttons.push_back(std::move(cancel));
  content.buttons.push_back(std::move(submit));
  content.has_buttons = true;
  rt::OverlaySpec spec = dlg::application_dialog_spec();
  // The same flag as on both buttons, so one write disables them and blocks closing together.
  spec.close_gate = state->buttons_enabled;
  // A request being sent or confirmed is stored; texts that may still be
  // edited are kept nowhere else.
  spec.unsaved_input = [state] {
    // Blanks alone do not count as input, nor does a changed request type.
    return !state->locked && (!qim::trim_unicode_space(state->request.title).empty() ||
                              !qim::trim_unicode_space(state->request.description).empty());
  };
  dlg::overlay_open_dialog(overlay, std::move(spec), std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::about::feedback
