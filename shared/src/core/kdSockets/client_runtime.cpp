#include "core/kdSockets/client_runtime.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "base/fatal.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

class PoolRuntime final : public ClientRuntime {
 public:
  // Service calls block their worker for the length of one exchange, so even
  // a one-core machine gets a few workers.
  PoolRuntime() : m_pool(std::max(4u, std::thread::hardware_concurrency())) {}
  void spawn(std::function<void()> task) override {
    boost::asio::post(m_pool, std::move(task));
  }

 private:
  boost::asio::thread_pool m_pool;
};

}  // namespace

ClientRuntime& client_runtime() {
  static std::once_flag once;
  // Leaked on purpose: tasks may still run while static destructors do.
  static ClientRuntime* runtime = nullptr;
  std::call_once(once, [] {
    try {
      runtime = new PoolRuntime();
    } catch (const std::exception&) {
      qim::fatal("client async runtime should initialize");
    }
  });
  return *runtime;
}

}  // namespace qim_app_shared::core::kd_sockets
