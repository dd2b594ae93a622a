/*
 * Keeps a height for each document line of soft-wrapped text and replaces one-row estimates by
 * measured heights a slice at a time. ensure_soft_wrap_cache drives this: it rebuilds the cache
 * when the text revision differs, drops measurements when the type settings change, waits while
 * the width is settling or a deadline is ahead, and otherwise measures one batch. Measuring goes
 * from the cleaned, highlighted text through the engine into the block, and update_chunk_heights
 * then carries new heights into the chunk tops that block_top and block_at search. Progress lives
 * in the editor's layout_pass and layout_deadline, not in the cache.
 */
#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/fatal.h"
#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/line_runs.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

using std::chrono::milliseconds;

constexpr std::size_t kSliceBlocks = 24;
constexpr std::size_t kLargeLineBreaks = 120;
constexpr std::size_t kLargeBytes = 8192;
constexpr milliseconds kSettle{120};
constexpr milliseconds kLargeFirstSliceDelay{40};
constexpr milliseconds kSliceInterval{16};

// max() that ignores a NaN operand.
float max_nan(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

bool same_sizes(const LayoutPass& p, float w, float f, float l, std::uint8_t mono, std::uint8_t words) {
  return p.width == w && p.font_size == f && p.line_height == l && p.monospace == mono && p.wrap_words == words;
}

// The sizes are stored with the pass so that a later call can tell, through same_sizes, whether
// the pass still fits the view or must start again.
void start_pass(VantrelEditor& editor, const SoftWrapCache& cache, float w, float f, float l) {
  editor.layout_pass = LayoutPass{w, f, l, editor.monospace, editor.wrap_words, LayoutPass::kRunning, 0, 0};
  restart_layout_pass(editor, cache);
}

void write_key(VantrelEditor& editor, SoftWrapCache& cache, float w, float f, float l, bool settling, bool pending) {
  cache.key = SoftWrapKey{w, f, l, editor.monospace, editor.wrap_words, static_cast<std::uint8_t>(settling),
                          static_cast<std::uint8_t>(pending)};
}

// There is one more block than line breaks, so an empty text still has one block. With 300 blocks
// the chunks are [0, 128), [128, 256) and [256, 300).
SoftWrapCache fresh_cache(const VantrelEditor& editor, float estimate) {
  SoftWrapCache cache;
  const std::size_t n = editor.rope.line_break_count() + 1;
  cache.blocks.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    cache.blocks[i].line = i;
    cache.blocks[i].height = estimate;
    // NaN compares false with every width, so the fits-on-one-row shortcut in
    // measure_soft_wrap_block cannot be taken before a real measurement.
    cache.blocks[i].natural_width = std::nanf("");
  }
  float top = 0;
  for (std::size_t first = 0; first < n; first += SoftWrapChunk::kBlocks) {
    const std::size_t end = std::min<std::size_t>(first + SoftWrapChunk::kBlocks, n);
    const float h = estimate * static_cast<float>(end - first);
    cache.chunks.push_back(SoftWrapChunk{first, end, top, h});
    top += h;
  }
  cache.total_height = max_nan(top, estimate);
  cache.revision = editor.text_revision;
  return cache;
}

}  // namespace

float layout_quantum() {
  static const float q = [] {
    const char* env = std::getenv("QIM_TEXT_LAYOUT_CACHE_QUANTUM_PHYSICAL");
    float v = env ? std::strtof(env, nullptr) : 2.0f;
    // Text that is not a number parses as 0 and falls back to 2 like a negative or infinite value;
    // small positive values are raised to 0.25.
    if (!std::isfinite(v) || v <= 0.0f) v = 2.0f;
    return std::max(v, 0.25f);
  }();
  return q;
}

float quantise_wrap_width(float width) {
  const float w = max_nan(width, 1.0f);
  if (!std::isfinite(w) || w >= 1'000'000.0f) return w;
  const float q = layout_quantum();
  // With a quantum of 2, widths 300.9 and 300 both become 300, while 301 becomes 302. Nearby
  // widths thus share one measurement while a window is resized.
  return std::max(std::round(w / q) * q, 1.0f);
}

// The quotient is rounded, so small float errors in a height do not add or lose a row: 59.9 at 20
// px gives 3. A zero or NaN height fails the test and counts as one row.
std::uint64_t block_rows(float h, float line_px) {
  const float r = std::round(h / line_px);
  return r >= 1.0f ? static_cast<std::uint64_t>(r) : 1;
}

float SoftWrapCache::block_top(std::size_t i) const {
  if (chunks.empty() || blocks.empty()) return 0.0f;
  i = std::min(i, blocks.size() - 1);
  // The division works because each chunk but the last holds exactly kBlocks blocks. Block 300
  // lies in chunk 2, so its top is that chunk's top plus the heights of blocks 256 to 299.
  const SoftWrapChunk& chunk = chunks.at(i / SoftWrapChunk::kBlocks);
  float y = chunk.top;
  for (std::size_t b = chunk.first; b < i; ++b) y += blocks[b].height;
  return y;
}

std::size_t SoftWrapCache::block_at(float y) const {
  if (chunks.empty() || blocks.empty()) return 0;
  // Finds the first chunk whose bottom lies below y. A y exactly on a boundary belongs to the
  // later chunk, and the block loop below treats boundaries the same way.
  auto it = std::upper_bound(chunks.begin(), chunks.end(), y,
                             [](float v, const SoftWrapChunk& c) { return v < c.top + c.height; });
  if (it == chunks.end()) --it;
  float bottom = it->top;
  if (it->end > blocks.size()) fatal("soft-wrap chunk lies beyond its blocks");
  for (std::size_t b = it->first; b < it->end; ++b) {
    bottom += blocks[b].height;
    if (bottom > y) return b;
  }
  // Reached when y lies past the end, or when adding the heights one by one rounds to slightly
  // less than the stored chunk sum.
  return it->end - 1;
}

std::string clean_block_text(std::string_view text) {
  std::string out(text);
  std::size_t i = 0;
  while (i < out.size()) {
    const auto c = static_cast<unsigned char>(out[i]);
    if ((c < 32 && c != '\t') || c == 127) {
      out[i] = ' ';
      ++i;
    } else if (c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(out[i + 1]) <= 0x9F) {
      // A C1 control is two bytes; its space keeps the text one character shorter in bytes.
      out.replace(i, 2, " ");
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

std::pair<std::size_t, std::size_t> block_byte_range(const VantrelEditor& editor, std::uint64_t line) {
  const std::size_t len = editor.rope.byte_len();
  const std::size_t start = std::min(editor.rope.line_to_byte(line), len);
  std::size_t end = len;
  // The next line's start minus one leaves out the line feed. The last line has no break after it
  // and runs to the end of the text.
  if (line < editor.rope.line_break_count()) end = editor.rope.line_to_byte(line + 1) - 1;
  return {start, std::min(std::max(end, start), len)};
}

// The display is built once and kept in the block until ensure_soft_wrap_cache resets it or the
// block itself is replaced. The line number must be current when it is built, as it selects the
// text to read.
BlockDisplay block_display(const VantrelEditor& editor, SoftWrapBlock& block) {
  if (block.display) return *block.display;
  const auto [start, end] = block_byte_range(editor, block.line);
  BlockDisplay d;
  d.text = clean_block_text(editor.rope.slice(start, end));
  d.char_count = utf8::char_count(d.text);
  d.printable_ascii = std::all_of(d.text.begin(), d.text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    // A tab is below 32 and makes this false. 127 can no longer occur here, since clean_block_text
    // has turned it into a space.
    return c >= 32 && c <= 127;
  });
  d.runs = block_runs(editor, d.text);
  block.display = d;
  return d;
}

std::vector<vantrel_glyph::TextSpan> block_runs(const VantrelEditor& editor, std::string_view text) {
  if (!editor.highlighter || !*editor.highlighter || text.empty()) return {};
  const auto continuation = [&](std::size_t i) {
    return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  std::vector<vantrel_glyph::TextSpan> runs;
  // Spans are clamped to the text and then shrunk to whole UTF-8 characters: the start moves
  // forward and the end back. In a three-byte text of a two-byte character and "a", a span [1, 3)
  // becomes [2, 3), and a span [0, 1) becomes empty and is dropped.
  for (vantrel_glyph::TextSpan span : (*editor.highlighter)(text)) {
    std::size_t start = std::min<std::uint64_t>(span.start, text.size());
    std::size_t end = std::min<std::uint64_t>(span.end, text.size());
    if (start >= end) continue;
    while (continuation(start)) ++start;
    if (start >= end) continue;
    while (continuation(end)) --end;
    if (end <= start) continue;
    span.start = start;
    span.end = end;
    // Rows of plain text are all one height and the whole text is in one face: a span may
    // recolour, embolden, slant or underline its characters but not resize them or change face.
    span.metrics.reset();
    span.family = editor.monospace ? vantrel_glyph::FontFamily::Monospace : vantrel_glyph::FontFamily::Sans;
    if (span.style == vantrel_glyph::FontStyle::Oblique) span.style = vantrel_glyph::FontStyle::Italic;
    runs.push_back(span);
  }
  return runs;
}

// Tries three ways, cheapest first: a known natural width that fits, a stored measurement with the
// same sizes, and last a wrapped layout by the engine. The result is at least line_px.
float measure_soft_wrap_block(VantrelEditor& editor, SoftWrapBlock& block, float width, float font_px,
                              float line_px) {
  float w = max_nan(width, 1.0f);
  // Compared before rounding, because the rounded width may be larger than the real one and would
  // let a line through that does not fit.
  if (block.natural_width <= w) return line_px;
  w = quantise_wrap_width(w);
  for (const BlockMeasurement& m : block.measurements) {
    if (m.width == w && m.font_px == font_px && m.line_px == line_px) return max_nan(m.height, line_px);
  }
  // One wrapped layout per new width: a line that stays on one row tells its natural width too, so a
  // line that fits is never shaped a second time, unwrapped.
  const BlockDisplay d = block_display(editor, block);
  const vantrel_glyph::TextRequest request = soft_wrap_request(editor, d.text, d.runs, w, font_px, line_px);
  const EditorTextEngine::Size size = editor.engine().wrapped_size(request);
  if (size.rows <= 1) {
    block.natural_width = size.width;
    if (size.width <= max_nan(width, 1.0f)) return line_px;
  }
  const float height = max_nan(size.height, line_px);
  std::erase_if(block.measurements, [&](const BlockMeasurement& m) {
    return m.width == w && m.font_px == font_px && m.line_px == line_px;
  });
  // New entries go to the front and the list is cut at its end, so the measurement made longest
  // ago is dropped. A lookup that finds an entry does not move it.
  block.measurements.insert(block.measurements.begin(), BlockMeasurement{w, font_px, line_px, height});
  if (block.measurements.size() > SoftWrapBlock::kMaxMeasurements)
    block.measurements.resize(SoftWrapBlock::kMaxMeasurements);
  return height;
}

vantrel_glyph::TextRequest soft_wrap_request(const VantrelEditor& editor, std::string_view text,
                                             std::span<const vantrel_glyph::TextSpan> runs, float width,
                                             float font_px, float line_px) {
  const auto mode = static_cast<std::uint8_t>(1 + 2 * (editor.wrap_words ? 1 : 0));
  vantrel_glyph::TextRequest request = plain_text_request(text, width, font_px, line_px, editor.monospace != 0, mode);
  request.spans = runs_within(runs, 0, text.size());
  request.max_height = std::max(line_px, 1.0f);
  return request;
}

// Block heights must be stored before this call. An empty range is widened to one block, and
// total_height changes by the difference of the re-summed chunks, without visiting the others'
// blocks.
void update_chunk_heights(SoftWrapCache& cache, std::size_t first, std::size_t end, float min_total) {
  const std::size_t n = cache.blocks.size();
  if (n == 0 || cache.chunks.empty()) {
    cache.total_height = min_total;
    return;
  }
  first = std::min(first, n - 1);
  end = std::min(std::max(end, first + 1), n);
  float diff = 0;
  // The end is exclusive, hence end - 1: the range [100, 128) touches chunk 0 alone.
  for (std::size_t c = first / SoftWrapChunk::kBlocks; c <= (end - 1) / SoftWrapChunk::kBlocks; ++c) {
    SoftWrapChunk& chunk = cache.chunks.at(c);
    if (chunk.end > n) fatal("soft-wrap chunk lies beyond its blocks");
    float sum = 0;
    for (std::size_t b = chunk.first; b < chunk.end; ++b) sum += cache.blocks[b].height;
    diff += sum - chunk.height;
    chunk.height = sum;
  }
  // Later chunks keep their heights but move, so their tops are chained again from the first
  // changed chunk.
  for (std::size_t c = first / SoftWrapChunk::kBlocks; c < cache.chunks.size(); ++c) {
    cache.chunks[c].top = c == 0 ? 0.0f : cache.chunks[c - 1].top + cache.chunks[c - 1].height;
  }
  cache.total_height = max_nan(cache.total_height + diff, min_total);
}

void apply_line_edit(SoftWrapCache& cache, std::size_t first, std::size_t removed, std::size_t added,
                     std::uint64_t revision) {
  const float estimate = cache.key.line_px > 0 ? cache.key.line_px : cache.created_line_px;
  first = std::min(first, cache.blocks.size());
  const std::size_t gone = std::min(removed + 1, cache.blocks.size() - first);
  auto at = cache.blocks.erase(cache.blocks.begin() + static_cast<std::ptrdiff_t>(first),
                               cache.blocks.begin() + static_cast<std::ptrdiff_t>(first + gone));
  std::vector<SoftWrapBlock> fresh(added + 1);
  for (SoftWrapBlock& b : fresh) {
    b.height = estimate;
    b.natural_width = std::nanf("");
  }
  cache.blocks.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  // block_display reads the text by this number, so a block left with its old one would show and
  // measure another line.
  for (std::size_t i = first; i < cache.blocks.size(); ++i) cache.blocks[i].line = i;
  // Block counts moved chunk boundaries from the edited chunk on: those chunks are summed again.
  const std::size_t n = cache.blocks.size();
  const std::size_t from_chunk = first / SoftWrapChunk::kBlocks;
  cache.chunks.resize(from_chunk);
  float top = from_chunk == 0 ? 0.0f : cache.chunks.back().top + cache.chunks.back().height;
  for (std::size_t b = from_chunk * SoftWrapChunk::kBlocks; b < n; b += SoftWrapChunk::kBlocks) {
    const std::size_t end = std::min<std::size_t>(b + SoftWrapChunk::kBlocks, n);
    float h = 0;
    for (std::size_t i = b; i < end; ++i) h += cache.blocks[i].height;
    cache.chunks.push_back(SoftWrapChunk{b, end, top, h});
    top += h;
  }
  cache.total_height = max_nan(top, estimate);
  // Taking over the text's revision keeps ensure_soft_wrap_cache from seeing the cache as stale
  // and discarding the heights that survived the edit.
  cache.revision = revision;
  ++cache.height_revision;
}

// Starting at the block in view gives the reader real heights first; the pass later wraps round to
// the lines above. Following the end takes precedence over the anchor, then the first visible
// block, then the scroll offset.
std::size_t restart_layout_pass(VantrelEditor& editor, const SoftWrapCache& cache) {
  std::size_t top = 0;
  const std::size_t n = cache.blocks.size();
  if (n > 0) {
    if (editor.follow_end) top = n - 1;
    else if (editor.anchor_valid) top = std::min<std::size_t>(editor.anchor_line, n - 1);
    else if (editor.first_visible_block) top = std::min<std::size_t>(*editor.first_visible_block, n - 1);
    else top = cache.block_at(editor.scroll_y);
  }
  editor.layout_pass.next_line = top;
  editor.layout_pass.measured = 0;
  return top;
}

void ensure_soft_wrap_cache(VantrelEditor& editor, float a, float b, float c) {
  const Instant now = editor.now();
  const bool settling = editor.width_changed_at && now - *editor.width_changed_at < kSettle;
  bool stale;
  {
    // The enclosing braces end this reader before write() is called on the same cell below.
    auto reader = editor.soft_wrap_cache.read();
    stale = !*reader || (*reader)->revision != editor.text_revision;
  }
  if (stale && editor.read_only && editor.soft_wrap &&
      (editor.rope.line_break_count() >= kLargeLineBreaks || editor.rope.byte_len() > kLargeBytes)) {
    // Each stale call for a large read-only text moves the first slice 40 ms ahead, so a run of
    // quick text changes does not start measuring in between.
    editor.layout_deadline = now + kLargeFirstSliceDelay;
  }
  bool pending = editor.layout_deadline && *editor.layout_deadline > now;
  if (editor.layout_deadline && !pending) editor.layout_deadline.reset();

  const float w = quantise_wrap_width(a);
  const float f = max_nan(b, 1.0f);
  const float l = max_nan(c, f);

  auto cell = editor.soft_wrap_cache.write();
  bool reset_measurements = false;
  if (stale) {
    *cell = fresh_cache(editor, c);
    write_key(editor, **cell, w, f, l, settling, settling || pending);
    reset_measurements = true;
  } else {
    const SoftWrapCache& cache = **cell;
    // Width is not compared here: measurements carry their own width and stay useful when the view
    // is resized. Type size, line height, face and wrap mode affect the stored display or natural
    // width, so a change discards those.
    reset_measurements = cache.created_font_px != f || cache.created_line_px != l ||
                         cache.created_monospace != editor.monospace || cache.created_wrap_words != editor.wrap_words;
  }
  SoftWrapCache& cache = **cell;
  if (reset_measurements) {
    // Heights are left as they are, so positions stay usable until the new pass replaces them.
    for (SoftWrapBlock& block : cache.blocks) {
      block.display.reset();
      block.natural_width = std::nanf("");
      block.measurements.clear();
    }
    cache.created_font_px = f;
    cache.created_line_px = l;
    cache.created_monospace = editor.monospace;
    cache.created_wrap_words = editor.wrap_words;
    start_pass(editor, cache, w, f, l);
  }
  // While the width is still changing nothing is measured and the old heights serve. Restarting on
  // each call means the pass begins at whatever block is in view when the width comes to rest.
  if (settling) {
    start_pass(editor, cache, w, f, l);
    write_key(editor, cache, w, f, l, true, true);
    return;
  }
  if (pending) {
    // A pass with the same sizes is kept, since this branch also covers the pause between two
    // slices and a restart would lose the progress made.
    if (editor.layout_pass.state == LayoutPass::kIdle || !same_sizes(editor.layout_pass, w, f, l, editor.monospace,
                                                                     editor.wrap_words)) {
      start_pass(editor, cache, w, f, l);
    }
    write_key(editor, cache, w, f, l, false, true);
    return;
  }
  const bool pass_matches = same_sizes(editor.layout_pass, w, f, l, editor.monospace, editor.wrap_words);
  const bool key_matches = cache.key.width == w && cache.key.font_px == f && cache.key.line_px == l &&
                           cache.key.monospace == editor.monospace;
  if (editor.layout_pass.state == LayoutPass::kIdle) {
    // An idle pass and a finished key at these sizes mean there is nothing left to measure, so a
    // call costs no layout.
    if (key_matches && cache.key.pending == 0 && cache.key.settling == 0) {
      write_key(editor, cache, w, f, l, false, false);
      return;
    }
    start_pass(editor, cache, w, f, l);
  } else if (!pass_matches) {
    start_pass(editor, cache, w, f, l);
  }

  const std::size_t n = cache.blocks.size();
  const std::uint64_t m = editor.layout_pass.measured;
  if (m >= n) {
    editor.layout_pass = LayoutPass{};
    write_key(editor, cache, w, f, l, false, false);
    return;
  }
  // With 100 blocks and a start at 90, the first slice measures 90 to 99 and then 0 to 13, leaving
  // next_line at 14. Later slices start at 14, 38 and 62, and the last takes the four blocks 86 to
  // 89, so each block is visited once.
  const std::size_t batch = std::min<std::size_t>(n - m, kSliceBlocks);
  const std::size_t start = std::min<std::size_t>(editor.layout_pass.next_line, n);
  const std::size_t end = std::min(start + batch, n);
  for (std::size_t i = start; i < end; ++i) cache.blocks[i].height = measure_soft_wrap_block(editor, cache.blocks[i], a, b, c);
  if (end > start) update_chunk_heights(cache, start, end, c);
  const std::size_t wrapped = batch - (end - start);
  if (wrapped > 0) {
    for (std::size_t i = 0; i < wrapped; ++i)
      cache.blocks[i].height = measure_soft_wrap_block(editor, cache.blocks[i], a, b, c);
    update_chunk_heights(cache, 0, wrapped, c);
    editor.layout_pass.next_line = wrapped;
  } else {
    editor.layout_pass.next_line = start + batch >= n ? 0 : end;
  }
  ++cache.height_revision;
  editor.layout_pass.measured = m + batch;
  if (editor.layout_pass.measured < n) {
    write_key(editor, cache, w, f, l, false, true);
    // Until this deadline passes, further calls end in the pending branch above, which spaces the
    // slices at least 16 ms apart.
    editor.layout_deadline = now + kSliceInterval;
  } else {
    editor.layout_pass = LayoutPass{};
    write_key(editor, cache, w, f, l, false, false);
  }
}

}  // namespace qim::vantrel_widgets::vantrel_editor
