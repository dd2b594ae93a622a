#pragma once
// Connects the feedback dialog and the feature survey to the host: the
// drawer's Feedback entry, the survey offered to a signed-in user, and the
// frames that carry a finished submission to its dialog.

#include "host/frame_demand.h"
#include "shell/pages/page_views.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::host {

class Host;

/// Sets the drawer's Feedback entry and the survey offer on `overlay`, the
/// overlays of the views being built.
void bind_feedback_and_survey(Host& host, shell::pages::PageViewsInputs& inputs,
                              const qim::vantrel_overlay::runtime::OverlayHandle& overlay);
/// Frames continue while an open feedback or survey dialog has a result to take.
void add_feedback_frame_demand(FrameDemand& demand);

}  // namespace qim_app_shared::host
