#pragma once
// Where the fakes take random numbers and the wall clock from. Tests leave
// the default (a random device and the system clock); a program that must
// rebuild a fake's state by running the same requests again installs a
// source that gives the same numbers and instants each time.

#include <cstdint>
#include <functional>

namespace tavik::testing {

struct FakeEntropySource {
  std::function<std::uint64_t()> random;
  std::function<std::int64_t()> now_ms;  // UTC milliseconds since 1970
};

/// 64 random bits from the installed source.
std::uint64_t fake_random_u64();
/// The installed source's current instant, UTC milliseconds.
std::int64_t fake_now_ms();
/// Installs `source` for every fake of the process; an empty member keeps
/// its default.
void set_fake_entropy_source(FakeEntropySource source);

}  // namespace tavik::testing
