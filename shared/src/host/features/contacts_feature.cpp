#include "host/features/contacts_feature.h"

#include <algorithm>
#include <utility>

#include "core/kdCore/realtime_signals.h"
#include "host/contacts_mount.h"
#include "pages/contacts/contacts_outcome.h"
#include "pages/contacts/contacts_refresh.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "vantrel_app/overlay_window/window_overlays.h"

namespace qim_app_shared::host {

namespace pc = pages::contacts;
using ui_common::PageKind;

ContactsFeature::ContactsFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed)
    : m_host(host), m_pushed(pushed) {}

void ContactsFeature::frame_step(FramePhase phase, FrameContext& frame) {
  if (phase == FramePhase::PushedEvents) {
    if (!m_pushed.contact_event_types.empty()) {
      pc::contacts_refresh_for_events(m_handles, std::exchange(m_pushed.contact_event_types, {}));
    }
  } else if (phase == FramePhase::ResultsTaken) {
    take_results(frame.overlays);
  } else if (phase == FramePhase::PageLoads) {
    if (m_host.page() != PageKind::Contacts) return;
    pc::contacts_first_load_step(m_handles);
    reload_failed();
  }
}

void ContactsFeature::take_results(rt::OverlayHandle* overlays) {
  const auto applied = pc::contacts_take_outcome(m_handles);
  if (applied.changed) m_host.changed = true;
  auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays);
  if (applied.notice && window) {
    pages::event_editor::show_message_dialog(window->handle(), applied.notice->title, applied.notice->message);
  }
}

// Lists that failed to load are loaded again once the services answer: the
// first reload after a short pause, each further one after a longer pause,
// and a short pause again as soon as the realtime connection comes back
// (the signal the other pages reload by), however long the last one grew.
void ContactsFeature::reload_failed() {
  const auto t = m_host.now();
  const std::uint64_t epoch = core::kd_core::realtime_epoch();
  if (!pc::contacts_reload_due(m_handles)) {
    m_reload.succeeded();
    m_reload_epoch = epoch;
    return;
  }
  // The services answered again: the pauses start over from the shortest.
  if (std::exchange(m_reload_epoch, epoch) != epoch) m_reload.succeeded();
  if (!m_reload.next_try()) {
    m_reload.failed({}, t);
    return;
  }
  if (!m_reload.may_try(t)) return;
  // The next pause starts now, also when this reload cannot start (another
  // contacts task runs), so a waiting page never asks for every frame.
  m_reload.failed({}, t);
  (void)pc::contacts_reload_start(m_handles);
}

bool ContactsFeature::needs_frame() {
  if (pc::contacts_outcome_pending(m_handles)) return true;
  const auto reload = m_reload.next_try();
  return reload && m_host.now() >= *reload && m_host.page() == PageKind::Contacts;
}

// The page's reload of lists that failed to load, once its pause is over.
std::optional<rt::Instant> ContactsFeature::next_deadline(rt::Instant now) {
  if (m_host.page() != PageKind::Contacts) return std::nullopt;
  if (auto reload = m_reload.next_try()) return std::max(*reload, now);
  return std::nullopt;
}

void ContactsFeature::reset_for_account() { pc::contacts_reset_for_account(m_handles); }

void ContactsFeature::mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle*) {
  add_contacts_mount(inputs, m_page, m_handles, m_host.shell);
}

}  // namespace qim_app_shared::host
