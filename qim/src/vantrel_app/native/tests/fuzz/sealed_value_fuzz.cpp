// A secure-storage file's sealed value, as opened with the user's storage
// key. A sealed value that opens must give back what was sealed; the
// fuzzer's own bytes cannot forge the tag, so the input is also sealed and
// opened again under a second name, which must refuse it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vantrel_app/native/payload_seal.h"

namespace nat = qim::vantrel_app::native;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nat::StorageKey key;
  for (std::size_t i = 0; i < key.bytes.size(); ++i) key.bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  const std::string_view blob(reinterpret_cast<const char*>(data), size);
  (void)nat::open_payload(key, "dGF2aWtjYWwuc2Vzc2lvbg", blob);
  auto sealed = nat::seal_payload(key, "dGF2aWtjYWwuc2Vzc2lvbg", blob);
  if (!sealed) return 0;
  auto opened = nat::open_payload(key, "dGF2aWtjYWwuc2Vzc2lvbg", *sealed);
  if (!opened || *opened != blob) __builtin_trap();
  if (nat::open_payload(key, "b3RoZXI", *sealed)) __builtin_trap();
  return 0;
}
