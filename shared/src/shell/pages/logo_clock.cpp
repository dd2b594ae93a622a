/*
 * Searches the widgets under a page root for animated logos and runs or stops their clocks to
 * match whether the page is current. The dispatcher calls it each frame, so repeated calls with
 * the same state are the normal case.
 */
#include "shell/pages/logo_clock.h"

#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "animated_logo/animated_logo.h"

namespace qim_app_shared::shell::pages {

namespace vc = qim::vantrel_controller;
using qim_app_shared::animated_logo::AnimatedLogo;

bool logo_clock_sync(vc::VantrelController& c, qim::vantrel_widgets::WidgetId page_root, bool page_current,
                     qim::vantrel_widgets::Instant now) {
  std::vector<qim::vantrel_widgets::WidgetId> subtree;
  vc::controller_collect_subtree(c, page_root, subtree);
  bool changed = false;
  for (const auto id : subtree) {
    auto* logo = vc::controller_widget_as<AnimatedLogo>(c, id);
    if (!logo) continue;
    // Only a logo whose call answers true is invalidated, so a steady state asks for no redraw.
    if (page_current ? logo->clock_resume(now) : logo->clock_pause(now)) {
      vc::controller_invalidate(c, id);
      changed = true;
    }
  }
  return changed;
}

}  // namespace qim_app_shared::shell::pages
