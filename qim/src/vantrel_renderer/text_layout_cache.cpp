/*
 * Turns a layout request into a key, then serves its layout from a map or has the glyph engine
 * make it. The key carries hashes of the text and spans, while each entry keeps the real content
 * to check a match against. Lookups and touches stamp an entry with the caller's epoch, and
 * eviction measures idleness from that stamp, so both must be given epochs from the same count.
 */
#include "vantrel_renderer/text_layout_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "vantrelGlyph/text_layout.h"
#include "vantrel_renderer/change_signature.h"
#include "vantrel_renderer/saturating.h"

namespace qim::vantrel_renderer {

namespace {

// The presence flag goes in first, so a missing colour and a present all-zero one feed the hash
// differently.
void colour_field(SignatureBuilder& sig, const std::optional<vantrel_glyph::Rgba8>& c) {
  sig.u64(c ? 1 : 0);
  if (c) {
    sig.u64(4);
    sig.u32(static_cast<std::uint32_t>((*c)[0]) | static_cast<std::uint32_t>((*c)[1]) << 8 |
            static_cast<std::uint32_t>((*c)[2]) << 16 | static_cast<std::uint32_t>((*c)[3]) << 24);
  }
}

std::uint64_t spans_hash(std::span<const vantrel_glyph::TextSpan> spans) {
  SignatureBuilder sig;
  sig.u64(spans.size());
  for (const auto& s : spans) {
    sig.u64(s.start).u64(s.end).u64(static_cast<std::uint64_t>(s.family)).u64(static_cast<std::uint64_t>(s.weight))
        .u64(static_cast<std::uint64_t>(s.style));
    colour_field(sig, s.color);
    sig.u32(s.decorated ? 1 : 0);
    colour_field(sig, s.decoration_color);
    colour_field(sig, s.background_color);
    sig.u64(s.metrics ? 1 : 0);
    if (s.metrics) sig.f32(s.metrics->font_size).f32(s.metrics->line_height);
  }
  return sig.finish();
}

}  // namespace

std::size_t TextLayoutKeyHash::operator()(const TextLayoutKey& k) const {
  // Fields left out here, such as align and wrap, can at worst put more keys in one bucket; key
  // equality still compares them.
  std::size_t h = static_cast<std::size_t>(k.text_hash ^ (k.spans_hash * 0x9e3779b97f4a7c15ull));
  auto mix = [&](std::uint64_t v) { h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(std::bit_cast<std::uint32_t>(k.width));
  mix(std::bit_cast<std::uint32_t>(k.height));
  mix(std::bit_cast<std::uint32_t>(k.font_size));
  mix(k.text_length);
  return h;
}

TextLayoutKey text_layout_key(const vantrel_glyph::TextLayoutRequest& r, bool short_lived) {
  TextLayoutKey k;
  k.text_hash = siphash13({reinterpret_cast<const std::uint8_t*>(r.text.data()), r.text.size()}, 0, 0xff);
  k.text_length = r.text.size();
  k.spans_hash = spans_hash(r.spans);
  k.span_count = r.spans.size();
  k.width = r.max_width;
  k.height = r.max_height;
  k.font_size = r.font_size;
  k.line_height = r.line_height;
  k.align = static_cast<std::uint8_t>(r.align);
  k.wrap = static_cast<std::uint8_t>(r.wrap);
  k.overflow_width = r.overflow_width ? 1 : 0;
  k.weight = static_cast<std::uint8_t>(r.weight);
  k.style = static_cast<std::uint8_t>(r.style);
  k.family = static_cast<std::uint8_t>(r.family);
  k.rich = r.rich ? 1 : 0;
  k.short_lived = short_lived ? 1 : 0;
  return k;
}

float quantise_length(float length, float quantum) {
  // Infinite and very large lengths pass through unchanged. Otherwise 10.3 with a quantum of 0.25
  // becomes 41.2 steps, rounds to 41 and gives 10.25.
  if (!std::isfinite(length) || length >= 1'000'000.0f) return length;
  return std::round(length / quantum) * quantum;  // std::round rounds halves away from zero
}

float quarter_pixel_length(float length) {
  if (!std::isfinite(length) || length >= 1'000'000.0f) return length;
  return std::round(length * 4.0f) / 4.0f;
}

TextLayoutCache::Lookup TextLayoutCache::get_or_layout(const TextLayoutKey& key,
                                                       const vantrel_glyph::TextLayoutRequest& request,
                                                       vantrel_glyph::GlyphEngine& engine, std::uint64_t epoch,
                                                       std::uint64_t retention) {
  Lookup out;
  auto it = m_entries.find(key);
  const bool same = it != m_entries.end() && it->second.text == request.text &&
                    std::equal(it->second.spans.begin(), it->second.spans.end(), request.spans.begin(), request.spans.end());
  if (same) {
    out.hit = true;
  } else {
    Entry e;
    vantrel_glyph::glyph_layout_text(e.layout, engine, request);
    e.text = std::string(request.text);
    e.spans.assign(request.spans.begin(), request.spans.end());
    e.retention = retention;
    e.order = m_next_order++;
    // When the key matched but the content did not, the new entry takes the old one's place, with
    // a fresh insertion order.
    it = m_entries.insert_or_assign(key, std::move(e)).first;
  }
  it->second.last_used = epoch;
  // Retention can only shrink while an entry lives: made with 10, then asked for with 3, it stays
  // at 3 even if 10 is asked again.
  it->second.retention = std::min(it->second.retention, retention);
  // The map's nodes do not move on a rehash, so this pointer lasts until the entry is evicted or
  // replaced.
  out.layout = &it->second.layout;
  return out;
}

void TextLayoutCache::touch(const TextLayoutKey& key, std::uint64_t epoch) {
  auto it = m_entries.find(key);
  if (it != m_entries.end()) it->second.last_used = epoch;
}

// Does not refresh the entry's last use, so an entry that is merely found keeps ageing.
const vantrel_glyph::TextLayout* TextLayoutCache::find(const TextLayoutKey& key) const {
  auto it = m_entries.find(key);
  return it == m_entries.end() ? nullptr : &it->second.layout;
}

std::size_t TextLayoutCache::evict(std::uint64_t epoch, std::uint64_t soft_limit) {
  const std::size_t before = m_entries.size();
  std::erase_if(m_entries, [&](const auto& kv) { return age_of(epoch, kv.second.last_used) > kv.second.retention; });
  if (m_entries.size() > soft_limit) {
    std::vector<std::pair<const TextLayoutKey*, const Entry*>> candidates;
    // Entries used in this epoch are exempt, so the map can stay above the limit: with 10 entries,
    // 7 of them in use, and a limit of 6, 4 are wanted but 3 go.
    for (const auto& [k, e] : m_entries)
      if (e.last_used != epoch) candidates.emplace_back(&k, &e);
    std::sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
      const auto age_a = age_of(epoch, a.second->last_used), age_b = age_of(epoch, b.second->last_used);
      if (age_a != age_b) return age_a > age_b;
      return a.second->order < b.second->order;
    });
    const std::size_t wanted = m_entries.size() - soft_limit;
    // Keys are copied because the candidates point into map nodes that the erasures destroy.
    std::vector<TextLayoutKey> doomed;
    for (std::size_t i = 0; i < candidates.size() && i < wanted; ++i) doomed.push_back(*candidates[i].first);
    for (const auto& k : doomed) m_entries.erase(k);
  }
  return before - m_entries.size();
}

std::uint64_t TextLayoutCache::cpu_bytes() const {
  std::uint64_t total = 0;
  // Counts capacity, not size, since that is what is allocated; the entries' own text and spans
  // are left out.
  for (const auto& [key, entry] : m_entries)
    total += entry.layout.glyphs.capacity() * sizeof(vantrel_glyph::GlyphPlacement) +
             entry.layout.lines.capacity() * 56;
  return total;
}

}  // namespace qim::vantrel_renderer
