/*
 * Reads HTML in one forward pass into a flat vector of nodes that refer to each other by index. A
 * stack of open elements gives each new node its parent: start tags push, end tags cut the stack
 * back. Text and attribute values are decoded as they are stored, while the content of "style" is
 * gathered apart, undecoded. The pass stops at the node limit or at a comment, tag, "style" or
 * "script" that has no end, and returns what it has built.
 */
#include <algorithm>
#include <array>

#include "base/ascii_case.h"
#include "base/unicode_space.h"
#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parser/character_references.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parser/html_tree.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/reader_limits.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/white_space.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser {

namespace {

constexpr std::string_view kTagNameEnd = "\t\n\f\r /";
constexpr std::string_view kAttributeNameEnd = "\t\n\f\r =";
constexpr std::array<std::string_view, 7> kVoidElements = {"br", "hr", "img", "wbr", "meta", "link", "input"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Finds `marker` (lower case) in `text` ignoring ASCII case, without copying the text.
std::size_t find_ignoring_case(std::string_view text, std::string_view marker) {
  std::size_t pos = 0;
  // The first character is searched exactly, which is enough because the marker passed here starts
  // with "</". The marker must not be empty.
  while ((pos = text.find(marker.front(), pos)) != std::string_view::npos) {
    if (text.size() - pos < marker.size()) return std::string_view::npos;
    bool same = true;
    for (std::size_t i = 1; i < marker.size() && same; ++i) same = lower(text[pos + i]) == marker[i];
    if (same) return pos;
    ++pos;
  }
  return pos;
}

// The ">" that ends a tag starting at text[0] == '<', skipping quoted stretches.
std::size_t find_tag_end(std::string_view text) {
  char quote = 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    // In title="x>y" the ">" is passed over, and a quote of the other kind inside is plain text. A
    // quote that never closes gives npos, which ends the whole pass.
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

std::map<std::string, std::string> read_attributes(std::string_view s) {
  std::map<std::string, std::string> attributes;
  s = trim_start_space(trim_end_space(s));
  while (!s.empty() && s != "/") {
    const std::size_t name_end = std::min(s.find_first_of(kAttributeNameEnd), s.size());
    // The rest starts with "=", so there is no name to read; stopping here also keeps the loop
    // from spinning. "a=1 =2 b=3" yields only "a".
    if (name_end == 0) break;
    std::string name = ascii_lower(s.substr(0, name_end));
    s = trim_start_space(s.substr(name_end));
    std::string_view value;
    if (!s.empty() && s.front() == '=') {
      s = trim_start_space(s.substr(1));
      if (!s.empty() && (s.front() == '"' || s.front() == '\'')) {
        const std::size_t close = s.find(s.front(), 1);
        value = s.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        s = close == std::string_view::npos ? std::string_view{} : s.substr(close + 1);
      } else {
        std::size_t len = 0;
        const std::size_t at = find_space(s, len);
        value = s.substr(0, at);
        s = at == std::string_view::npos ? std::string_view{} : s.substr(at + len);
      }
    }
    // At the limit new names are dropped, but a known name is still overwritten, so the last
    // duplicate wins. Decoding comes after the split, so a quote written as a reference cannot end
    // its value.
    if (attributes.size() < kMaxAttributes || attributes.contains(name)) {
      attributes[std::move(name)] = decode_character_references(value);
    }
    s = trim_start_space(s);
  }
  return attributes;
}

class TreeBuilder {
 public:
  HtmlTreeParse run(std::string_view input) {
    m_out.tree.push_back(HtmlNode{.name = "#document"});
    // The root stays at the bottom of the stack, so back() is valid throughout the pass.
    m_stack.push_back(0);
    while (!input.empty() && m_out.tree.size() < kMaxNodes) {
      if (input.size() > 3 && input.starts_with("<!--")) {
        // The search starts at the opening mark itself, so "<!-->" is a complete comment.
        const std::size_t end = input.find("-->");
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 3);
        continue;
      }
      if (input.front() != '<') {
        const std::size_t end = std::min(input.find('<'), input.size());
        add_node("#text", decode_character_references(input.substr(0, end)), {});
        input.remove_prefix(end);
        continue;
      }
      const std::size_t gt = find_tag_end(input);
      if (gt == std::string_view::npos) break;
      const std::string_view content = input.substr(1, gt - 1);
      // Input moves past the tag before its content is judged, so each "continue" below still
      // makes progress.
      input.remove_prefix(gt + 1);
      if (!content.empty() && (content.front() == '!' || content.front() == '?')) continue;
      if (!content.empty() && content.front() == '/') {
        close_element(trim_unicode_space(content.substr(1)));
        continue;
      }
      const std::size_t name_end = std::min(content.find_first_of(kTagNameEnd), content.size());
      if (name_end == 0) continue;
      const std::string name = ascii_lower(content.substr(0, name_end));
      auto attributes = read_attributes(content.substr(name_end));
      if (name == "style" || name == "script") {
        const std::size_t close = find_ignoring_case(input, "</" + name);
        if (close == std::string_view::npos) break;
        // An element that would pass the limit is left out whole, and a later, shorter one may
        // still fit.
        if (name == "style" && m_out.style_text.size() + close + 1 <= kMaxStyleTextBytes) {
          m_out.style_text.append(input.substr(0, close));
          m_out.style_text.push_back('\n');
        }
        // The end tag stays in the input and is read on the next turn. It closes nothing, since
        // "style" and "script" are never pushed.
        input.remove_prefix(close);
        continue;
      }
      // An open "p" or "li" ends where the next one starts, which makes them siblings. Only the
      // innermost open element is checked, so an "li" in a list nested inside another "li" stays
      // nested.
      if ((name == "p" || name == "li") && m_out.tree[m_stack.back()].name == name) m_stack.pop_back();
      const std::size_t node = add_node(name, {}, std::move(attributes));
      const bool self_closing = trim_end_space(content).ends_with('/');
      const bool is_void = std::find(kVoidElements.begin(), kVoidElements.end(), name) != kVoidElements.end();
      // An element that is not pushed gets no children: what follows becomes its sibling. At the
      // depth limit, which counts the root, the node is still in the tree.
      if (!self_closing && !is_void && m_stack.size() < kMaxOpenElements) m_stack.push_back(node);
    }
    return std::move(m_out);
  }

 private:
  std::size_t add_node(std::string name, std::string text, std::map<std::string, std::string> attributes) {
    const std::size_t parent = m_stack.back();
    const std::size_t index = m_out.tree.size();
    // The vector may reallocate here, so the parent is looked up again by index afterwards and no
    // reference to a node is kept.
    m_out.tree.push_back(HtmlNode{parent, std::move(name), std::move(text), {}, std::move(attributes)});
    m_out.tree[parent].children.push_back(index);
    return index;
  }

  void close_element(std::string_view name) {
    for (std::size_t i = m_stack.size(); i-- > 0;) {
      if (ascii_iequals(m_out.tree[m_stack[i]].name, name)) {
        // Drops the matched element and all opened inside it: with root, "div", "b" open, closing
        // "div" leaves the root. The minimum of 1 keeps the root even if an end tag names
        // "#document".
        m_stack.resize(std::max<std::size_t>(i, 1));
        return;
      }
    }
  }

  HtmlTreeParse m_out;
  std::vector<std::size_t> m_stack;
};

}  // namespace

HtmlTreeParse build_html_tree(std::string_view source) {
  return TreeBuilder{}.run(source.substr(0, utf8::floor_char_boundary(source, kMaxSourceBytes)));
}

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser
