/*
 * Wires the start-up services together. The runtime is fetched first because the dispatcher and
 * the realtime service both take that one handle, while the network service and the storage are
 * built without it.
 */
#include "vantrel_app/native/runtime_services.h"

#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/native/file_secure_storage.h"
#include "vantrel_app/native/native_runtime.h"
#include "vantrel_app/native/native_services.h"
#include "vantrel_app/native/network_service.h"
#include "vantrel_app/native/realtime_service.h"

namespace qim::vantrel_app::native {

std::shared_ptr<RuntimeServices> make_runtime_services() {
  auto runtime = native_runtime();
  auto services = std::make_shared<RuntimeServices>();
  services->waker = std::make_shared<UiWaker>();
  services->dispatcher = make_native_services(runtime);
  services->network = make_network_service();
  services->realtime = make_realtime_service(runtime, [] { runtime_request_frame(); });
  services->secure_storage = std::make_shared<FileSecureStorage>();
  // Filled by position; the dispatcher test compares all nine flags, so reordering them fails
  // there.
  services->capabilities = {true, true, true, true, true, true, true, false, false};
  return services;
}

}  // namespace qim::vantrel_app::native
