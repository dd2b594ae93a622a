/*
 * Compares and hashes translation keys by kind, sizes fragment payloads, and keeps process-wide
 * counts of fragment copies and drops. Payloads sit behind shared handles, so a clone adds an
 * owner and a drop frees memory only when it held the last one. Clone and drop update the same
 * atomic counters that the lifetime query reads.
 */
#include "vantrel_controller/scene_types.h"

#include <atomic>

namespace qim::vantrel_controller {
namespace {

struct LifetimeCounters {
  std::atomic<std::uint64_t> cloned{0}, dropped{0}, final_releases{0}, final_bytes{0};
};

LifetimeCounters& lifetime() {
  static LifetimeCounters counters;
  return counters;
}

std::uint64_t text_bytes(const std::vector<TextPrimitive>& runs) {
  std::uint64_t bytes = 0;
  for (const auto& r : runs) bytes += r.payload_bytes();
  return bytes;
}

// Releases one handle; when it was the last one, the payload is freed now and
// its bytes join `freed`.
template <typename T>
bool release(std::shared_ptr<const T>& handle, std::uint64_t bytes, std::uint64_t& freed) {
  if (!handle) return false;
  // Has to be read before the reset, which empties the handle.
  const bool last = handle.use_count() == 1;
  handle.reset();
  if (last) freed += bytes;
  return last;
}

}  // namespace

// Words the kind does not use are ignored: two keys of kind 1 with the same a are equal even if b
// differs. Kinds above 3 match on the kind alone. The hash must follow any change here.
bool TranslationKey::operator==(const TranslationKey& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case 0: return a == o.a && b == o.b;
    case 1: return a == o.a;
    case 2: return a == o.a && b == o.b;
    case 3: return a == o.a && b == o.b && c == o.c;
    default: return true;
  }
}

std::size_t TranslationKeyHash::operator()(const TranslationKey& k) const {
  // Only the words the kind compares take part, so equal keys hash alike.
  std::uint64_t h = 0x9e3779b97f4a7c15ull ^ k.kind;
  auto mix = [&h](std::uint64_t w) {
    h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  };
  switch (k.kind) {
    case 0:
    case 2: mix(k.a); mix(k.b); break;
    case 1: mix(k.a); break;
    case 3: mix(k.a); mix(k.b); mix(k.c); break;
    default: break;
  }
  return static_cast<std::size_t>(h);
}

std::uint64_t fragment_payload_bytes(const DrawFragment& f) {
  std::uint64_t bytes = f.vertex_count() * vantrel_widgets::kVertexBytes + f.index_count() * vantrel_widgets::kIndexBytes;
  bytes += f.image_count() * vantrel_widgets::kImageBytes + f.rect_count() * vantrel_widgets::kBoxBytes;
  if (f.text_runs) bytes += text_bytes(*f.text_runs);
  return bytes;
}

SceneLifetimeCounts scene_lifetime_counts() {
  auto& c = lifetime();
  // Four separate loads, so a clone or drop running meanwhile may show in one count and not in
  // another.
  return SceneLifetimeCounts{c.cloned.load(), c.dropped.load(), c.final_releases.load(), c.final_bytes.load()};
}

DrawFragment draw_fragment_clone(const DrawFragment& fragment) {
  lifetime().cloned.fetch_add(1, std::memory_order_relaxed);
  return fragment;
}

void draw_fragment_drop(DrawFragment&& f) {
  lifetime().dropped.fetch_add(1, std::memory_order_relaxed);
  // Sizes are taken before the first release, because the text runs are read through a handle that
  // is reset below.
  const std::uint64_t mesh_bytes =
      f.vertex_count() * vantrel_widgets::kVertexBytes + f.index_count() * vantrel_widgets::kIndexBytes;
  const std::uint64_t image_bytes = f.image_count() * vantrel_widgets::kImageBytes;
  const std::uint64_t rect_bytes = f.rect_count() * vantrel_widgets::kBoxBytes;
  const std::uint64_t run_bytes = f.text_runs ? text_bytes(*f.text_runs) : 0;
  std::uint64_t freed = 0;
  bool any_last = release(f.mesh, mesh_bytes, freed);
  // The release stands left of the "or" so that it runs even when an earlier handle was already
  // the last; swapped, it would be skipped and its bytes missed.
  any_last = release(f.images, image_bytes, freed) || any_last;
  any_last = release(f.rounded_rects, rect_bytes, freed) || any_last;
  any_last = release(f.text_runs, run_bytes, freed) || any_last;
  // One fragment that freed anything is one final release, whatever it held.
  if (any_last) {
    lifetime().final_releases.fetch_add(1, std::memory_order_relaxed);
    lifetime().final_bytes.fetch_add(freed, std::memory_order_relaxed);
  }
}

}  // namespace qim::vantrel_controller
