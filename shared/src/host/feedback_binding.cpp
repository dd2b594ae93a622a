#include "host/feedback_binding.h"

#include "host/host.h"
#include "shell/dialogs/about/feedback/feedback_dialog.h"
#include "shell/dialogs/feature_survey/feature_survey_presentation.h"

namespace qim_app_shared::host {

void bind_feedback_and_survey(Host& host, shell::pages::PageViewsInputs& inputs,
                              const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  inputs.open_feedback = [overlay] { shell::dialogs::about::feedback::feedback_dialog_show(overlay); };
  // Bound anew with every build: rebuilt views come with overlays of their
  // own, and a survey queued on the ones they replaced would never run.
  host.set_feature_survey_offer([&host, overlay](const std::string& user) {
    shell::dialogs::feature_survey::feature_survey_offer(
        overlay, user, [&host](const std::string& again) { host.rearm_feature_survey(again); });
  });
}

void add_feedback_frame_demand(FrameDemand& demand) {
  demand.add(shell::dialogs::about::feedback::feedback_dialog_needs_frame);
  demand.add(shell::dialogs::about::feedback::feature_survey_needs_frame);
}

}  // namespace qim_app_shared::host
