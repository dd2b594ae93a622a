// The one place features are registered. Each feature declares the frame
// stages it takes part in and the command kinds it runs; the stage lists
// and the owner table are built from those declarations here, once.

#include "host/host_features.h"

#include "base/fatal.h"

namespace qim_app_shared::host {

using ui_common::HostCommandKind;

// Within a stage the features run in the order of m_all: pushed events
// first, so every feature sees this frame's, and what they changed taken
// contacts first, then the calendar, then wellbeing; the contacts' and
// profiles' results and page loads ahead of the calendar's, then the
// calendar pages ahead of the features that follow them in a stage (the
// calendar settings before the account pages), and the reminder dialog
// before the unread count and the drawer header. Where a feature must run
// on both sides of another, host_feature.h splits the stage. Mounting runs
// in this order too: the account's drawer rows wrap the calendar's.
HostFeatures::HostFeatures(HostShared& host)
    : notifications(host, realtime.cells()),
      account(host, notifications.page()),
      calendar(host, realtime.cells(), account.account_flow()),
      reminders(host, realtime.cells()),
      wellbeing(host, realtime.cells()),
      contacts(host, realtime.cells()),
      profile_posts(host, realtime.cells(), account.account_flow().profile),
      import_export(host, calendar.page_state().month(), calendar.external().context),
      navigation(host),
      m_all{&realtime, &contacts,  &profile_posts, &calendar,      &reminders,
            &notifications, &account, &wellbeing, &import_export, &navigation} {
  for (auto* feature : m_all) {
    for (const auto phase : feature->phases()) m_by_phase[std::size_t(phase)].push_back(feature);
  }
  if (!m_owners.complete()) qim::fatal("every host command kind needs exactly one feature that runs it");
}

void HostFeatures::step(FramePhase phase, FrameContext& frame) {
  for (auto* feature : m_by_phase[std::size_t(phase)]) {
    if (on_step) on_step(phase, *feature);
    feature->frame_step(phase, frame);
  }
}

bool HostFeatures::needs_frame() {
  for (auto* feature : m_all) {
    if (feature->needs_frame()) return true;
  }
  return false;
}

std::optional<rt::Instant> HostFeatures::next_deadline(rt::Instant now) {
  std::optional<rt::Instant> best;
  for (auto* feature : m_all) {
    const auto due = feature->next_deadline(now);
    if (due && (!best || *due < *best)) best = due;
  }
  return best;
}

void HostFeatures::reset_for_account() {
  for (auto* feature : m_all) feature->reset_for_account();
}

void HostFeatures::mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) {
  for (auto* feature : m_all) feature->mount(inputs, overlays);
}

void HostFeatures::resumed() {
  for (auto* feature : m_all) feature->resumed();
}

HostFeature& HostFeatures::command_owner(HostCommandKind kind) {
  HostFeature* owner = m_owners.owner(kind);
  if (!owner) qim::fatal("a host command kind has no feature that runs it");
  return *owner;
}

}  // namespace qim_app_shared::host
