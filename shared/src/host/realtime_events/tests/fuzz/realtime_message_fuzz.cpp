// Realtime messages: a pushed frame read as an event, then its payload
// through every reader the host applies to it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdCore/realtime/realtime_event.h"
#include "core/kdSockets/robj.h"
#include "host/realtime_events/realtime_payloads.h"
#include "host/realtime_events/seen_key_set.h"

namespace kd = qim_app_shared::core::kd_core;
namespace rt = qim_app_shared::host::realtime_events;

// Feeds raw bytes through the decoders in the order a real frame takes and stops early where one
// rejects the input. The readers' results are discarded, since a run looks only for crashes and
// sanitizer reports.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto frame = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!frame) return 0;
  auto event = kd::decode_realtime_event(*frame);
  if (!event) return 0;
  (void)kd::event_actor(event->payload, event->actor_user_id);
  (void)kd::handshake_session_key(event->payload);
  (void)rt::sync_change_keys(event->payload);
  // A new set for each input keeps runs independent, so an input that fails does so again on its
  // own.
  rt::SeenKeySet seen;
  (void)rt::realtime_event_is_new(seen, *event);
  (void)rt::is_own_change_event(*event, "device");
  (void)rt::decode_reminder_due(event->payload);
  (void)rt::due_reminder_key(event->payload, "user");
  (void)rt::contact_event_type(event->payload);
  return 0;
}
