#pragma once
// Plans as text, every field of every record with floats by their bits, and
// instance lists as bytes: for tests comparing a plan kept or brought up in
// place with one built whole, and the comparison of two such frames.

#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantrel_renderer/render_plan.h"
#include "vantrel_renderer/renderer.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer::testing {

inline std::string scissor_text(const Scissor& s) {
  return std::to_string(s.x) + ',' + std::to_string(s.y) + ',' + std::to_string(s.width) + ',' + std::to_string(s.height);
}

inline std::string floats_text(const std::array<float, 4>& v) {
  std::string out;
  for (float f : v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    out += std::to_string(bits) + ' ';
  }
  return out;
}

/// Every field of the plan, one line per record.
inline std::string plan_text(const RenderPlan& p) {
  std::ostringstream o;
  for (const MeshDraw& m : p.meshes)
    o << "mesh " << m.batch << ' ' << scissor_text(m.scissor) << ' ' << m.vertex_bytes << ' ' << m.index_bytes << ' '
      << m.index_count << ' ' << int(m.square) << '\n';
  for (std::size_t k = 0; k < p.rects.size(); ++k)
    for (const RectRange& r : p.rects[k])
      o << "rects " << k << ' ' << r.batch << ' ' << scissor_text(r.scissor) << ' ' << r.first << '+' << r.count << ' '
        << int(r.rectangular_clip) << '\n';
  for (const SharedMeshDraw& u : p.underlines)
    o << "underline " << u.batch << ' ' << scissor_text(u.scissor) << ' ' << u.vertex_offset << '+' << u.vertex_bytes
      << ' ' << u.index_offset << '+' << u.index_bytes << ' ' << u.index_count << '\n';
  for (const ImageRange& i : p.images)
    o << "images " << i.batch << ' ' << i.texture_key << ' ' << scissor_text(i.scissor) << ' ' << i.first << '+'
      << i.count << '\n';
  for (const GlyphRange& g : p.glyphs)
    o << "glyphs " << g.batch << ' ' << scissor_text(g.scissor) << ' ' << g.page << ' ' << g.first << '+' << g.count
      << ' ' << int(g.alpha) << ' ' << int(g.colour_page) << '\n';
  for (const PlanSpan& s : p.spans)
    o << "span " << s.group_order << ' ' << s.first_entry << '+' << s.entry_count << ' ' << s.first_step << '+'
      << s.step_count << ' ' << s.layer << ' ' << int(s.kind) << '\n';
  for (const PlanStep& s : p.steps) o << "step " << s.kind << ' ' << s.index << '\n';
  for (const PlanBatch& d : p.drawn)
    o << "drawn " << d.batch << ' ' << d.run << ' ' << floats_text(d.bounds) << scissor_text(d.scissor) << ' '
      << d.shapes[0] << '-' << d.shapes[1] << ' ' << d.glyphs[0] << '-' << d.glyphs[1] << ' ' << int(d.placed) << '\n';
  for (const auto& [first, last] : p.step_drawn) o << "step_drawn " << first << ' ' << last << '\n';
  return o.str();
}

/// A list's bytes, for comparing instances bit for bit.
template <class T>
std::string bytes_of(const std::vector<T>& list) {
  return {reinterpret_cast<const char*>(list.data()), list.size() * sizeof(T)};
}

/// Expects the frame just drawn by the retained renderer (`damaged`) to be the
/// one drawn whole: the same plan, shape and glyph instances, and pixels.
inline void expect_drawn_alike(KeptAndWholeFrames& f) {
  const Renderer& kept = *f.damaged->renderer;
  const Renderer& whole = *f.whole->renderer;
  EXPECT_EQ(plan_text(kept.plan), plan_text(whole.plan));
  EXPECT_TRUE(bytes_of(kept.staging.rounded_rects) == bytes_of(whole.staging.rounded_rects)) << "shape instances";
  EXPECT_TRUE(bytes_of(kept.staging.glyphs) == bytes_of(whole.staging.glyphs)) << "glyph instances";
  EXPECT_TRUE(*kept.device->read_texture(*f.kept->acquire().texture) ==
              *whole.device->read_texture(*f.fresh->acquire().texture))
      << "the kept frame's pixels";
}

}  // namespace qim::vantrel_renderer::testing
