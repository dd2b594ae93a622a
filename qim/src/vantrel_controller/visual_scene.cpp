/*
 * Builds a window's batch list one push at a time: a batch that is kept receives its position, its
 * group and a range whose starts are the totals accumulated so far. A recount replays the same
 * counting in list order after payloads were swapped in place, leaving positions and groups as
 * they were pushed.
 */
#include "vantrel_controller/visual_scene.h"

#include <atomic>
#include <limits>

namespace qim::vantrel_controller {
namespace {

constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();

std::uint32_t cap(std::size_t n) { return n > kMax32 ? kMax32 : static_cast<std::uint32_t>(n); }

// Compares with the room left because a + b could wrap: with a = kMax32 - 1 and b = 3 the room is
// 1, so the result stays at kMax32.
std::uint32_t add_saturating(std::uint32_t a, std::uint32_t b) { return b > kMax32 - a ? kMax32 : a + b; }

/// Places the batch's primitives after `totals` and adds them to it.
void count_spans(SceneRange& r, SceneTotals& totals, const SceneBatch& batch) {
  // The start is the total before this batch is added: after 10 vertices, a batch of 4 gets {10,
  // 4} and the total becomes 14.
  auto span = [](std::uint32_t& total, std::uint32_t count) {
    SceneRange::Span s{total, count};
    total = add_saturating(total, count);
    return s;
  };
  r.vertices = span(totals.vertices, batch.vertex_count());
  r.indices = span(totals.indices, batch.index_count());
  r.images = span(totals.images, batch.image_count());
  r.rounded_rects = span(totals.rounded_rects, batch.rect_count());
  r.text_runs = span(totals.text_runs, batch.text_count());
}

}  // namespace

std::uint32_t SceneBatch::vertex_count() const { return cap(mesh ? mesh->vertices.size() : 0); }
std::uint32_t SceneBatch::index_count() const { return cap(mesh ? mesh->indices.size() : 0); }
std::uint32_t SceneBatch::image_count() const { return cap(images ? images->size() : 0); }
std::uint32_t SceneBatch::rect_count() const { return cap(rounded_rects ? rounded_rects->size() : 0); }
std::uint32_t SceneBatch::text_count() const { return cap(text_runs ? text_runs->size() : 0); }

void visual_scene_push_batch(VisualScene& scene, SceneBatch batch) {
  // Vertices alone draw nothing: without indices no triangle refers to them.
  if (batch.index_count() == 0 && batch.image_count() == 0 && batch.rect_count() == 0 && batch.text_count() == 0) {
    return;
  }
  if (scene.batches.empty()) {
    batch.group = 0;
  } else {
    const SceneBatch& prev = scene.batches.back();
    // A layer flag on either side separates two batches, so a flagged batch shares its group with
    // neither neighbour. Unflagged batches with z 0, 0, 1 get groups 0, 0, 1.
    const bool split = batch.layer_flag != 0 || prev.layer_flag != 0 || batch.z != prev.z;
    batch.group = prev.group;
    if (split && prev.group != std::numeric_limits<std::uint64_t>::max()) ++batch.group;
  }
  batch.index = scene.batches.size();
  batch.range = scene.ranges.size();
  if (!batch.clip_levels) batch.clip_levels = std::make_shared<const std::vector<ClipLevel>>();

  SceneRange r;
  r.range = batch.range;
  r.batch = batch.index;
  r.group = batch.group;
  // Has to read the payload counts before the batch is moved into the list below.
  count_spans(r, scene.totals, batch);
  r.z = batch.z;
  r.clip = batch.clip;
  r.clip_mode = batch.clip_mode;
  r.layer_flag = batch.layer_flag;
  scene.ranges.push_back(r);
  scene.batches.push_back(std::move(batch));
}

std::uint64_t visual_scene_new_serial() {
  // Counting starts at 1, which leaves 0 for unnamed lists. Relaxed order is enough because the
  // number only has to be unique and orders no other memory.
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void visual_scene_recount(VisualScene& scene) {
  scene.totals = {};
  // A batch whose new payloads are empty keeps its place here, with counts of 0.
  for (const SceneBatch& b : scene.batches) count_spans(scene.ranges[b.range], scene.totals, b);
}

}  // namespace qim::vantrel_controller
