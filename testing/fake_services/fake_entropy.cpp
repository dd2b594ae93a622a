#include "testing/fake_services/fake_entropy.h"

#include <chrono>
#include <mutex>
#include <random>

namespace tavik::testing {
namespace {

std::mutex g_mutex;
FakeEntropySource g_source;

std::uint64_t default_random() {
  static std::mt19937_64 rng{std::random_device{}()};
  return rng();
}

std::int64_t default_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::uint64_t fake_random_u64() {
  std::lock_guard lock(g_mutex);
  return g_source.random ? g_source.random() : default_random();
}

std::int64_t fake_now_ms() {
  std::lock_guard lock(g_mutex);
  return g_source.now_ms ? g_source.now_ms() : default_now_ms();
}

void set_fake_entropy_source(FakeEntropySource source) {
  std::lock_guard lock(g_mutex);
  g_source = std::move(source);
}

}  // namespace tavik::testing
