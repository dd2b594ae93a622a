// Lottie files: the document's header numbers as the source keeps them,
// and for a readable document the list of features the rasteriser cannot
// draw. Rendering is left out: rlottie is not ours to fuzz.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vantrel_lottie/lottie_document.h"
#include "vantrel_lottie/lottie_source.h"

namespace lottie = qim::vantrel_lottie;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  const lottie::LottieSource source("fuzz", json);
  (void)source.metadata();
  if (!lottie::lottie_read_document(json)) return 0;
  (void)lottie::lottie_issue_report(lottie::lottie_unsupported_features(json));
  return 0;
}
