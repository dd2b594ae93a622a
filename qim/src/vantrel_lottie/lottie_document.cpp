/*
 * Parses Lottie JSON and draws from the tree either the five timing and size numbers or a list of
 * features to refuse. Each read parses the text anew and keeps nothing between calls. The feature
 * search visits layers inside assets first and then the root layers, extending a path string on
 * the way down so that each issue names its place.
 */
#include "vantrel_lottie/lottie_document.h"

#include <nlohmann/json.hpp>

namespace qim::vantrel_lottie {
namespace {

using nlohmann::json;

std::optional<json> parse(std::string_view text) {
  // The last argument turns exceptions off: malformed text yields a discarded value, which the
  // next line turns into nullopt.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

// An animatable property carries an expression as a string under "x"; shape
// paths and every nested group use the same form, so one walk finds them all.
void find_expressions(const json& node, const std::string& path, std::vector<LottieIssue>& out) {
  if (node.is_object()) {
    // The path names the object that holds the expression, so the report reads layers[0].ks.r
    // without a trailing .x. An "x" that is a number or an array is no expression.
    if (auto x = node.find("x"); x != node.end() && x->is_string()) out.push_back({path, "expression"});
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key() == "x") continue;
      find_expressions(*it, path + "." + it.key(), out);
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) find_expressions(node[i], path + "[" + std::to_string(i) + "]", out);
  }
}

void check_layers(const json& layers, const std::string& path, std::vector<LottieIssue>& out) {
  if (!layers.is_array()) return;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const json& layer = layers[i];
    const std::string here = path + "[" + std::to_string(i) + "]";
    // Skipped entries still use up their index, so reported paths match positions in the document.
    if (!layer.is_object()) continue;
    if (auto ef = layer.find("ef"); ef != layer.end() && ef->is_array() && !ef->empty())
      out.push_back({here + ".ef", "layer effect"});
    // The walk covers the whole layer, effects included, so an expression inside an effect is
    // listed in addition to the effect itself.
    find_expressions(layer, here, out);
  }
}

// Both signs are required: "e" equal to 1 and a base64 data URL in "p". A plain file name in "p"
// fails even when "e" is 1.
bool embedded_image(const json& asset) {
  const auto e = asset.find("e");
  const auto p = asset.find("p");
  if (e == asset.end() || !e->is_number() || e->get<double>() != 1) return false;
  if (p == asset.end() || !p->is_string()) return false;
  const std::string& url = p->get_ref<const std::string&>();
  return url.rfind("data:", 0) == 0 && url.find(";base64,") != std::string::npos;
}

}  // namespace

Result<LottieDocumentInfo> lottie_read_document(std::string_view text) {
  const auto doc = parse(text);
  if (!doc) return fail("the document is not a JSON object");
  LottieDocumentInfo info;
  // Keys are tried in this order and the first one missing is named in the error. Values are
  // stored unchecked, zero and negative included, so limits are up to the caller.
  const std::pair<const char*, double*> fields[] = {{"fr", &info.frame_rate}, {"ip", &info.in_point},
                                                    {"op", &info.out_point}, {"w", &info.width},
                                                    {"h", &info.height}};
  for (const auto& [key, target] : fields) {
    const auto it = doc->find(key);
    if (it == doc->end() || !it->is_number()) return fail(std::string("missing number \"") + key + "\"");
    *target = it->get<double>();
  }
  return info;
}

std::vector<LottieIssue> lottie_unsupported_features(std::string_view text) {
  std::vector<LottieIssue> issues;
  const auto doc = parse(text);
  // Unreadable text gives the same empty list as a document without issues, so
  // lottie_read_document has to settle readability first.
  if (!doc) return issues;
  if (auto assets = doc->find("assets"); assets != doc->end() && assets->is_array()) {
    for (std::size_t i = 0; i < assets->size(); ++i) {
      const json& asset = (*assets)[i];
      const std::string here = "assets[" + std::to_string(i) + "]";
      if (!asset.is_object()) continue;
      // An asset with "layers" is a nested composition and is searched like the root; otherwise
      // "p" marks it as an image. Assets with neither are passed over.
      if (auto layers = asset.find("layers"); layers != asset.end()) {
        check_layers(*layers, here + ".layers", issues);
      } else if (asset.contains("p") && !embedded_image(asset)) {
        issues.push_back({here, "image asset not embedded"});
      }
    }
  }
  if (auto layers = doc->find("layers"); layers != doc->end()) check_layers(*layers, "layers", issues);
  return issues;
}

std::string lottie_issue_report(const std::vector<LottieIssue>& issues) {
  std::string out;
  for (const LottieIssue& issue : issues) {
    if (!out.empty()) out += "; ";
    out += issue.path + ": " + issue.kind;
  }
  return out;
}

}  // namespace qim::vantrel_lottie
