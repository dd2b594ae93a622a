#pragma once
// What this program reads of a Lottie document before handing it to the
// rasteriser: the timing and size numbers, and the features the rasteriser
// would skip silently (expressions, layer effects, image assets that are not
// embedded), each reported with its place in the document.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim::vantrel_lottie {

struct LottieDocumentInfo {
  double frame_rate = 0;  // "fr"
  double in_point = 0;    // "ip"
  double out_point = 0;   // "op"
  double width = 0;       // "w"
  double height = 0;      // "h"
};

struct LottieIssue {
  std::string path;  // "layers[0].ks.r", "assets[2]"
  std::string kind;  // "expression", "layer effect", "image asset not embedded"
};

/// Reads the five numbers; fails on text that is not a JSON object or lacks one of them.
Result<LottieDocumentInfo> lottie_read_document(std::string_view json);

/// Every feature of an already readable document that the rasteriser cannot draw.
std::vector<LottieIssue> lottie_unsupported_features(std::string_view json);

/// "layers[0].ks.r: expression; assets[1]: image asset not embedded".
std::string lottie_issue_report(const std::vector<LottieIssue>& issues);

}  // namespace qim::vantrel_lottie
