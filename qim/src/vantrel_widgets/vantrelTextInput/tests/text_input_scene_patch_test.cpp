// A key typed into a field of a dialog over a page of 360 tiles reaches the
// frame's scene in place, and asks for no layout after it, when what changed
// is a few widgets' own drawings:
// no batch of the page is made anew, every batch not redrawn keeps its
// payload lists, and the scene is, batch for batch and range for range, the
// one a build from nothing draws at the same moment. Any other change in the
// same frame (a widget shown or hidden, a layout asked for) builds it anew,
// again as a build from nothing does.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/timing.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

namespace vc = vantrel_controller;

// A plain box in one colour, as an event chip or a button draws.
class Tile final : public VantrelWidget {
 public:
  static constexpr WidgetTypeId kTypeId = widget_type_id("tests::scene_patch::Tile");
  explicit Tile(float shade) : shade(shade) {}
  float shade;
  int marks = 0;  // small squares drawn on the box, as a badge's dots
  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::scene_patch::Tile"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    push_quad(out, local, {shade, 0.3f, 0.6f, 1.0f});
    for (int i = 0; i < marks; ++i)
      push_quad(out, Rect{local.x + 0.01f * static_cast<float>(i), local.y, 0.005f, 0.005f}, {1.0f, 1.0f, 1.0f, 1.0f});
  }
};

// Everything the renderer reads of the scene, batch by batch, then its
// ranges and totals; floats as printed, payload lists by their contents.
std::string drawn(const vc::VisualScene& scene) {
  std::ostringstream o;
  for (const vc::SceneBatch& b : scene.batches) {
    o << "batch " << b.index << " key " << b.fragment_key << " group " << b.group << " range " << b.range << " z "
      << b.z << " at " << b.origin[0] << ',' << b.origin[1] << ',' << b.origin[2] << ',' << b.origin[3] << " clip "
      << static_cast<int>(b.clip.kind) << ' ' << b.clip.centre[0] << ',' << b.clip.centre[1] << ' ' << b.clip.size[0]
      << ',' << b.clip.size[1] << " opacity " << b.opacity << '\n';
    if (b.mesh) {
      for (const QuadVertex& v : b.mesh->vertices)
        o << " v " << v.x << ',' << v.y << ' ' << v.colour[0] << ',' << v.colour[1] << ',' << v.colour[2] << '\n';
      for (auto i : b.mesh->indices) o << ' ' << i;
      o << '\n';
    }
    if (b.text_runs) {
      for (const TextPrimitive& t : *b.text_runs)
        o << " text '" << t.text << "' " << t.origin_x << ',' << t.origin_y << ' ' << t.box_width << 'x'
          << t.box_height << " colour " << t.colour << '\n';
    }
    if (b.rounded_rects) {
      for (const BoxPrimitive& r : *b.rounded_rects)
        o << " box " << r.rect.x << ',' << r.rect.y << ' ' << r.rect.width << 'x' << r.rect.height << " fill "
          << r.fill[0] << ',' << r.fill[1] << ',' << r.fill[2] << ',' << r.fill[3] << '\n';
    }
    if (b.images) o << " images " << b.images->size() << '\n';
  }
  for (const vc::SceneRange& r : scene.ranges) {
    o << "range " << r.range << " batch " << r.batch << " group " << r.group << " v " << r.vertices.start << '+'
      << r.vertices.count << " i " << r.indices.start << '+' << r.indices.count << " img " << r.images.start << '+'
      << r.images.count << " box " << r.rounded_rects.start << '+' << r.rounded_rects.count << " text "
      << r.text_runs.start << '+' << r.text_runs.count << '\n';
  }
  const vc::SceneTotals& t = scene.totals;
  o << "totals " << t.vertices << ' ' << t.indices << ' ' << t.images << ' ' << t.rounded_rects << ' ' << t.text_runs;
  return o.str();
}

struct Payloads {
  const void *mesh, *texts, *boxes, *images;
  bool operator==(const Payloads&) const = default;
};
std::vector<Payloads> payloads(const vc::VisualScene& scene) {
  std::vector<Payloads> out;
  for (const vc::SceneBatch& b : scene.batches)
    out.push_back({b.mesh.get(), b.text_runs.get(), b.rounded_rects.get(), b.images.get()});
  return out;
}

// The month's 360 chips, and over them a dialog with a title and a
// location field and a Save button.
struct Window {
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1280.0f, 800.0f, 1.0f});
  WidgetId page = 0, dialog = 0, title = 0, location = 0, save = 0;
  std::vector<WidgetId> chips;

  Window() {
    page = vc::controller_insert_widget(*c, std::nullopt, Rect{0.0f, 0.0f, 2.0f, 2.0f}, {},
                                        std::make_unique<Tile>(0.9f));
    for (int i = 0; i < 360; ++i) {
      const float x = -0.95f + 0.1f * static_cast<float>(i % 20), y = 0.9f - 0.1f * static_cast<float>(i / 20);
      chips.push_back(vc::controller_insert_widget(*c, page, Rect{x, y, 0.09f, 0.04f}, {},
                                                   std::make_unique<Tile>(0.01f * static_cast<float>(i % 50))));
    }
    dialog = vc::controller_insert_widget(*c, std::nullopt, Rect{0.0f, 0.0f, 1.0f, 1.2f},
                                          vc::LayoutProps{.clip_children = 1}, std::make_unique<Tile>(1.0f));
    title = field(Rect{0.0f, 0.4f, 0.8f, 0.1f}, "");
    location = field(Rect{0.0f, 0.2f, 0.8f, 0.1f}, "Main hall");
    save = vc::controller_insert_widget(*c, dialog, Rect{0.3f, -0.5f, 0.2f, 0.1f}, {}, std::make_unique<Tile>(0.2f));
    vc::controller_focus_widget(*c, title);
    vc::controller_build_scene(*c);
    vc::controller_refresh_dirty(*c);  // the fields' texts given before they were mounted
    vc::controller_build_scene(*c);
  }
  WidgetId field(Rect rect, std::string text) {
    auto input = std::make_unique<VantrelTextInput>();
    input->clock = [] { return Instant{}; };  // the caret shown, never blinking away
    input->placeholder = "Title";
    input->set_text(std::move(text));
    return vc::controller_insert_widget(*c, dialog, rect, {}, std::move(input));
  }
  void type(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) ASSERT_TRUE(vc::controller_text_commit(*c, text.substr(i, 1)));
  }
  void key(vc::KeyAction action) { ASSERT_TRUE(vc::controller_key_action(*c, action)); }
  void recolour(WidgetId id, float shade) {
    vc::controller_widget_as<Tile>(*c, id)->shade = shade;
    vc::controller_invalidate(*c, id);
  }
};

struct Edit {
  const char* name;
  std::function<void(Window&)> make;
  bool in_place;
};

TEST(TextInputScenePatch, EachEditDrawsWhatABuildFromNothingDrawsAndOnlyAFieldsEditsStayInPlace) {
  const Edit edits[] = {
      {"a letter typed", [](Window& w) { w.type("m"); }, true},
      {"a word typed before the frame", [](Window& w) { w.type("eeting "); }, true},
      {"a letter deleted", [](Window& w) { w.key(vc::KeyAction::Backspace); }, true},
      {"the caret moved", [](Window& w) { w.key(vc::KeyAction::Left); }, true},
      // The caret gives way to the selection: the batch list changes.
      {"the text selected", [](Window& w) { w.key(vc::KeyAction::ShiftHome); }, false},
      {"the selection typed over", [](Window& w) { w.type("Lunch"); }, false},
      {"a letter typed and the Save button recoloured",
       [](Window& w) {
         w.type("!");
         w.recolour(w.save, 0.7f);
       },
       true},
      // Other primitive counts in one batch move the ranges of those after it.
      {"a letter typed and the Save button given two marks",
       [](Window& w) {
         w.type("s");
         vc::controller_widget_as<Tile>(*w.c, w.save)->marks = 2;
         vc::controller_invalidate(*w.c, w.save);
       },
       true},
      {"a chip of the page given a mark",
       [](Window& w) {
         vc::controller_widget_as<Tile>(*w.c, w.chips[3])->marks = 1;
         vc::controller_invalidate(*w.c, w.chips[3]);
       },
       true},
      {"a chip of the page recoloured, then a letter typed",
       [](Window& w) {
         w.recolour(w.chips[200], 0.95f);
         w.type("?");
       },
       true},
      {"the second field focused and typed into",
       [](Window& w) {
         ASSERT_TRUE(vc::controller_focus_widget(*w.c, w.location));
         w.type(" B");
       },
       false},
      {"a letter typed in the second field", [](Window& w) { w.type("2"); }, true},
      {"a letter typed and a chip hidden",
       [](Window& w) {
         w.type("x");
         vc::controller_set_visible(*w.c, w.chips[17], false);
       },
       false},
      {"a letter typed while a chip is hidden", [](Window& w) { w.type("y"); }, true},
      {"a letter typed and the chip shown again",
       [](Window& w) {
         w.type("z");
         vc::controller_set_visible(*w.c, w.chips[17], true);
       },
       false},
      {"a letter typed and the Save button's layout asked for",
       [](Window& w) {
         w.type("w");
         vc::controller_mark_dirty(*w.c, w.save);
       },
       false},
      {"the field emptied", [](Window& w) {
         w.key(vc::KeyAction::SelectAll);
         w.key(vc::KeyAction::Backspace);
       }, true},
      {"a letter typed into the empty field", [](Window& w) { w.type("a"); }, true},
  };
  Window w;
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    const std::uint64_t flattened = w.c->batches_flattened;
    const std::vector<Payloads> before = payloads(w.c->scene);
    edit.make(w);
    const std::string patched = drawn(vc::controller_build_scene(*w.c));
    EXPECT_FALSE(w.c->scene_dirty);
    EXPECT_EQ(w.c->batches_flattened == flattened, edit.in_place) << "batches flattened: "
                                                                   << w.c->batches_flattened - flattened;
    if (edit.in_place) {
      const std::vector<Payloads> after = payloads(w.c->scene);
      ASSERT_EQ(after.size(), before.size());
      std::size_t kept = 0;
      for (std::size_t i = 0; i < after.size(); ++i) kept += after[i] == before[i];
      EXPECT_GE(kept + 8, after.size()) << "batches not redrawn were given other payloads";
    }

    // After the frame the window asks its widgets for redraws of their own:
    // an edit the controller delivered has been drawn and needs none.
    EXPECT_FALSE(vc::controller_refresh_dirty(*w.c)) << "the edit asks for the window to be laid out again";

    vc::controller_repaint_all(*w.c, vc::FullSceneReason::ExternalRequest);
    EXPECT_EQ(patched, drawn(vc::controller_build_scene(*w.c)));
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
