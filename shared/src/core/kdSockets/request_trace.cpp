/*
 * Turns outgoing request bodies into debug log lines with chosen slots masked. A body is decoded
 * into an envelope, masked in a copy and written out again as JSON. The on/off flag is only stored
 * and reported here: trace_request_body does not read it, so its caller decides whether to trace.
 */
#include "core/kdSockets/request_trace.h"

#include <atomic>

#include "base/log.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

constexpr const char* kTraceLog = "qim_app_shared::core::kd_sockets";
constexpr const char* kTraceRedacted = "[redacted]";

// Relaxed order is enough, since the flag publishes no other data.
std::atomic<bool> g_request_tracing{false};

void redact_entries(std::vector<std::string>& list, std::initializer_list<std::size_t> indexes) {
  for (auto i : indexes) {
    // Requests may have fewer entries than expected, so missing positions are skipped.
    if (i < list.size()) list[i] = kTraceRedacted;
  }
}

}  // namespace

void set_request_tracing(bool on) { g_request_tracing.store(on, std::memory_order_relaxed); }

bool request_tracing() { return g_request_tracing.load(std::memory_order_relaxed); }

std::string redacted_request_text(const RObj& request, const std::string& op) {
  RObj r = request;
  // An empty p2 stays empty, so the trace still shows that nothing was sent in it.
  if (!r.p2.empty()) r.p2 = kTraceRedacted;
  if (r.token) r.token = kTraceRedacted;
  // Positions are zero-based and belong to one operation: EAAPI_VerifyAccount hides p3[1] and
  // p3[3].
  if (op == "EAAPI_Login" || op == "EAAPI_CreateAccount") redact_entries(r.p3, {1});
  if (op == "EAAPI_VerifyAccount") redact_entries(r.p3, {1, 3});
  if (op == "EAAPI_LoginWithGoogle" || op == "EAAPI_LoginWithGoogleDesktop") redact_entries(r.p3, {0, 1});
  if (op == "EAAPI_LoginWithGoogleMobile" || op == "EAAPI_RefreshSession" ||
      op == "HOAPI_Auth_ExchangeIdentitySession") {
    redact_entries(r.p3, {0});
  }
  if (op == "EAAPI_RequestAccountDeletion") {
    for (auto& row : r.p4) redact_entries(row, {1});
  }
  // Credential rows (scope, audience, token, ...) and device rows carry
  // secrets or identifiers in their third entry.
  for (auto& row : r.p4) redact_entries(row, {2});
  std::string out;
  r.write_json(out);
  return out;
}

void trace_request_body(const std::string& body) {
  auto request = robj_decode(body);
  if (!request) {
    qim::log::debug(kTraceLog, "request of " + std::to_string(body.size()) + " bytes that is no envelope");
    return;
  }
  qim::log::debug(kTraceLog, request->req + " request " + redacted_request_text(*request, request->req));
}

}  // namespace qim_app_shared::core::kd_sockets
