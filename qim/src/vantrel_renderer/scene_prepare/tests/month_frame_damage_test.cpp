// Frame damage over the frames of a month page: what the renderer reads of
// each batch is kept from frame to frame and only placed again where a batch
// moved, yet every frame reads each batch, and damages the kept frame, as a
// reading from scratch compared with the frame before would.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gpu/recording/recording_backend.h"
#include "month_scene.h"
#include "vantrel_renderer/drawn_batches.h"

namespace qim::vantrel_renderer {
namespace {
// Named apart: the test files of a module share one unity translation unit.
namespace month_damage {

using namespace vantrel_controller;
using testing::MonthFrames;
using testing::MonthScene;

constexpr std::uint32_t kW = 1280, kH = 800;
/// A wheel notch, 40 pixels, and a week row, in window units.
constexpr float kNotch = 2.0f * 40.0f / float(kH);
constexpr float kRow = 2.0f / float(MonthScene::kRows);

/// The month on a surface that keeps its frames, as a window's does, so
/// each frame after the first is drawn from the damage.
struct KeptMonth {
  MonthScene scene{kW, kH};
  std::shared_ptr<gpu::recording::RecordingInstance> instance =
      std::make_shared<gpu::recording::RecordingInstance>([] {
        gpu::recording::Options o;
        o.keeps_frames = true;
        o.moves_shown = true;
        return o;
      }());
  MonthFrames frames;
  explicit KeptMonth(std::uint64_t id) : frames(scene, instance, *instance->create_headless_surface(), id, kW, kH) {}
  Renderer& renderer() { return frames.renderer(); }
};

std::string box_text(const PixelBox& b) {
  return std::to_string(b.x0) + "," + std::to_string(b.y0) + "," + std::to_string(b.x1) + "," + std::to_string(b.y1);
}

/// All a reading gives of a batch, its parts included.
std::string reading_text(const DrawnBatch& d) {
  std::string out = std::to_string(d.key) + " content " + std::to_string(d.content) + " shift " +
                    std::to_string(d.shift[0]) + "," + std::to_string(d.shift[1]) + " run " + std::to_string(d.run) +
                    " box " + box_text(d.box) + " clip " + box_text(d.clip) + " uniform " + box_text(d.uniform) +
                    " cover " + box_text(d.cover) + (d.opaque ? " opaque" : "") + " parts";
  for (const DrawnPiece& p : d.pieces)
    out += " " + box_text(p.box) + "/" + std::to_string(p.edge) + (p.plain ? "p" : "");
  return out;
}

std::string damage_text(const std::optional<Damage>& d) {
  if (!d) return "whole";
  std::string out = d->shift ? "shift " + box_text(d->shift->from) + " by " + std::to_string(d->shift->dx) + "," +
                                   std::to_string(d->shift->dy)
                             : "";
  for (const PixelBox& b : d->boxes) out += " " + box_text(b);
  return out;
}

/// The frame's batches read from scratch, with nothing kept of an earlier
/// reading; what the renderer keeps is left as it was.
std::vector<DrawnBatch> fresh_reading(Renderer& r) {
  std::vector<std::shared_ptr<const DrawnMemo>> kept;
  for (const SceneBatch& b : r.batches.batches()) kept.push_back(std::exchange(b.drawn_memo, nullptr));
  std::vector<DrawnBatch> out = drawn_batches(r, r.plan);
  for (std::size_t k = 0; k < kept.size(); ++k) r.batches.batches()[k].drawn_memo = std::move(kept[k]);
  return out;
}

TEST(MonthFrameDamage, EveryFrameReadsAndDamagesAsAReadingFromScratchWould) {
  using Change = std::function<void(MonthScene&)>;
  auto fade = [](std::size_t chip, float opacity) -> Change {
    return [=](MonthScene& s) { controller_set_opacity(*s.controller, s.chips[chip], opacity); };
  };
  auto scroll = [](float dy) -> Change { return [=](MonthScene& s) { s.scroll(dy); }; };
  struct Step {
    const char* what;
    Change change;
  };
  // Each frame follows the one before: the kept readings carry through.
  const std::vector<Step> steps = {
      {"unchanged", [](MonthScene&) {}},
      {"a notch down", scroll(-kNotch)},
      {"another notch down", scroll(-kNotch)},
      {"a row down", scroll(-kRow)},
      {"half a pixel", scroll(-1.0f / float(kH))},
      {"back up a notch and a half pixel", scroll(kNotch + 1.0f / float(kH))},
      {"a cross-fade's first step", [&](MonthScene& s) {
         fade(40, 0.75f)(s);
         fade(41, 0.25f)(s);
       }},
      {"its next step", [&](MonthScene& s) {
         fade(40, 0.5f)(s);
         fade(41, 0.5f)(s);
       }},
      {"a notch down while it ends", [&](MonthScene& s) {
         fade(40, 0.25f)(s);
         fade(41, 0.75f)(s);
         s.scroll(-kNotch);
       }},
      {"a chip recoloured", [](MonthScene& s) { s.recolour_chip(123, {0.9f, 0.3f, 0.2f, 1}); }},
      {"a chip moved", [](MonthScene& s) {
         controller_offset_subtree(*s.controller, s.chips[200], {0.05f, 0});
         controller_invalidate(*s.controller, s.chips[200]);
       }},
      {"a chip gone", [](MonthScene& s) { controller_remove_subtree(*s.controller, s.chips[202]); }},
      {"a chip hidden", [](MonthScene& s) { controller_set_visible(*s.controller, s.chips[201], false); }},
      {"a row up while a chip comes back", [](MonthScene& s) {
         controller_set_visible(*s.controller, s.chips[201], true);
         s.scroll(kRow);
       }},
      {"the month's own rectangle moved a notch", [](MonthScene& s) { s.move_month(kNotch); }},
      {"unchanged after all", [](MonthScene&) {}},
  };
  KeptMonth month(7601);
  ASSERT_EQ(month.frames.frame(), FrameOutcome::Presented);
  Renderer& r = month.renderer();
  const PixelBox surface{0, 0, kW, kH};
  std::vector<DrawnBatch> before = fresh_reading(r);
  // A tracker given the renderer's own readings frame after frame, set
  // against one given a frame and the one before it alone, read from scratch.
  FrameDamage tracked;
  tracked.next(r.damage.drawn(), 1, surface);
  std::vector<std::vector<DrawnBatch>> kept_frames;
  std::vector<std::vector<std::string>> fresh_frames;
  std::size_t moved = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(month.scene);
    ASSERT_EQ(month.frames.frame(), FrameOutcome::Presented);
    const std::vector<DrawnBatch>& kept = r.damage.drawn();
    const std::vector<DrawnBatch> now = fresh_reading(r);
    ASSERT_EQ(kept.size(), now.size());
    FrameDamage fresh;
    fresh.next(before, 1, surface);
    EXPECT_EQ(damage_text(tracked.next(kept, 1, surface)), damage_text(fresh.next(now, 1, surface)));
    kept_frames.push_back(kept);
    fresh_frames.emplace_back();
    for (std::size_t k = 0; k < now.size(); ++k) {
      fresh_frames.back().push_back(reading_text(now[k]));
      if (k < before.size() && now[k].key == before[k].key) moved += now[k].shift != before[k].shift;
    }
    before = now;
  }
  EXPECT_GT(moved, 0u) << "the scrolls moved batches";
  // Read only now, the renderer's readings still give each frame's batches
  // (the parts of a moved batch are worked out when first read).
  for (std::size_t f = 0; f < steps.size(); ++f) {
    SCOPED_TRACE(steps[f].what);
    ASSERT_EQ(kept_frames[f].size(), fresh_frames[f].size());
    for (std::size_t k = 0; k < kept_frames[f].size(); ++k)
      EXPECT_EQ(reading_text(kept_frames[f][k]), fresh_frames[f][k]);
  }
}

}  // namespace month_damage
}  // namespace
}  // namespace qim::vantrel_renderer
