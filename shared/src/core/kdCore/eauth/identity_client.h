#pragma once
// Sending operations to the identity service. Unlike the routed services it
// has one address and one path; the operation travels only in the envelope.
// Blocking: run on a worker thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_core::eauth {

/// The identity service's address with a 30-second time-out, built afresh.
kd_sockets::BackendConfig identity_backend_config();

/// Sends one identity operation (req is set to `operation`; device-row
/// operations get this device's row with the client version). Returns the
/// decoded reply whatever its p1; its req always equals `operation`.
qim::Result<kd_sockets::RObj> identity_call(kd_sockets::RObj request, const std::string& operation,
                                            const kd_sockets::BackendConfig& config);

/// True for the operations that carry the device row in p4[0].
bool is_device_row_operation(std::string_view operation);

/// The user's sentence for a reply that is not "Success".
std::string identity_failure_error(const kd_sockets::RObj& reply, std::string_view fallback);
/// The same reply as an error that also carries its six-digit response code
/// ("Fail" with a code other than an update's), so that a page can tell the
/// code in the language the user reads when the failure is shown. A demand
/// for a newer app is of kd_sockets::kUpdateRequiredKind and the service's
/// message that it takes no more accounts of kd_core::kAccountLimitKind: this is the
/// one place their words are read. A refusal with neither code nor words is
/// of kd_core::kNoReasonGivenKind, with `fallback` as its words.
qim::Error identity_failure(const kd_sockets::RObj& reply, std::string_view fallback);

/// Columns of a credential row; a usable row has at least five.
namespace credential_column {
inline constexpr std::size_t scope = 0;
inline constexpr std::size_t audience = 1;  // the scope again
inline constexpr std::size_t token = 2;
inline constexpr std::size_t lifetime = 3;  // seconds
}  // namespace credential_column

/// The credential for `scope` from a reply's credential rows.
qim::Result<std::string> find_service_credential(const kd_sockets::TextTable& rows,
                                                 std::string_view scope);

/// Records when a new sign-in may be sent after a refusal for too many
/// attempts. Waits longer than an hour are clamped to one hour.
void note_sign_in_backoff(const std::optional<std::string>& retry_after);
/// Earliest Unix second for the next sign-in (0 until the first refusal).
std::uint64_t sign_in_not_before();
/// "Please wait {n} seconds before trying to sign in again." while the
/// back-off lasts at `now_unix`, nothing afterwards.
std::optional<std::string> sign_in_backoff_text(std::uint64_t now_unix);

/// Parses an RFC 2822 date-time ("Wed, 21 Oct 2015 07:28:00 GMT") into Unix seconds.
std::optional<std::int64_t> parse_rfc2822(std::string_view text);

}  // namespace qim_app_shared::core::kd_core::eauth
