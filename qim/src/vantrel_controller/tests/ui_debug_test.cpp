/*
 * Checks how debug strips are cut around excluded rects, and how each remaining piece becomes a
 * box record plus a quad in the mesh.
 */
#include "vantrel_controller/ui_debug.h"

#include <gtest/gtest.h>

namespace qim::vantrel_controller {
namespace {

using vantrel_widgets::Rect;

TEST(UiDebugStrips, CutsAroundExclusions) {
  const Rect strip{0, 0, 2, 0.1f};
  struct Case {
    const char* name;
    std::vector<Rect> exclusions;
    std::size_t pieces;
  } cases[] = {
      {"none", {}, 1},
      {"disjoint", {Rect{0, 1, 0.2f, 0.2f}}, 1},
      {"covering", {Rect{0, 0, 3, 1}}, 0},
      {"middle, thinner than the strip", {Rect{0, 0, 0.2f, 0.04f}}, 4},
      {"middle, full height", {Rect{0, 0, 0.2f, 0.5f}}, 2},
      {"sliver left over", {Rect{0.5e-7f, 0, 2, 1}}, 0},  // a left piece 1e-7 wide is not drawn
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Mesh mesh;
    std::vector<BoxPrimitive> rects;
    ui_debug_add_strip(mesh, rects, strip, 800, 600, {1, 0, 0, 1}, k.exclusions);
    // Each piece adds one record, four vertices and six indices, that is two triangles.
    EXPECT_EQ(rects.size(), k.pieces);
    EXPECT_EQ(mesh.vertices.size(), k.pieces * 4);
    EXPECT_EQ(mesh.indices.size(), k.pieces * 6);
    for (const auto& r : rects) EXPECT_EQ(r.kind, 5);
  }
}

TEST(UiDebugStrips, PiecesComeLeftRightAboveBelow) {
  // Left and right take the full height, above and below only the width of the hole, so no pieces
  // overlap. The left one spans -1 to -0.5, which gives centre -0.75 and width 0.5.
  const auto pieces = rect_difference(Rect{0, 0, 2, 1}, Rect{0, 0, 1, 0.5f});
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0], (Rect{-0.75f, 0, 0.5f, 1}));
  EXPECT_EQ(pieces[1], (Rect{0.75f, 0, 0.5f, 1}));
  EXPECT_EQ(pieces[2], (Rect{0, 0.375f, 1, 0.25f}));
  EXPECT_EQ(pieces[3], (Rect{0, -0.375f, 1, 0.25f}));
}

TEST(UiDebugStrips, FullMeshAddsOnlyRecordsAndPixelBoxesAreCentred) {
  Mesh mesh;
  // Four more vertices would make 65536, so the mesh stays as it is while the record is still
  // added.
  mesh.vertices.resize(65532);
  std::vector<BoxPrimitive> rects;
  ui_debug_add_strip(mesh, rects, Rect{0, 0, 1, 1}, 800, 600, {1, 1, 1, 1}, {});
  EXPECT_EQ(mesh.vertices.size(), 65532u);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].shape, (std::array<float, 4>{-200, -150, 200, 150}));
}

}  // namespace
}  // namespace qim::vantrel_controller
