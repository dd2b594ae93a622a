#pragma once
// Laid-out scene texts, keyed by everything that decides a layout with sizes
// quantised in physical pixels, so small size jitter reuses a layout. Entries
// age by the text epoch (one per batch build) and go when idle too long or,
// above the soft limit, oldest first.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_glyph {
class GlyphEngine;
}

namespace qim::vantrel_renderer {

struct TextLayoutKey {
  std::uint64_t text_hash = 0;
  std::uint64_t text_length = 0;
  std::uint64_t spans_hash = 0;
  std::uint64_t span_count = 0;
  float width = 1, height = 1, font_size = 1, line_height = 1;
  std::uint8_t align = 0, wrap = 0, overflow_width = 0, weight = 0, style = 0, reserved = 0, family = 0, rich = 0,
               short_lived = 0;
  bool operator==(const TextLayoutKey&) const = default;
};

struct TextLayoutKeyHash {
  std::size_t operator()(const TextLayoutKey& k) const;
};

/// The key of a text as laid out with `request` (whose sizes are the quantised ones).
TextLayoutKey text_layout_key(const vantrel_glyph::TextLayoutRequest& request, bool short_lived);

/// round(length / quantum) · quantum, halves away from zero, for finite lengths below 1,000,000.
float quantise_length(float length, float quantum);
/// To a quarter pixel, for finite lengths below 1,000,000.
float quarter_pixel_length(float length);

class TextLayoutCache {
 public:
  struct Lookup {
    const vantrel_glyph::TextLayout* layout = nullptr;
    bool hit = false;
  };

  /// The cached layout of `request`, laid out on a miss; used in `epoch`.
  Lookup get_or_layout(const TextLayoutKey& key, const vantrel_glyph::TextLayoutRequest& request,
                       vantrel_glyph::GlyphEngine& engine, std::uint64_t epoch, std::uint64_t retention);
  void touch(const TextLayoutKey& key, std::uint64_t epoch);
  const vantrel_glyph::TextLayout* find(const TextLayoutKey& key) const;
  /// Idle entries beyond their retention go; above `soft_limit`, unused ones oldest first. Returns the count removed.
  std::size_t evict(std::uint64_t epoch, std::uint64_t soft_limit);
  std::size_t size() const { return m_entries.size(); }
  /// Heap bytes the cached layouts hold in their glyph and line lists.
  std::uint64_t cpu_bytes() const;

 private:
  struct Entry {
    vantrel_glyph::TextLayout layout;
    // The text and spans themselves: a 64-bit hash collision must never show
    // one text with another's layout.
    std::string text;
    std::vector<vantrel_glyph::TextSpan> spans;
    std::uint64_t last_used = 0;
    std::uint64_t retention = 0;
    std::uint64_t order = 0;  // insertion order, for stable eviction ties
  };
  std::unordered_map<TextLayoutKey, Entry, TextLayoutKeyHash> m_entries;
  std::uint64_t m_next_order = 0;
};

}  // namespace qim::vantrel_renderer
