/*
 * Builds the survey dialog and carries its answers to the feedback service. The buttons, the
 * body's per-frame hook and the submission share one state object: Submit checks the answers and
 * starts a task on the state's slot, and the hook polls that slot, updates the status line and
 * closes the dialog once the submission is confirmed. One shared flag disables the buttons and
 * gates closing while a submission runs.
 */
#include "shell/dialogs/feature_survey/feature_survey_dialog.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/unicode_space.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "pages/feature_survey/feature_survey_body.h"
#include "shell/dialogs/about/feedback/feedback_texts.h"
#include "shell/dialogs/feature_survey/survey_texts.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::feature_survey {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

void enable_buttons(FeatureSurveyState& state, bool on) { about::feedback::set_buttons_enabled(state.buttons_enabled, on); }

// The hook holds the state by shared pointer, so the state lives as long as the body that uses it.
// It runs with the dialog's frames and is the place where results are noticed.
dlg::DialogBodyHook survey_hook(std::shared_ptr<FeatureSurveyState> state, OverlayHandle overlay,
                                const pages::feature_survey::FeatureSurveyParts& parts) {
  return [state, overlay, parts](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
    // Closing is posted instead of done here, because the hook is still working on this very
    // dialog. The id is copied since the frame is only lent for the call.
    auto close = [&] { rt::overlay_post_completion(overlay, [id = frame.id](OverlayHandle& h) { rt::overlay_close(h, id); }); };
    if (!about::signed_in_snapshot_for_user(state->owner)) {
      // The owner is no longer the signed-in user. The flag also gates closing, so it is released
      // before the close is asked for.
      enable_buttons(*state, true);
      close();
      return;
    }
    // Comes before the status is drawn, so a refusal's message appears in the same frame.
    if (feature_survey_take_result(*state)) {
      close();
      return;
    }
    vc::controller_set_visible(c, parts.other_text, state->choices[Other]);
    if (auto* text = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, parts.status);
        text && text->text != state->status) {
      // Written only when it differs, so an unchanged status does not cause a redraw each frame.
      text->text = state->status;
      vc::controller_invalidate(c, parts.status);
    }
    vc::controller_set_visible(c, parts.status, !state->status.empty());
    // Measured after visibility and text are settled, so the height fits what this frame shows. A
    // missing or zero height leaves the previous size.
    if (auto h = vc::controller_measure_content_height(c, parts.column, frame.available_width); h && *h > 0.0f) {
      frame.cells->content_height = *h;
      frame.cells->body_height = std::max(*h, 1.0f);
      frame.cells->height_exact = false;
    }
  };
}

}  // namespace

// The JSON object keeps its keys sorted, whatever the order here. Text typed under "Other" is sent
// only while that choice is ticked: " dark mode " becomes "dark mode", or an empty string once it
// is unticked.
std::string feature_survey_answers(const std::array<bool, 4>& choices, const std::string& other_text) {
  nlohmann::json answers = {
      {"end_to_end_encryption", choices[EndToEndEncryption]},
      {"notes", choices[Notes]},
      {"other", choices[Other]},
      {"other_text", choices[Other] ? std::string(qim::trim_unicode_space(other_text)) : std::string()},
      {"tasks", choices[Tasks]},
  };
  // The replace handler turns invalid UTF-8 in the typed text into replacement characters; the
  // default handler would throw.
  return answers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

FeedbackRequest feature_survey_request(const std::array<bool, 4>& choices, const std::string& other_text) {
  FeedbackRequest request = FeedbackRequest::make();
  request.kind = "feature";
  request.title = languages::ui_text(texts::program::next_version_feature_preferences);
  request.description = feature_survey_answers(choices, other_text);
  return request;
}

void feature_survey_submit(FeatureSurveyState& state) {
  // One submission at a time: a further press while one runs changes nothing.
  if (state.slot->in_flight()) return;
  auto snapshot = about::signed_in_snapshot_for_user(state.owner);
  if (!snapshot) {
    state.status = languages::ui_text(texts::feedback::sign_in_to_submit);
    return;
  }
  // A kept request goes out again as it was, even if the choices have changed since. A new one is
  // made only when none is kept.
  FeedbackRequest request = state.prepared ? *state.prepared : feature_survey_request(state.choices, state.other_text.text->get());
  // Returns before the request is kept, so the user can correct the answers and the next press
  // builds a new one.
  if (auto broken = request.validate(languages::frame_language())) {
    state.status = *broken;
    return;
  }
  enable_buttons(state, false);
  state.status = languages::ui_text(texts::feedback::submitting);
  // Copied before the request is moved into the task below.
  state.prepared = request;
  if (auto started = about::feedback::feedback_submit_task(state.slot, state.status, *snapshot, std::move(request));
      !started) {
    // The task never started, so nothing was sent: the buttons come back and the next press starts
    // from the current answers.
    enable_buttons(state, true);
    state.prepared.reset();
    state.status = started.error().message;
  }
}

bool feature_survey_take_result(FeatureSurveyState& state) {
  using about::feedback::TakenResult;
  const TakenResult taken = about::feedback::take_feedback_result(*state.slot, state.buttons_enabled, state.status);
  // A refusal drops the request: the next Submit sends the answers anew.
  if (taken == TakenResult::Refused) state.prepared.reset();
  // Other results leave the dialog open; unless it was a refusal, the request stays ready to be
  // sent again.
  return taken == TakenResult::Confirmed;
}

void feature_survey_dialog_open(const OverlayHandle& overlay, std::shared_ptr<FeatureSurveyState> state) {
  about::feedback::feature_survey_slot_list().add(state->slot);
  auto body = std::make_shared<pages::feature_survey::FeatureSurveyBody>(
      feature_survey_texts(languages::frame_language()), state->other_text,
      [state](std::size_t i) {
        // An index outside the four choices is ignored.
        if (i < state->choices.size()) state->choices[i] = !state->choices[i];
      },
      [state](OverlayHandle& overlay, const pages::feature_survey::FeatureSurveyParts& parts) {
        return survey_hook(state, overlay, parts);
      });
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::feedback::feedback);
  content.has_title = true;
  content.body = std::move(body);
  content.message_size = 72;
  content.padding = rt::Insets{12, 12, 12, 12};
  content.min_size = std::array<float, 2>{280, 0};
  content.max_size = std::array<float, 2>{520, 0};
  dlg::DialogButton close;
  close.label = languages::ui_text(texts::common::close);
  close.closes = true;
  close.enabled = state->buttons_enabled;
  dlg::DialogButton submit;
  submit.label = languages::ui_text(texts::feedback::submit);
  submit.enabled = state->buttons_enabled;
  // Does not close the dialog, unlike Close; the hook does that after a confirmed result.
  submit.action = [state](OverlayHandle&, rt::OverlayId, dlg::WidgetId) { feature_survey_submit(*state); };
  content.buttons.push_back(std::move(close));
  content.buttons.push_back(std::move(submit));
  content.has_buttons = true;
  rt::OverlaySpec spec = dlg::application_dialog_spec();
  // The same flag as on both buttons, so closing is held back exactly while they are disabled.
  spec.close_gate = state->buttons_enabled;
  dlg::overlay_open_dialog(overlay, std::move(spec), std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::feature_survey
