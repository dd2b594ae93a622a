/*
 * Measures text through one list of recent layouts shared by the whole process. A request is first
 * reduced to a key of hashes and rounded lengths; under the state's mutex the list is searched for
 * it, and a miss lays the text out on the lazily created engine and stores the result at the
 * front. `text_layout_into` uses the same engine and lock but bypasses the list. The key and the
 * layout request round lengths alike, which lets one stored layout serve nearly equal requests.
 */
#include "vantrelGlyph/text_measure.h"

#include <bit>
#include <cmath>
#include <list>
#include <mutex>
#include <string>

#include "base/siphash.h"
#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/text_layout.h"

namespace qim::vantrel_glyph {
namespace {

constexpr std::size_t kMeasureEntries = 128;

struct MeasureEntry {
  TextMeasureKey key;
  // Copies of what the key hashes: a hash hit is confirmed against them, so
  // two texts whose hashes collide never share a layout.
  std::string text;
  std::vector<TextSpan> spans;
  TextLayout layout;
};

// The mutex guards every other member, the engine included, so layouts run one at a time.
struct MeasureState {
  std::mutex mutex;
  std::unique_ptr<GlyphEngine> engine;
  std::list<MeasureEntry> entries;  // most recently used first
  std::uint64_t layouts = 0;
};

MeasureState& measure_state() {
  static MeasureState state;
  return state;
}

// The leading 0 or 1 keeps an absent colour apart from a present one of four zero bytes.
void hash_colour(SipHasher& h, const std::optional<Rgba8>& c) {
  if (!c) {
    h.write_u64_le(0);
    return;
  }
  h.write_u64_le(1);
  h.write_u64_le(4);
  h.write(*c);
}

std::uint64_t span_hash(const std::vector<TextSpan>& spans) {
  SipHasher h;
  h.write_u64_le(spans.size());
  for (const TextSpan& s : spans) {
    h.write_u64_le(s.start);
    h.write_u64_le(s.end);
    h.write_u64_le(std::uint64_t(s.family));
    h.write_u64_le(std::uint64_t(s.weight));
    h.write_u64_le(std::uint64_t(s.style));
    hash_colour(h, s.color);
    h.write_u8(s.decorated ? 1 : 0);
    hash_colour(h, s.decoration_color);
    hash_colour(h, s.background_color);
    if (!s.metrics) {
      h.write_u64_le(0);
    } else {
      h.write_u64_le(1);
      for (float f : {s.metrics->font_size, s.metrics->line_height}) {
        // Bytes are written low first, so the hash does not depend on the machine's byte order.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
        const std::uint8_t b[4] = {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
                                   std::uint8_t(bits >> 24)};
        h.write(b);
      }
    }
  }
  return h.finish();
}

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

GlyphEngine& measure_engine(MeasureState& state) {
  if (!state.engine) state.engine = font_registry_load_builtin();
  return *state.engine;
}

// The returned reference holds only while the caller keeps the lock, since a later miss may evict
// the entry.
MeasureEntry& lookup_or_layout(MeasureState& state, const TextRequest& request, const TextMeasureKey& key) {
  for (auto it = state.entries.begin(); it != state.entries.end(); ++it) {
    if (it->key == key && it->text == request.text && it->spans == request.spans) {
      // Splicing relinks the node without copying its layout.
      state.entries.splice(state.entries.begin(), state.entries, it);
      return state.entries.front();
    }
  }
  MeasureEntry entry;
  entry.key = key;
  entry.text = std::string(request.text);
  entry.spans = request.spans;
  TextLayoutRequest lr = text_layout_request(request);
  // Layout reads the entry's own copies; `lr` must not be used once the entry is moved into the
  // list.
  lr.text = entry.text;
  lr.spans = entry.spans;
  glyph_layout_text(entry.layout, measure_engine(state), lr);
  ++state.layouts;
  state.entries.push_front(std::move(entry));
  while (state.entries.size() > kMeasureEntries) state.entries.pop_back();
  return state.entries.front();
}

}  // namespace

float text_quantize(float x) {
  // NaN must go first: `std::max` would hand it back, as every ordering comparison with it is
  // false.
  if (std::isnan(x)) x = 1;
  x = std::max(x, 1.0f);
  if (std::isinf(x) || x >= 1000000.0f) return x;
  return std::round(x * 4.0f) * 0.25f;
}

TextMeasureKey text_measure_key(const TextRequest& r) {
  TextMeasureKey k;
  SipHasher th;
  th.write(std::span(reinterpret_cast<const std::uint8_t*>(r.text.data()), r.text.size()));
  th.write_u8(0xFF);
  k.text_hash = th.finish();
  k.text_len = r.text.size();
  k.span_hash = span_hash(r.spans);
  k.span_count = r.spans.size();
  k.max_width = bits(text_quantize(r.max_width));
  // An unused height is folded to 1, so heights 50 and 500 share a key for unwrapped text.
  k.max_height = (!r.unbounded_height && (r.wrap != TextWrap::None || r.overflow_width))
                     ? bits(text_quantize(r.max_height))
                     : bits(1.0f);
  k.font_size = bits(text_quantize(r.font_size));
  // With font size 14, line heights 10 and 14 make one key.
  k.line_height = bits(std::max(text_quantize(r.line_height), text_quantize(r.font_size)));
  k.align = r.align;
  k.wrap = r.wrap;
  k.overflow_width = r.overflow_width;
  k.weight = r.weight;
  k.style = r.style;
  k.unbounded_height = r.unbounded_height;
  k.family = r.family;
  k.rich = r.rich;
  return k;
}

// A field added here that affects layout belongs in `text_measure_key` too, or requests that
// differ in it share an entry. The result borrows the text and spans of `r`.
TextLayoutRequest text_layout_request(const TextRequest& r) {
  TextLayoutRequest lr;
  lr.spans = r.spans;
  lr.text = r.text;
  lr.max_width = text_quantize(r.max_width);
  lr.max_height = r.unbounded_height ? INFINITY : text_quantize(r.max_height);
  lr.font_size = text_quantize(r.font_size);
  lr.line_height = std::max(text_quantize(r.line_height), text_quantize(r.font_size));
  lr.align = r.align;
  lr.weight = r.weight;
  lr.wrap = r.wrap;
  lr.overflow_width = r.overflow_width;
  lr.style = r.style;
  lr.family = r.family;
  lr.rich = r.rich;
  return lr;
}

float text_measure(const TextRequest& request) {
  float width = 0;
  text_measure_with(request, [&](const TextLayout& layout) { width = layout.width; });
  return width;
}

void text_measure_with(const TextRequest& request, const std::function<void(const TextLayout&)>& visit) {
  const TextMeasureKey key = text_measure_key(request);
  MeasureState& state = measure_state();
  // The mutex is not recursive: `visit` must not call back into functions that take it.
  std::lock_guard lock(state.mutex);
  visit(lookup_or_layout(state, request, key).layout);
}

void text_layout_into(const TextRequest& request, TextLayout& out) {
  MeasureState& state = measure_state();
  std::lock_guard lock(state.mutex);
  glyph_layout_text(out, measure_engine(state), text_layout_request(request));
  ++state.layouts;
}

TextMeasureStats text_measure_stats() {
  MeasureState& state = measure_state();
  std::lock_guard lock(state.mutex);
  return {state.entries.size(), state.layouts};
}

}  // namespace qim::vantrel_glyph
