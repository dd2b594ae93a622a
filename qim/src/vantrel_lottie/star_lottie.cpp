/*
 * Builds one source on the first call from the bytes between two external symbols; later callers
 * share that same object.
 */
#include "vantrel_lottie/lottie_source.h"

extern "C" const char tavik_lottie_star_start[];
extern "C" const char tavik_lottie_star_end[];

namespace qim::vantrel_lottie {

const LottieSource& star_lottie() {
  static const LottieSource source(
      "star", std::string_view(tavik_lottie_star_start, std::size_t(tavik_lottie_star_end - tavik_lottie_star_start)));
  return source;
}

}  // namespace qim::vantrel_lottie
