// The shown-text file names the words of a frame once that frame is on the
// screen, not when it is prepared: a program reading it waits for what the
// user sees.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "host/shown_text_file.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/visual_scene.h"
#include "vantrel_renderer/renderer_port/renderer_port.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"

namespace qim_app_shared::host {
namespace {

namespace rp = qim::vantrel_app::renderer_port;
namespace vc = qim::vantrel_controller;

// A renderer that presents every frame it is given.
class PresentingRenderer final : public rp::Renderer {
 public:
  // Reports the given frame as shown at once, with the ids taken from the input, so calling
  // render_frame is the moment of presentation in these tests.
  tl::expected<rp::FrameReport, std::string> render_frame(const rp::RenderInput& input) override {
    rp::FrameReport report;
    report.shown = rp::FrameId{input.surface_generation, input.viewport_generation, input.frame_sequence};
    return report;
  }
  tl::expected<void, std::string> apply_surface_message(rp::SurfaceMessage) override { return {}; }
};

// Services whose frames are prepared from the source as the real ones are.
class Services final : public rp::RendererServices {
 public:
  rp::GpuContext gpu_instance_create() override { return {}; }
  qim::Result<std::unique_ptr<rp::RenderSurface>> render_surface_create(qim::platform::Window&,
                                                                       const rp::GpuContext&) override {
    return std::unique_ptr<rp::RenderSurface>();
  }
  qim::Result<std::unique_ptr<rp::Renderer>> render_context_create(std::unique_ptr<rp::RenderSurface>, std::uint64_t,
                                                                  rp::ViewportCell, const rp::GpuContext&) override {
    return std::unique_ptr<rp::Renderer>(std::make_unique<PresentingRenderer>());
  }
  // Builds the scene on the source's controller and returns the instance and generation by which a
  // later RenderInput names the frame. The first field can be null because PresentingRenderer
  // looks at no scene.
  rp::PreparedFrame frame_prepare_scene(std::unique_ptr<rp::SceneCache>&, rp::FrameSceneSource& source,
                                        rp::Instant instant) override {
    (void)vc::controller_build_scene(*source.controller());
    return {nullptr, instant, source.controller_instance(), source.scene_generation()};
  }
};

// One label's page, named as the source says.
class Page final : public rp::FrameSceneSource {
 public:
  // Instance and generation come from the test, so two pages can pose as successive frames of one
  // window. Layout is run here, before a scene is built from the label.
  Page(std::string text, std::uint64_t instance, std::uint64_t generation)
      : m_instance(instance), m_generation(generation) {
    vc::controller_insert_widget(*m_controller, std::nullopt, {-1, 1, 2, 0.5f}, {},
                                 std::make_unique<qim::vantrel_widgets::vantrel_label::VantrelLabel>(std::move(text)));
    vc::controller_ensure_layout(*m_controller);
  }
  std::uint64_t controller_instance() const override { return m_instance; }
  std::uint64_t scene_generation() const override { return m_generation; }
  vc::VantrelController* controller() override { return m_controller.get(); }

 private:
  std::unique_ptr<vc::VantrelController> m_controller = vc::controller_new({400, 300, 1});
  std::uint64_t m_instance, m_generation;
};

// Gives nothing for a file that cannot be opened and an empty string for one that is empty, so a
// test can tell an unwritten file from one written without texts.
std::optional<std::string> read(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run drawn short of its words (a cut title, a mark in place of words)
// names them after what it draws; a run that says it all is named once.
TEST(ShownTexts, ARunsAccessibleTextFollowsWhatItDraws) {
  qim::vantrel_widgets::TextPrimitive cut("09:00 Budget ch\u2026");
  cut.accessible_text = "Not sent yet: 09:00 Budget check";
  qim::vantrel_widgets::TextPrimitive whole("Gym");
  qim::vantrel_widgets::TextPrimitive same("Retro");
  same.accessible_text = "Retro";
  vc::VisualScene scene;
  scene.batches.emplace_back();
  scene.batches.back().text_runs = std::make_shared<const std::vector<qim::vantrel_widgets::TextPrimitive>>(
      std::vector<qim::vantrel_widgets::TextPrimitive>{cut, whole, same});
  // Three runs give four texts: the cut one adds its accessible text, Gym has none, and Retro's
  // equals what is drawn.
  EXPECT_EQ(shown_texts(scene), (std::vector<std::string>{"09:00 Budget ch\u2026", "Not sent yet: 09:00 Budget check",
                                                          "Gym", "Retro"}));
}

// Each line break of a run is written as the two characters \ and n, so that
// a run stays on one line of the file however many lines it shows.
TEST(ShownTexts, LineBreaksAreWrittenEscaped) {
  vc::VisualScene scene;
  scene.batches.emplace_back();
  scene.batches.back().text_runs = std::make_shared<const std::vector<qim::vantrel_widgets::TextPrimitive>>(
      std::vector<qim::vantrel_widgets::TextPrimitive>{qim::vantrel_widgets::TextPrimitive("\nAgenda\n\nnotes\n"),
                                                       qim::vantrel_widgets::TextPrimitive("plain")});
  EXPECT_EQ(shown_texts(scene), (std::vector<std::string>{"\\nAgenda\\n\\nnotes\\n", "plain"}));
}

// Services that write the shown-text file at `path`, as the variable asks.
std::shared_ptr<rp::RendererServices> watched_services(const std::filesystem::path& path) {
  // A file left by an earlier process with the same id would pass for one written by the test.
  std::filesystem::remove(path);
  ::setenv("TAVIKCAL_SHOWN_TEXT_FILE", path.c_str(), 1);
  std::shared_ptr<rp::RendererServices> services = std::make_shared<Services>();
  write_shown_texts_when_asked(services);
  ::unsetenv("TAVIKCAL_SHOWN_TEXT_FILE");
  // The variable has been read by now, so unsetting it keeps the watching and spares later tests
  // in the process. Renderer and frames must come from the pointer returned here to be watched.
  return services;
}

TEST(ShownTextFile, AFramesTextsAreWrittenOnceThatFrameIsPresented) {
  const auto path = std::filesystem::temp_directory_path() / ("shown-" + std::to_string(::getpid()));
  std::shared_ptr<rp::RendererServices> services = watched_services(path);
  auto renderer = services->render_context_create(nullptr, 1, nullptr, {});
  ASSERT_TRUE(renderer);
  // Stands for the render worker drawing one prepared frame; the pair of instance and generation
  // is what ties it to the texts noted at preparation.
  const auto present = [&](std::uint64_t instance, std::uint64_t generation) {
    rp::RenderInput input;
    input.frame.controller_instance = instance;
    input.frame.scene_generation = generation;
    ASSERT_TRUE((*renderer)->render_frame(input));
  };

  // Two frames prepared before either is drawn, as a render worker lags.
  std::unique_ptr<rp::SceneCache> cache;
  // Both claim instance 7, with generations 1 and 2, so their texts must be held apart until each
  // is presented.
  Page first("Stand-up", 7, 1), second("Design review", 7, 2);
  services->frame_prepare_scene(cache, first, {});
  services->frame_prepare_scene(cache, second, {});
  EXPECT_FALSE(read(path)) << "written before any frame was presented";

  // Generation 2 exists for instance 7, so matching the generation alone would write Design review
  // here.
  present(8, 2);  // another window's frame shows neither
  EXPECT_FALSE(read(path));
  present(7, 1);
  EXPECT_EQ(read(path), "Stand-up\n");
  present(7, 2);
  EXPECT_EQ(read(path), "Design review\n");
  std::filesystem::remove(path);
}

// A page of labels whose texts change between frames, as a month's chips
// and a dialog's field do.
class Labels final : public rp::FrameSceneSource {
 public:
  explicit Labels(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Rows are 0.04 high and 0.04 apart: twenty labels run from 0.95 down to 0.19 without
      // overlapping.
      const float y = 0.95f - 0.04f * static_cast<float>(i);
      ids.push_back(vc::controller_insert_widget(
          *m_controller, std::nullopt, {0, y, 2, 0.04f}, {},
          std::make_unique<qim::vantrel_widgets::vantrel_label::VantrelLabel>(texts[i])));
    }
    vc::controller_ensure_layout(*m_controller);
  }
  void set(std::size_t i, std::string text) {
    // The text is written straight into the widget, so the controller must be told that it is
    // dirty; the raised generation makes the next frame a new one.
    vc::controller_widget_as<qim::vantrel_widgets::vantrel_label::VantrelLabel>(*m_controller, ids[i])->text =
        std::move(text);
    vc::controller_mark_dirty(*m_controller, ids[i]);
    ++m_generation;
  }
  void show(std::size_t i, bool shown) {
    // Hiding leaves the label's text as it is, so a label shown again must bring the same words
    // back into the file.
    vc::controller_set_visible(*m_controller, ids[i], shown);
    ++m_generation;
  }
  std::uint64_t controller_instance() const override { return 3; }
  std::uint64_t scene_generation() const override { return m_generation; }
  vc::VantrelController* controller() override { return m_controller.get(); }
  std::vector<vc::WidgetId> ids;

 private:
  std::unique_ptr<vc::VantrelController> m_controller = vc::controller_new({400, 900, 1});
  std::uint64_t m_generation = 1;
};

// One page goes through a chain of small edits, and after each the file is compared with a fresh
// reading of the whole scene, so an update that misses a changed, hidden or repeated text shows up
// at the edit that caused it.
TEST(ShownTextFile, EachFrameAfterAFewTextsChangedHoldsWhatTheWholeSceneSays) {
  const auto path = std::filesystem::temp_directory_path() / ("shown-edits-" + std::to_string(::getpid()));
  std::shared_ptr<rp::RendererServices> services = watched_services(path);
  auto renderer = services->render_context_create(nullptr, 1, nullptr, {});
  ASSERT_TRUE(renderer);
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back("Event " + std::to_string(i % 15));  // five shown twice
  // Replaces the first Event 4, so Event 0 to Event 3 are the repeated ones and Event 4 remains at
  // index 19. It also puts a text with a line break among the labels.
  texts[4] = "Agenda\nnotes";
  Labels page(texts);

  struct Edit {
    const char* name;
    std::function<void()> make;
  };
  // The edits build on one another. After index 2 becomes Event 0, that text stands at 0, 2 and
  // 15; changing index 0 to Moved then takes away its first place while the other two labels still
  // show it. Emptying index 19 at the end leaves a label with no words.
  const Edit edits[] = {
      {"nothing yet", [] {}},
      {"a title typed into", [&] { page.set(19, "Weekly planning notes"); }},
      {"the same title typed into again", [&] { page.set(19, "Weekly planning notes!"); }},
      {"a text made the same as one above it", [&] { page.set(2, "Event 0"); }},
      {"the first of a repeated text changed", [&] { page.set(0, "Moved"); }},
      {"a label hidden", [&] { page.show(6, false); }},
      {"a text changed while another is hidden", [&] { page.set(7, "Line one\nline two"); }},
      {"the label shown again", [&] { page.show(6, true); }},
      {"a title emptied", [&] { page.set(19, ""); }},
  };
  std::unique_ptr<rp::SceneCache> cache;
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    edit.make();
    services->frame_prepare_scene(cache, page, {});
    rp::RenderInput input;
    input.frame.controller_instance = page.controller_instance();
    input.frame.scene_generation = page.scene_generation();
    ASSERT_TRUE((*renderer)->render_frame(input));
    std::string whole;
    // Nothing changes between the prepared frame and this rebuild, so both describe the same
    // labels. The expected file has one line per text, the last one ended by a line break too.
    for (const std::string& line : shown_texts(vc::controller_build_scene(*page.controller()))) whole += line + '\n';
    // A missing file counts as empty, so it fails against the expected lines and the loop goes on
    // to the next edit.
    EXPECT_EQ(read(path).value_or(""), whole);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace qim_app_shared::host
