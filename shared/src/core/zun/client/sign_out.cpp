#include "core/zun/client/sign_out.h"

#include "base/log.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/replies.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/uuid.h"
#include "core/zun/client/zun_client.h"

namespace qim_app_shared::core::zun::client {
namespace {

namespace ks = kd_sockets;
constexpr const char* kLog = "qim_app_shared::core::zun::client";

void sign_out_here(std::uint64_t sign_in_generation) {
  auto guard = kd_core::client_state_lock();
  if (guard->sign_in_generation == sign_in_generation) {
    kd_core::client_sign_out_local(guard.session());
  }
}

}  // namespace

void sign_out_task(kd_core::SessionSnapshot snapshot, std::shared_ptr<SignOutSlot> slot,
                   std::uint64_t slot_generation) {
  const auto sign_in_generation = snapshot.sign_in_generation;
  if (auto key = zun_session_credentials()) {
    // Signing out goes on whether or not the device could be unregistered from pushes.
    qim::ignore_result(zun_call("ZUNAPI_UnregisterPush", {}, *key));
  }
  ks::RObj request;
  request.p3 = {ks::uuid_v7()};
  auto reply = ks::kd_request_detailed(snapshot, std::move(request), "HOAPI_Auth_SignOut");
  // The user asked to leave this device: its session ends whatever the
  // service answers. Keeping credentials because the service refused or
  // could not be reached would leave them on a device the user meant to
  // leave; the note says the service's session may outlive ours.
  std::string note;
  if (!reply) {
    note = reply.error().no_reply ? kServerUnreachableNote : kServerDidNotConfirmNote;
    qim::log::warn(kLog, "sign-out not confirmed: " + reply.error().error.message);
  } else if (reply->req != "HOAPI_Auth_SignOut" || reply->p1 != "Success") {
    note = kServerDidNotConfirmNote;
    qim::log::warn(kLog, "HOAPI_Auth_SignOut failed: " + ks::robj_failure_text(*reply, "Sign out failed."));
  }
  sign_out_here(sign_in_generation);
  slot->finish(slot_generation, SignOutDone{std::move(note)});
}

}  // namespace qim_app_shared::core::zun::client
