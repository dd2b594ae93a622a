#pragma once
// Whether each text a scene draws stands out from what is drawn beneath it.
// The scene is drawn twice on the renderer's CPU device: once with every
// text invisible, which leaves what lies beneath the texts (a fill, a
// gradient, a picture), and once with every text in one loud colour, which
// shows where each run's glyphs fall; each frame is drawn under the runs'
// boxes alone, the only pixels read. Each run's own colour is measured
// against the first frame's pixels under its glyphs, the worst of them
// (but a pixel on the smoothed edge between two fills), by the WCAG 2
// contrast ratio: 4.5:1 for body text, 3:1 for large text.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_colour/contrast.h"
#include "vantrel_colour/theme_text_pairs.h"
#include "vantrel_controller/visual_scene.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_renderer/frame_damage.h"
#include "vantrel_renderer/soft/soft_instance.h"
#include "vantrel_renderer/testing/gl_scene_frame.h"

namespace qim_app_shared::host::testing {

/// A drawn text that falls below the contrast its size needs.
struct FaintText {
  std::string text;
  float ratio = 0.0f, needs = 0.0f;
  std::uint32_t colour = 0, beneath = 0;  // packed sRGB: the text's, and the worst pixel under it
  float opacity = 1.0f;                   // of its batch: a fading or dimmed layer
};

/// Large text (WCAG): at least 24 px, or 18.66 px and bold, in logical px.
inline bool large_text(const qim::vantrel_widgets::TextPrimitive& run, float scale) {
  const float px = run.font_size / std::max(scale, 0.01f);
  constexpr std::uint8_t kBold = 3;  // the weight byte of a bold run
  bool bold = run.style_bytes[2] >= kBold;
  if (!bold && !run.spans.empty()) {
    bold = std::all_of(run.spans.begin(), run.spans.end(), [](const auto& s) { return s.weight >= 700; });
  }
  return px >= 24.0f || (bold && px >= 18.66f);
}

class SceneContrast {
 public:
  using Scene = qim::vantrel_controller::VisualScene;
  using Batch = qim::vantrel_controller::SceneBatch;

  SceneContrast(std::uint32_t width, std::uint32_t height)
      : m_frame(width, height, qim::vantrel_renderer::soft::create_soft_instance(), 931) {}

  bool ready() const { return bool(m_frame.context); }

  /// The runs of `scene` that lack contrast, among the batches `measured`
  /// takes (all when it is empty); `clear` is the window's background, and
  /// `scale` physical px per logical px.
  template <class Measured>
  std::vector<FaintText> faint_texts(const Scene& scene, std::array<float, 3> clear, float scale, Measured&& measured) {
    // Runs whose boxes overlap (a day number over an event's row) are
    // inked in passes of their own, so that a box holds only its run's glyphs.
    std::vector<Placed> placed;
    std::vector<std::vector<PixelBox>> passes;
    for (std::size_t b = 0; b < scene.batches.size(); ++b) {
      const Batch& batch = scene.batches[b];
      if (!batch.text_runs || !measured(batch)) continue;
      for (std::size_t r = 0; r < batch.text_runs->size(); ++r) {
        const PixelBox box = box_of((*batch.text_runs)[r], batch);
        if (box.empty()) continue;
        std::size_t pass = 0;
        while (pass < passes.size() &&
               std::any_of(passes[pass].begin(), passes[pass].end(),
                           [&](const PixelBox& o) { return !o.intersected(box).empty(); })) {
          ++pass;
        }
        if (pass == passes.size()) passes.emplace_back();
        passes[pass].push_back(box);
        placed.push_back({b, r, pass, box});
      }
    }
    std::vector<FaintText> out;
    if (placed.empty()) return out;
    // Only the pixels under the runs are read (and, beneath them, their
    // neighbours across an edge): each frame is drawn there alone.
    const PixelBox frame{0, 0, static_cast<std::int32_t>(m_frame.width), static_cast<std::int32_t>(m_frame.height)};
    std::vector<PixelBox> under;
    for (const Placed& p : placed)
      under.push_back(PixelBox{p.box.x0 - 1, p.box.y0 - 1, p.box.x1 + 1, p.box.y1 + 1}.intersected(frame));
    const std::vector<std::uint8_t> beneath = m_frame.draw(recoloured(scene, placed, passes.size()), clear, under);
    for (std::size_t pass = 0; pass < passes.size(); ++pass) {
      const std::vector<std::uint8_t> ink = m_frame.draw(recoloured(scene, placed, pass), clear, passes[pass]);
      for (const Placed& p : placed) {
        if (p.pass != pass) continue;
        const Batch& batch = scene.batches[p.batch];
        if (auto faint = measure((*batch.text_runs)[p.run], batch, p.box, beneath, ink, scale)) out.push_back(*faint);
      }
    }
    return out;
  }

 private:
  using PixelBox = qim::vantrel_renderer::PixelBox;
  struct Placed {
    std::size_t batch, run, pass;
    PixelBox box;
  };

  // A run's box in window pixels, cut to the window.
  PixelBox box_of(const qim::vantrel_widgets::TextPrimitive& run, const Batch& batch) const {
    const int w = static_cast<int>(m_frame.width), h = static_cast<int>(m_frame.height);
    // Window units are -1..1, y up.
    const float left = batch.origin[0] + run.origin_x, top = batch.origin[1] + run.origin_y;
    PixelBox box;
    box.x0 = std::max(0, static_cast<int>(std::floor((left + 1.0f) / 2.0f * w)));
    box.x1 = std::min(w, static_cast<int>(std::ceil((left + run.box_width + 1.0f) / 2.0f * w)));
    box.y0 = std::max(0, static_cast<int>(std::floor((1.0f - top) / 2.0f * h)));
    box.y1 = std::min(h, static_cast<int>(std::ceil((1.0f - top + run.box_height) / 2.0f * h)));
    return box;
  }

  // Magenta: far from every fill a theme draws text on in at least one channel.
  static constexpr std::uint32_t kLoud = 0xffff00ffu;

  // The scene with the texts of `pass` in the loud colour and every other
  // text invisible. The renderer keeps what it drew of a batch whose
  // revision it has seen: each recolouring is a revision of its own.
  Scene recoloured(const Scene& scene, const std::vector<Placed>& placed, std::size_t pass) {
    Scene out = scene;
    ++m_revision;
    std::vector<std::vector<bool>> loud(out.batches.size());
    for (const Placed& p : placed) {
      if (p.pass != pass) continue;
      auto& marks = loud[p.batch];
      if (marks.empty()) marks.resize(scene.batches[p.batch].text_runs->size(), false);
      marks[p.run] = true;
    }
    for (std::size_t b = 0; b < out.batches.size(); ++b) {
      Batch& batch = out.batches[b];
      batch.source_version = (batch.source_version << 20) ^ m_revision;
      if (!batch.text_runs) continue;
      // Only the loud runs are drawn: every other run would be drawn fully
      // see-through, which leaves each pixel as it was, at the cost of its glyphs.
      auto runs = std::make_shared<std::vector<qim::vantrel_widgets::TextPrimitive>>();
      for (std::size_t r = 0; !loud[b].empty() && r < loud[b].size(); ++r) {
        if (!loud[b][r]) continue;
        auto& run = runs->emplace_back((*batch.text_runs)[r]);
        run.colour = kLoud;
        for (auto& span : run.spans) {
          if (span.has_colour) span.colour = kLoud;
        }
      }
      batch.text_runs = std::move(runs);
    }
    return out;
  }

  static qim::vantrel_theme::Rgba linear(std::uint32_t packed) {
    auto c = qim::vantrel_icon::colour_unpack_linear(packed);
    c[3] = 1.0f;
    return c;
  }

  // The colours a run draws its text in: its own, and each span's own.
  static std::vector<std::uint32_t> colours_of(const qim::vantrel_widgets::TextPrimitive& run) {
    std::vector<std::uint32_t> out;
    std::size_t coloured = 0;
    for (const auto& s : run.spans) {
      if (!s.has_colour || s.end <= s.start) continue;
      coloured += s.end - s.start;
      if (std::find(out.begin(), out.end(), s.colour) == out.end()) out.push_back(s.colour);
    }
    if (coloured < run.text.size()) out.push_back(run.colour);
    return out;
  }

  std::optional<FaintText> measure(const qim::vantrel_widgets::TextPrimitive& run, const Batch& batch, const PixelBox& box,
                                   const std::vector<std::uint8_t>& beneath, const std::vector<std::uint8_t>& ink,
                                   float scale) {
    const int w = static_cast<int>(m_frame.width);
    const int x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
    const float needs = qim::vantrel_colour::minimum_contrast(large_text(run, scale)
                                                                  ? qim::vantrel_colour::TextSize::LargeOrIcon
                                                                  : qim::vantrel_colour::TextSize::Body);
    const int h = static_cast<int>(m_frame.height);
    const auto inked = [&](std::size_t i) {
      int moved = 0;
      for (int c = 0; c < 3; ++c) moved = std::max(moved, std::abs(int(ink[i + c]) - int(beneath[i + c])));
      return moved >= 96;  // a glyph covers at least half of this pixel
    };
    // A pixel on the smoothed edge between two fills (a block's top scrolled
    // to half a pixel) holds a mix of both that no one reads a text against:
    // it lies between its neighbours across the edge, which differ widely.
    const auto on_an_edge = [&](int x, int y) {
      const auto between = [&](int ax, int ay, int bx, int by) {
        if (ax < 0 || ay < 0 || bx >= w || by >= h) return false;
        const std::size_t p = (static_cast<std::size_t>(y) * w + x) * 4;
        const std::size_t a = (static_cast<std::size_t>(ay) * w + ax) * 4, b = (static_cast<std::size_t>(by) * w + bx) * 4;
        int spread = 0, off_a = 0, off_b = 0;
        for (int c = 0; c < 3; ++c) {
          const int lo = std::min(beneath[a + c], beneath[b + c]), hi = std::max(beneath[a + c], beneath[b + c]);
          if (beneath[p + c] < lo - 4 || beneath[p + c] > hi + 4) return false;
          spread = std::max(spread, hi - lo);
          off_a = std::max(off_a, std::abs(int(beneath[p + c]) - int(beneath[a + c])));
          off_b = std::max(off_b, std::abs(int(beneath[p + c]) - int(beneath[b + c])));
        }
        return spread >= 64 && off_a >= 16 && off_b >= 16;
      };
      return between(x, y - 1, x, y + 1) || between(x - 1, y, x + 1, y);
    };
    std::optional<FaintText> worst;
    for (const std::uint32_t colour : colours_of(run)) {
      // Drawn half see-through (a fading dialog, a dimmed text), the colour
      // that reaches the eye lies between the text's and the fill's.
      const float alpha = static_cast<float>(colour >> 24) / 255.0f * batch.opacity;
      if (alpha <= 0.0f) continue;
      const qim::vantrel_theme::Rgba text = linear(colour);
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
          if (!inked(i) || on_an_edge(x, y)) continue;
          const std::uint32_t under = qim::vantrel_theme::pack_rgba(beneath[i], beneath[i + 1], beneath[i + 2]);
          const qim::vantrel_theme::Rgba fill = linear(under);
          qim::vantrel_theme::Rgba seen = fill;
          for (int c = 0; c < 3; ++c) seen[c] = fill[c] + alpha * (text[c] - fill[c]);
          const float ratio = qim::vantrel_colour::contrast_ratio(seen, fill);
          if (ratio >= needs || (worst && worst->ratio <= ratio)) continue;
          worst = FaintText{run.text, ratio, needs, colour, under, batch.opacity};
        }
      }
    }
    return worst;
  }

  qim::vantrel_renderer::testing::GlSceneFrame m_frame;
  std::uint64_t m_revision = 0;
};

/// "#rrggbb" of a packed colour, "#rrggbbaa" when it is see-through, for reports.
inline std::string hex_of(std::uint32_t packed) {
  char out[12];
  std::snprintf(out, sizeof out, "#%02x%02x%02x", packed & 0xffu, (packed >> 8) & 0xffu, (packed >> 16) & 0xffu);
  if ((packed >> 24) != 0xffu) std::snprintf(out + 7, sizeof out - 7, "%02x", packed >> 24);
  return out;
}

}  // namespace qim_app_shared::host::testing
