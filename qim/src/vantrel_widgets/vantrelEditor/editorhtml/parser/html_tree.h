#pragma once
// The transient parse tree of one document and the forward pass that builds
// it. The pass never fails: what it cannot read is dropped.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser {

struct HtmlNode {
  std::optional<std::size_t> parent;
  /// "#document", "#text", or the tag name lower-cased in ASCII.
  std::string name;
  std::string text;
  std::vector<std::size_t> children;
  std::map<std::string, std::string> attributes;
};

/// Node 0 is the "#document" root; every parent has a lower index than its children.
using HtmlTree = std::vector<HtmlNode>;

struct HtmlTreeParse {
  HtmlTree tree;
  /// The text of every "style" element, each followed by "\n".
  std::string style_text;
};

HtmlTreeParse build_html_tree(std::string_view source);

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser
