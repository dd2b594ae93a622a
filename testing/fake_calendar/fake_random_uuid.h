#pragma once
// Random (version 4) UUIDs for what the loopback services hand out.

#include <string>

namespace tavik::testing {

/// 36 lower-case characters with hyphens, from the system's random source.
std::string fake_random_uuid();

}  // namespace tavik::testing
