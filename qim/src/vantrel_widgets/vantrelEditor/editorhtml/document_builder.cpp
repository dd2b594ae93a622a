/*
 * Turns HTML source into a styled document: the source is repaired and parsed into a tree and
 * style rules, then blocks are built from the first "body", or from node 0 if there is none.
 * Styles are computed top down, each from its parent's. Inline content collects in a
 * ParagraphBuilder until a block child or the end of the block flushes it into a paragraph. Each
 * flush also appends to the one document text, so blocks must be visited in source order for the
 * offsets to rise.
 */
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/css/compute_style.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parse_html_document.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parser/html_tree.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/reader_limits.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml {

namespace {

using Link = std::optional<std::string>;

// Inline content gathered since the last flush. Run offsets count from the start of this text, not
// of the document text.
struct ParagraphBuilder {
  std::string text;
  std::vector<StyledRun> runs;
  ComputedStyle style;
};

bool is_collapsible_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Keeps runs contiguous, since a new run starts where the text ended. "a" and then " " with equal
// style and link give one run from 0 to 2.
void append_run(ParagraphBuilder& b, std::string_view text, const ComputedStyle& style, const Link& link) {
  if (text.empty()) return;
  const std::size_t start = b.text.size();
  b.text.append(text);
  if (!b.runs.empty() && b.runs.back().style == style && b.runs.back().link == link) {
    b.runs.back().end = b.text.size();
    return;
  }
  b.runs.push_back(StyledRun{link, start, b.text.size(), style});
}

class DocumentBuilder {
 public:
  explicit DocumentBuilder(css::StyleSheet& sheet) : m_sheet(sheet) {}

  /// `list_number` is the item's number in an "ol", 0 for a bulleted item.
  ContainerBlock build_block(std::size_t node, const ComputedStyle& style, std::size_t list_number) {
    const parser::HtmlNode& n = m_sheet.tree[node];
    ParagraphBuilder b{.style = style};
    ContainerBlock block{.style = style};
    if (n.name == "li") {
      // The marker is ordinary paragraph text, so an empty item still yields a paragraph, and an
      // item that opens with a block child gets the marker in a paragraph of its own.
      append_run(b, list_number > 0 ? std::to_string(list_number) + ". " : std::string("\u2022 "), style, std::nullopt);
    }
    // Items are numbered among the "li" children of their own list, counted in this one pass.
    std::size_t items_seen = 0;
    for (std::size_t child : n.children) {
      const bool item = m_sheet.tree[child].name == "li";
      // Counted before the display is known, so a hidden item still takes a number: after a hidden
      // first item the next one shows "2. ".
      items_seen += item ? 1 : 0;
      const ComputedStyle cs = css::compute_style(style, m_sheet, child);
      if (cs.display == CssDisplay::Block) {
        // Text before the block must go out first, or it would land after the block in both the
        // children and the document text.
        flush_paragraph(b, block.children);
        const std::size_t number = item && n.name == "ol" ? items_seen : 0;
        block.children.push_back(DocumentBlock{build_block(child, cs, number)});
      } else if (cs.display == CssDisplay::Inline) {
        append_inline(child, cs, std::nullopt, b);
      }
    }
    flush_paragraph(b, block.children);
    return block;
  }

  // Moves the text out, so call it once, after the outermost build_block has returned.
  std::string take_text() { return std::move(m_text); }

 private:
  void append_inline(std::size_t node, const ComputedStyle& style, const Link& link, ParagraphBuilder& b) {
    const parser::HtmlNode& n = m_sheet.tree[node];
    if (n.name == "br") {
      append_run(b, "\n", style, link);
      return;
    }
    if (n.name == "#text") {
      if (style.preserve_whitespace) {
        append_run(b, n.text, style, link);
        return;
      }
      std::string_view rest = n.text;
      while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && !is_collapsible_space(rest[end])) ++end;
        append_run(b, rest.substr(0, end), style, link);
        // Looks at the text gathered so far, not at this node alone, so spaces also collapse
        // across element borders and vanish at the start of a paragraph or line. "a  b" gives "a",
        // one space, nothing for the second space, then "b".
        if (end < rest.size() && !b.text.empty() && b.text.back() != '\n' && b.text.back() != ' ') {
          append_run(b, " ", style, link);
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
      }
      return;
    }
    Link inner = link;
    if (n.name == "a") {
      // An "a" without "href" keeps the link of the element around it.
      if (const auto href = n.attributes.find("href"); href != n.attributes.end()) inner = href->second;
    }
    for (std::size_t child : n.children) {
      const ComputedStyle cs = css::compute_style(style, m_sheet, child);
      // Block descendants of inline content are read as inline too; only None leaves a subtree
      // out.
      if (cs.display != CssDisplay::None) append_inline(child, cs, inner, b);
    }
  }

  void flush_paragraph(ParagraphBuilder& b, std::vector<DocumentBlock>& children) {
    if (!b.style.preserve_whitespace) {
      while (!b.text.empty() && b.text.back() == ' ') b.text.pop_back();
      while (!b.runs.empty() && b.runs.back().start >= b.text.size()) b.runs.pop_back();
      // The text is trimmed first and the runs are then fitted to it: "ab " with a run from 0 to 3
      // becomes "ab" with a run from 0 to 2.
      if (!b.runs.empty()) b.runs.back().end = std::min(b.runs.back().end, b.text.size());
    }
    if (b.text.empty()) return;
    if (!m_text.empty()) m_text.push_back('\n');
    auto paragraph = std::make_shared<Paragraph>();
    // Taken after the separator and before the append, so it points at the paragraph's first byte.
    // "ab" and "cd" get offsets 0 and 3 in "ab\ncd".
    paragraph->document_offset = m_text.size();
    m_text.append(b.text);
    paragraph->text = std::move(b.text);
    paragraph->runs = std::move(b.runs);
    paragraph->style = b.style;
    children.push_back(DocumentBlock{std::shared_ptr<const Paragraph>(std::move(paragraph))});
    // A moved-from string or vector has no specified content, and the same builder goes on
    // collecting after a block child.
    b.text.clear();
    b.runs.clear();
  }

  css::StyleSheet& m_sheet;
  std::string m_text;
};

// Parsing works on valid UTF-8 without NUL, so document texts never hold either.
std::string repair_source(std::string source) {
  if (utf8::is_valid(source) && source.find('\0') == std::string::npos) return source;
  std::string repaired = utf8::sanitize(source);
  std::string out;
  out.reserve(repaired.size());
  for (char c : repaired) {
    if (c == '\0') {
      out.append("\xEF\xBF\xBD");
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

ParsedDocument parse_html_document(std::string source) {
  ParsedDocument doc;
  doc.source = repair_source(std::move(source));
  const parser::HtmlTreeParse parse = parser::build_html_tree(doc.source);
  const std::vector<css::CssRule> rules = css::parse_css_rules(css::remove_css_comments(parse.style_text));
  css::StyleSheet sheet{parse.tree, rules, {kSelectorTestBudget}};

  std::size_t start = 0;
  for (std::size_t i = 0; i < parse.tree.size(); ++i) {
    if (parse.tree[i].name == "body") {
      start = i;
      break;
    }
  }
  const ComputedStyle root_values;
  ComputedStyle style = root_values;
  if (const auto parent = parse.tree[start].parent) {
    // Only the direct parent of "body" passes its style down; ancestors further up are not
    // computed.
    style = css::compute_style(css::compute_style(root_values, sheet, *parent), sheet, start);
  } else {
    style = css::compute_style(root_values, sheet, start);
  }
  DocumentBuilder builder(sheet);
  doc.root = builder.build_block(start, style, 0);
  doc.text = builder.take_text();
  doc.page_background = style.background.value_or(kOpaqueWhite);
  return doc;
}

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml
