/*
 * Stores UTF-8 text in a balanced tree: leaves hold pieces of the text, and inner nodes hold the
 * summed bytes, characters and line breaks below them. Lookups walk down by one of these counts,
 * add up the others for the subtrees they skip and finish with a scan of one leaf. Edits recurse
 * to the leaves and refresh the counts on the way back up; inserting can split nodes and add a
 * root level, removing merges thin neighbours and can drop levels. Leaves stay at one depth
 * throughout. Edits take character positions, while slices and chunks take bytes.
 */
#include "vantrel_widgets/vantrelEditor/text_rope/text_rope.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace qim::vantrel_widgets::vantrel_editor {

namespace {

// Leaves between kLeafMin and kLeafMax bytes and nodes between kFanMin and
// kFanMax children keep the tree shallow without making small edits copy much.
constexpr std::size_t kLeafMax = 1024;
// Lower than kLeafMax so that fresh leaves have room to grow: 1025 bytes split into 512 and 513,
// not into a full leaf and a scrap.
constexpr std::size_t kLeafTarget = 768;
constexpr std::size_t kLeafMin = 256;
constexpr std::size_t kFanMax = 16;
constexpr std::size_t kFanMin = 4;

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The counts add up under concatenation, because each character is counted at its lead byte; that
// lets a parent sum its children. lines counts "\n" bytes, so a text without any has 0.
struct Metrics {
  std::size_t bytes = 0;
  std::size_t chars = 0;
  std::size_t lines = 0;
};

Metrics measure(std::string_view s) {
  Metrics m{s.size(), 0, 0};
  for (char c : s) {
    m.chars += is_continuation(c) ? 0 : 1;
    m.lines += c == '\n' ? 1 : 0;
  }
  return m;
}

}  // namespace

// A leaf uses only text, an inner node only kids. m must match them, so a change of either has to
// be followed by refresh().
struct RopeNode {
  bool leaf = true;
  Metrics m;
  std::string text;
  std::vector<std::unique_ptr<RopeNode>> kids;

  void refresh() {
    if (leaf) {
      m = measure(text);
      return;
    }
    // Sums the children's stored counts without descending, so children have to be refreshed
    // before their parent.
    m = {};
    for (const auto& k : kids) {
      m.bytes += k->m.bytes;
      m.chars += k->m.chars;
      m.lines += k->m.lines;
    }
  }
};

namespace {

using NodeList = std::vector<std::unique_ptr<RopeNode>>;

std::unique_ptr<RopeNode> make_leaf(std::string text) {
  auto n = std::make_unique<RopeNode>();
  n->text = std::move(text);
  n->refresh();
  return n;
}

// Moves a cut back to the start of the character it falls in (at most three
// bytes, so malformed runs of continuation bytes still get cut).
std::size_t char_boundary_at_or_before(std::string_view s, std::size_t cut) {
  std::size_t b = cut;
  while (b > 0 && b < s.size() && is_continuation(s[b]) && cut - b < 3) --b;
  // If three steps back still meet a continuation byte, the run is malformed and the original cut
  // is used. In a four-byte emoji, a cut before its last byte moves back three bytes to the lead.
  return b < s.size() && is_continuation(s[b]) ? cut : b;
}

// The result has at least one leaf, an empty one for empty text; callers take front() without a
// check.
NodeList split_into_leaves(std::string_view s) {
  NodeList out;
  if (s.size() <= kLeafMax) {
    out.push_back(make_leaf(std::string(s)));
    return out;
  }
  const std::size_t pieces = (s.size() + kLeafTarget - 1) / kLeafTarget;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= pieces; ++i) {
    // Each end is computed from the whole size, so rounding does not pile up and the last piece
    // reaches the end of the text.
    std::size_t end = i == pieces ? s.size() : s.size() * i / pieces;
    // Moving a cut back must not take it before the previous one; a piece left empty by this is
    // skipped.
    end = std::max(char_boundary_at_or_before(s, end), start);
    if (end > start) out.push_back(make_leaf(std::string(s.substr(start, end - start))));
    start = end;
  }
  return out;
}

// Groups nodes of one level under new parents of at most kFanMax children each,
// spread evenly so no parent is left underfull.
NodeList group(NodeList nodes) {
  NodeList out;
  // Rounds up: 17 nodes give two parents with 8 and 9 children, where filling the first would
  // leave the second with one, below kFanMin.
  const std::size_t groups = (nodes.size() + kFanMax - 1) / kFanMax;
  std::size_t start = 0;
  for (std::size_t g = 1; g <= groups; ++g) {
    const std::size_t end = nodes.size() * g / groups;
    auto parent = std::make_unique<RopeNode>();
    parent->leaf = false;
    for (std::size_t i = start; i < end; ++i) parent->kids.push_back(std::move(nodes[i]));
    parent->refresh();
    out.push_back(std::move(parent));
    start = end;
  }
  return out;
}

// An index equal to the character count gives s.size(), the position for appending and for the end
// of a range.
std::size_t leaf_char_to_byte(std::string_view s, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t b = 0; b < s.size(); ++b) {
    if (is_continuation(s[b])) continue;
    if (seen == index) return b;
    ++seen;
  }
  return s.size();
}

// Returns the nodes that must follow `n` in its parent when it overflowed.
NodeList insert_into(RopeNode& n, std::size_t index, std::string_view text) {
  NodeList extra;
  if (n.leaf) {
    n.text.insert(leaf_char_to_byte(n.text, index), text);
    if (n.text.size() > kLeafMax) {
      extra = split_into_leaves(n.text);
      // The first piece goes back into n, which the parent already points to; only the later
      // pieces are handed up.
      n.text = std::move(extra.front()->text);
      extra.erase(extra.begin());
    }
    n.refresh();
    return extra;
  }
  std::size_t i = 0;
  std::size_t acc = 0;
  for (; i + 1 < n.kids.size(); ++i) {
    // A position on a border goes to the left child: with children of 5 and 7 characters, index 5
    // appends to the first and index 6 becomes 1 in the second. The last child is taken without a
    // test.
    if (index <= acc + n.kids[i]->m.chars) break;
    acc += n.kids[i]->m.chars;
  }
  // The new siblings go directly behind the child they were split from, which keeps the text in
  // order.
  NodeList more = insert_into(*n.kids[i], index - acc, text);
  n.kids.insert(n.kids.begin() + static_cast<std::ptrdiff_t>(i + 1), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
  if (n.kids.size() > kFanMax) {
    // One long insert can add many children at once, so group may return more than two parents;
    // the first one's children stay in n.
    extra = group(std::move(n.kids));
    n.kids = std::move(extra.front()->kids);
    extra.erase(extra.begin());
  }
  n.refresh();
  return extra;
}

bool underfull(const RopeNode& n) { return n.leaf ? n.text.size() < kLeafMin : n.kids.size() < kFanMin; }

// Merges kids[i] and kids[i + 1] (same level) and splits the result again when it is too big.
void merge_pair(RopeNode& parent, std::size_t i) {
  // These references die with the erase below, so the replacement must be complete before it.
  RopeNode& a = *parent.kids[i];
  RopeNode& b = *parent.kids[i + 1];
  NodeList replacement;
  if (a.leaf) {
    replacement = split_into_leaves(a.text + b.text);
  } else {
    NodeList all = std::move(a.kids);
    for (auto& k : b.kids) all.push_back(std::move(k));
    if (all.size() <= kFanMax) {
      auto node = std::make_unique<RopeNode>();
      node->leaf = false;
      node->kids = std::move(all);
      node->refresh();
      replacement.push_back(std::move(node));
    } else {
      replacement = group(std::move(all));
    }
  }
  auto at = parent.kids.begin() + static_cast<std::ptrdiff_t>(i);
  at = parent.kids.erase(at, at + 2);
  parent.kids.insert(at, std::make_move_iterator(replacement.begin()), std::make_move_iterator(replacement.end()));
}

// Works on character positions local to n. With three children of 5 characters, removing 3 to 12
// trims the first by 3 to 5, erases the second and trims the third by 0 to 2.
void remove_from(RopeNode& n, std::size_t start, std::size_t end) {
  if (n.leaf) {
    const std::size_t b0 = leaf_char_to_byte(n.text, start);
    const std::size_t b1 = leaf_char_to_byte(n.text, end);
    n.text.erase(b0, b1 - b0);
    n.refresh();
    return;
  }
  std::size_t acc = 0;
  for (std::size_t i = 0; i < n.kids.size();) {
    // Read before the recursion changes it; acc has to keep counting in positions from before the
    // removal, erased children included.
    const std::size_t c = n.kids[i]->m.chars;
    const std::size_t lo = std::max(start, acc);
    const std::size_t hi = std::min(end, acc + c);
    // A fully covered child is dropped without descending. The c > 0 test keeps children that hold
    // no counted characters, whose empty range would also match.
    if (lo == acc && hi == acc + c && c > 0) {
      n.kids.erase(n.kids.begin() + static_cast<std::ptrdiff_t>(i));
      acc += c;
      continue;
    }
    if (lo < hi) remove_from(*n.kids[i], lo - acc, hi - acc);
    acc += c;
    ++i;
  }
  // Runs after the trimming, since merging earlier would shift the children that acc refers to. An
  // only child has no neighbour to merge with and stays thin.
  for (std::size_t i = 0; i < n.kids.size() && n.kids.size() > 1;) {
    if (!underfull(*n.kids[i])) {
      ++i;
      continue;
    }
    // The last child has no right neighbour and merges with its left one.
    const std::size_t left = i + 1 < n.kids.size() ? i : i - 1;
    const std::size_t before = n.kids.size();
    merge_pair(n, left);
    // A merge that split again into two healthy nodes makes no progress here.
    if (n.kids.size() == before) ++i;
  }
  n.refresh();
}

// Takes a byte range local to n and visits leaf pieces in text order. The views point into the
// leaves, so they hold only until the rope changes.
void collect(const RopeNode& n, std::size_t start, std::size_t end,
             const std::function<void(std::string_view)>& visit) {
  if (n.leaf) {
    if (start < end) visit(std::string_view(n.text).substr(start, end - start));
    return;
  }
  std::size_t acc = 0;
  for (const auto& k : n.kids) {
    const std::size_t lo = std::max(start, acc);
    const std::size_t hi = std::min(end, acc + k->m.bytes);
    if (lo < hi) collect(*k, lo - acc, hi - acc, visit);
    acc += k->m.bytes;
    if (acc >= end) break;
  }
}

}  // namespace

TextRope::TextRope() : m_root(make_leaf({})) {}

TextRope::TextRope(std::string_view text) {
  // Builds the tree from the bottom up, one level of parents at a time, until a single root is
  // left.
  NodeList level = split_into_leaves(text);
  while (level.size() > 1) level = group(std::move(level));
  m_root = std::move(level.front());
}

TextRope::~TextRope() = default;
// Moving leaves the source without a root, so it may only be assigned to or destroyed afterwards.
TextRope::TextRope(TextRope&&) noexcept = default;
TextRope& TextRope::operator=(TextRope&&) noexcept = default;

std::size_t TextRope::byte_len() const { return m_root->m.bytes; }
std::size_t TextRope::char_count() const { return m_root->m.chars; }
std::size_t TextRope::line_break_count() const { return m_root->m.lines; }

namespace {

// The leaf holding position `pos` counted in `key`, with the counts of everything before it.
struct Descent {
  const RopeNode* leaf;
  Metrics before;
  std::size_t local;
};

Descent descend(const RopeNode* n, std::size_t pos, std::size_t Metrics::*key) {
  Metrics before;
  while (!n->leaf) {
    std::size_t i = 0;
    // A position on a border goes to the right child, unlike in insert_into: with children of 5
    // and 7, position 5 becomes 0 in the second. The last child takes what remains, so the total
    // count lands at the end of the last leaf.
    for (; i + 1 < n->kids.size() && pos >= n->kids[i]->m.*key; ++i) {
      pos -= n->kids[i]->m.*key;
      before.bytes += n->kids[i]->m.bytes;
      before.chars += n->kids[i]->m.chars;
      before.lines += n->kids[i]->m.lines;
    }
    n = n->kids[i].get();
  }
  return {n, before, pos};
}

}  // namespace

std::size_t TextRope::byte_to_char(std::size_t byte) const {
  auto [leaf, before, local] = descend(m_root.get(), std::min(byte, byte_len()), &Metrics::bytes);
  while (local > 0 && local < leaf->text.size() && is_continuation(leaf->text[local])) --local;
  // Without the step back, byte 2 of "aé", inside the é, would count its lead byte and give 2
  // instead of 1.
  return before.chars + measure(std::string_view(leaf->text).substr(0, local)).chars;
}

std::size_t TextRope::char_to_byte(std::size_t index) const {
  const auto [leaf, before, local] = descend(m_root.get(), std::min(index, char_count()), &Metrics::chars);
  return before.bytes + leaf_char_to_byte(leaf->text, local);
}

std::size_t TextRope::byte_to_line(std::size_t byte) const {
  const auto [leaf, before, local] = descend(m_root.get(), std::min(byte, byte_len()), &Metrics::bytes);
  return before.lines + measure(std::string_view(leaf->text).substr(0, local)).lines;
}

std::size_t TextRope::line_to_byte(std::size_t line) const {
  if (line == 0) return 0;
  if (line > line_break_count()) return byte_len();
  // Find the line-th "\n"; the line starts just after it.
  const RopeNode* n = m_root.get();
  std::size_t bytes = 0;
  while (!n->leaf) {
    std::size_t i = 0;
    for (; i + 1 < n->kids.size() && line > n->kids[i]->m.lines; ++i) {
      line -= n->kids[i]->m.lines;
      bytes += n->kids[i]->m.bytes;
    }
    n = n->kids[i].get();
  }
  for (std::size_t b = 0; b < n->text.size(); ++b) {
    if (n->text[b] == '\n' && --line == 0) return bytes + b + 1;
  }
  assert(false && "line counts of the nodes disagree with their text");
  return byte_len();
}

void TextRope::insert(std::size_t index, std::string_view text) {
  assert(index <= char_count() && "insert position past the end of the text");
  if (text.empty()) return;
  // Where asserts are compiled out, a position past the end is cut to the end and the text is
  // appended.
  NodeList extra = insert_into(*m_root, std::min(index, char_count()), text);
  if (extra.empty()) return;
  // The old root becomes the first of its new siblings, and grouping adds levels until one root is
  // left.
  extra.insert(extra.begin(), std::move(m_root));
  while (extra.size() > 1) extra = group(std::move(extra));
  m_root = std::move(extra.front());
}

// An empty range within the text counts as success; a reversed one or one past the end returns
// false before anything changes.
bool TextRope::remove(std::size_t start, std::size_t end) {
  if (start > end || end > char_count()) return false;
  if (start == end) return true;
  remove_from(*m_root, start, end);
  while (!m_root->leaf && m_root->kids.size() == 1) m_root = std::move(m_root->kids.front());
  // Removing the whole text can leave an inner root without children; lookups need at least one,
  // so an empty leaf takes its place.
  if (!m_root->leaf && m_root->kids.empty()) m_root = make_leaf({});
  return true;
}

void TextRope::for_each_chunk(std::size_t start, std::size_t end,
                              const std::function<void(std::string_view)>& visit) const {
  end = std::min(end, byte_len());
  if (start >= end) return;
  collect(*m_root, start, end, visit);
}

std::string TextRope::slice(std::size_t start, std::size_t end) const {
  std::string out;
  end = std::min(end, byte_len());
  // The test keeps end - start from wrapping to a huge unsigned size when the range is reversed.
  if (start < end) out.reserve(end - start);
  for_each_chunk(start, end, [&](std::string_view c) { out.append(c); });
  return out;
}

std::string TextRope::to_string() const { return slice(0, byte_len()); }

}  // namespace qim::vantrel_widgets::vantrel_editor
