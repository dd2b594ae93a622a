#pragma once
// The help behind the event type chips: what "Event" and "Special day" mean,
// in every UI language, shown in a small message dialog when asked for.

#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelHelper/help_registry.h"

namespace qim_app_shared::pages::event_editor {

inline constexpr const char* kEventTypeHelpTopic = "event-dialog.details.chips";

/// A registry holding the event type's title and text for every UI
/// language.
qim::vantrel_widgets::vantrel_helper::HelpRegistryRef event_help_registry();

/// Makes the registry show its entries over `overlay`, in the current UI
/// language.
void show_help_on(qim::vantrel_widgets::vantrel_helper::HelpRegistry& registry,
                  const qim::vantrel_overlay::runtime::OverlayHandle& overlay);

}  // namespace qim_app_shared::pages::event_editor
