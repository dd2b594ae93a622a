#pragma once
// The one path of every calendar-service operation: builds the envelope with
// the signed-in credentials, posts it, decodes and classifies the reply, ends
// the session when the service rejects it, and raises the calendar change
// counter after calendar-changing operations. Journaled event mutations made
// from an event save take a detour through the mutation journal.
//
// A call blocks its thread for the exchange (at most the configured
// time-out); calls never run on the UI thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/horlane/client_state.h"
#include "core/horlane/text.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/robj.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::horlane {

using kd_sockets::RObj;
using Tables = std::vector<Rows>;

/// What every calendar-service call needs; one per task run or call site.
struct HorlaneClient {
  SessionCredentials credentials;
  /// The UUID text of the event edit being saved; only the event dialogs'
  /// save path sets it, and it selects the journaled path.
  std::optional<std::string> edit_identity;
  std::shared_ptr<const kd_sockets::BackendConfig> config;
};

/// A client for the signed-in session and the process's backend config; no edit identity.
HorlaneClient horlane_client(SessionCredentials credentials);

/// Sends one operation. Journaled mutations with an edit identity go through
/// the journal (and its lock); everything else is one plain request.
qim::Result<RObj> horlane_call(const HorlaneClient& client, std::string_view operation,
                               Texts p3, Rows p4, Tables p5);
/// `horlane_call` for tasks: a journaled mutation that must wait for the
/// journal is suspended, not blocking a thread, until the lock is free.
qim::vantrel_app::native::Future<qim::Result<RObj>> horlane_call_async(HorlaneClient client,
                                                                       std::string operation,
                                                                       Texts p3, Rows p4,
                                                                       Tables p5);
/// One request: no journal, no lock, no retry.
qim::Result<RObj> horlane_call_once(const HorlaneClient& client, std::string_view operation,
                                    Texts p3, Rows p4, Tables p5);

struct JournaledOp {
  bool journaled = false;
  /// Position of the request id in p3.
  std::size_t request_id_position = 0;
};
JournaledOp horlane_is_journaled_op(std::string_view operation);

/// True when a successful call of `operation` raises the calendar change counter.
bool horlane_raises_change_counter(std::string_view operation);

/// The process-wide counter pages compare to decide to reload calendar data;
/// 1 at start.
std::uint64_t calendar_change_counter();
/// Raises the counter (after a calendar-changing call or a realtime calendar event).
void raise_calendar_change_counter();

/// The service's own refusal of a feedback submission. Callers tell it from
/// every other failure with `is_horlane_api_rejection`.
qim::Error horlane_api_rejection(std::string text);
bool is_horlane_api_rejection(const qim::Error& error);

}  // namespace qim_app_shared::core::horlane
