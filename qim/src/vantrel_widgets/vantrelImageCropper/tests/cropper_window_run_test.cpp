// The cropper with the profile picture's settings in a real window under the
// test display: a picked JPEG loads, the selection is resized, rotation is
// locked and turned, Sepia is chosen, and the output is the processing of
// exactly the crop that was shown.

#include <gtest/gtest.h>

#include <atomic>

#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_image_processing/image_encode.h"
#include "vantrel_image_processing/image_source.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelImageCropper/api/image_cropper_api.h"
#include "vantrel_widgets/vantrelImageCropper/mod/cropper_pointer.h"
#include "vantrel_widgets/vantrelImageCropper/mod/vantrel_image_cropper.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_geometry.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_jobs.h"
#include "vantrel_widgets/vantrelImageCropper/tests/scripted_file_dialogs.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {
namespace {

namespace vc = vantrel_controller;
namespace vip = vantrel_image_processing;
using namespace vantrel_app::testing;

// One flat colour for the whole picture, so the chip's pixel has the same expected value wherever
// it falls in the image and however the crop is turned.
constexpr std::array<std::uint8_t, 4> kPictureColour{200, 120, 40, 255};

class CropperHost : public AnimatingHost {
 public:
  using AnimatingHost::AnimatingHost;
  // The taps and the sampled pixel are fixed positions worked out for a 720 x 640 window; at
  // another size they would miss their controls.
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{720.0, 640.0}; }
};

ImageCropperConfig profile_picture() {
  ImageCropperConfig c;
  c.title = "Profile Picture";
  c.selection_preview_min_width = 500.0f;
  // Equal ends pin the ratio to 1:1, which matches the square 800 x 800 output.
  c.aspect_range = std::pair{1.0f, 1.0f};
  c.output_size = std::pair{800u, 800u};
  // With both buttons hidden there is no footer, and the controls sit 52 lower than in a cropper
  // that has one: Lock is tapped at y 486 here and at 434 in the geometry test.
  c.show_cancel = c.show_ok = false;
  c.aspect_locked = true;
  c.anchor_enabled = false;
  c.output_png = false;
  c.output_resize_fit = true;
  c.fill_colour = Rgba8{30, 30, 30, 255};
  c.jpeg_quality = 95;
  return c;
}

// One fixture type for the suite, which spans several files of one test program.
using MediaWindowRun = WindowProgramTest;

TEST_F(MediaWindowRun, TheCropperTurnsAPickedJpegIntoTheCropItShowed) {
  PickedImage picture{PickedImage::Kind::Picked, {}, ""};
  {
    std::vector<std::uint8_t> px(300 * 200 * 4);
    // Four bytes a pixel, so the loop steps through 240000 bytes in 60000 copies of the colour.
    for (std::size_t i = 0; i < px.size(); i += 4) std::copy(kPictureColour.begin(), kPictureColour.end(), px.begin() + i);
    picture.bytes = *vip::encode_jpeg(px, 300, 200, 95);
  }

  auto session = image_cropper_new(profile_picture(), std::make_shared<vantrel_image_cropper::testing::ScriptedFileDialogs>(picture));
  ASSERT_TRUE(session);
  ImageCropperHandle handle = session->handle;
  std::unique_ptr<VantrelImageCropper> owned = std::move(session->widget);
  // The raw pointer is taken before mount moves the owner into the controller. It is good for as
  // long as the controller keeps the widget, which covers the frame callback that uses it.
  VantrelImageCropper* widget = owned.get();

  // The frame callback and the window script hand over to one another through these: step 3 tells
  // the script that all taps are done, sampled lets the callback ask for the output, and done lets
  // the script close the window.
  std::atomic<int> step{0};
  std::atomic<bool> saw_loading{false}, sampled{false}, done{false};
  std::optional<CropOutputSpec> shown;
  std::optional<CropOutputResult> result;
  const auto mount = [&](vc::VantrelController& c) {
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{1, 1, 1}));
    // Moves the widget out of its owner, so mounting can happen once.
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {}, std::move(owned));
  };
  const auto each_frame = [&](vc::VantrelController&) {
    widget->poll_after_frame();
    // Somebody else holds the state. The step stays as it is, so the same work is tried again on
    // the next frame.
    if (handle.borrowed()) return;
    // Presses and releases at one point. The borrow ends with the call, which lets several taps
    // follow one another, and the redraw is asked for by hand because the widget's own pointer
    // entry is bypassed.
    const auto tap = [&](CropPoint p) {
      auto s = handle.borrow();
      image_cropper_pointer_down(*s, p);
      image_cropper_pointer_release(*s, p);
      s->redraw_requested = true;
    };
    switch (step.load()) {
      case 0:
        // The press is tested against the laid-out controls, so Select cannot be hit before the
        // first layout exists.
        if (!handle.borrow()->layout) return;
        tap({26, 26});  // Select
        step = 1;
        return;
      case 1: {
        auto s = handle.borrow();
        if (!s->preview) {
          // Latches once the cropper was seen busy without a preview; later frames cannot clear
          // it.
          saw_loading = saw_loading || image_cropper_is_busy(*s);
          return;
        }
        if (!s->selection) return;
        // Pulls the bottom right corner 40 inwards on both axes, which suits the locked square.
        // The output is thus checked on a selection the user changed, not on the initial one.
        const CropPoint corner{s->selection->right(), s->selection->bottom()};
        image_cropper_pointer_down(*s, corner);
        image_cropper_pointer_drag(*s, {corner.x - 40, corner.y - 40});
        image_cropper_pointer_release(*s, {corner.x - 40, corner.y - 40});
        s->redraw_requested = true;
        step = 2;
        return;
      }
      case 2:
        // Lock comes first: with it on, a rotation rounds to the nearest 15 degrees, so the ruler
        // tap gives exactly 30 if it lands within 7.5 degrees of it.
        tap({698, 486});  // Lock
        tap({396, 475});  // 30 degrees on the ruler
        tap({192, 590});  // the Sepia chip
        step = 3;
        return;
      case 3:
        // The chip has to be read first, since an output request brings up the encoding screen.
        if (!sampled) return;
        {
          auto s = handle.borrow();
          // Takes the crop as it stands on screen, in a scope of its own so that the state is
          // released before the request uses the same handle.
          shown = image_cropper_crop_rect(*s);
        }
        // The result is stored before done is set; done is what ends the script's wait and closes
        // the window.
        EXPECT_TRUE(image_cropper_request_crop_output(handle, [&](CropOutputResult r) {
          result = std::move(r);
          done = true;
        }));
        step = 4;
        return;
      default:
        return;
    }
  };

  // The Sepia chip shows the picture through the Sepia matrix in linear light.
  const FilterMatrix sepia = crop_filter_matrix(CropFilter{2, {}});
  const auto linear = crop_filter_apply({srgb8_to_linear(kPictureColour[0]), srgb8_to_linear(kPictureColour[1]),
                                         srgb8_to_linear(kPictureColour[2]), 1},
                                        sepia);
  const auto near_sepia = [&](const std::optional<std::array<int, 3>>& px) {
    if (!px) return false;
    // Two steps of 255 per channel leave room for JPEG loss and rounding.
    for (int k = 0; k < 3; ++k)
      if (std::abs((*px)[k] - int(linear_to_srgb8(linear[k]))) > 2) return false;
    return true;
  };
  std::optional<std::array<int, 3>> chip;
  const int status = run_program([&] { return std::make_unique<CropperHost>(title, mount, each_frame); },
                                 vantrel_renderer::gpu_renderer_services(), [&] {
    std::string window;
    // The assignment inside the condition keeps the window's name for the pixel reads that follow.
    if (!wait_until([&] { return !(window = visible_window(title)).empty(); })) return;
    if (!wait_until([&] { return step.load() == 3; })) return;
    // A loaded machine may present the chosen filter a few frames late.
    wait_until([&] { return near_sepia(chip = window_pixel(window, std::pair{192, 579})); }, std::chrono::seconds(10));
    window_pixel(window, std::pair{192, 579}, std::string(TAVIK_BINARY_DIR) + "/cropper_window.png");
    sampled = true;
    wait_until([&] { return done.load(); });
    vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close});
  });
  // Joined before the checks, so no worker is still running while the captured results are read.
  join_cropper_workers();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(saw_loading);
  EXPECT_TRUE(boxes.empty());

  ASSERT_TRUE(chip);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR((*chip)[k], linear_to_srgb8(linear[k]), 2) << "channel " << k;

  ASSERT_TRUE(result && shown);
  ASSERT_EQ(result->kind, CropOutputResult::Kind::Encoded) << result->message;
  EXPECT_TRUE(shown->rotated);
  EXPECT_NEAR(shown->rotation_degrees, 30, 1e-3);
  EXPECT_EQ(shown->filter.tag, 2u);
  // Matches the JPEG choice of the configuration, without which the expected bytes could be of
  // another format.
  shown->output_png = false;
  // Processing the shown crop again must give the same bytes. A crop that differed in position,
  // angle or filter between screen and output would show up here.
  const auto expected = vip::image_process_output(image_cropper_processing_request(*shown));
  ASSERT_TRUE(expected);
  EXPECT_EQ(result->encoded.bytes, expected->bytes);
  const auto decoded = vip::decode_image_source(result->encoded.bytes, vip::ImageOrigin::Local);
  ASSERT_TRUE(decoded);
  // The size comes from the configuration, whatever the resize and the rotation left selected.
  EXPECT_EQ((*decoded)->width, 800u);
  EXPECT_EQ((*decoded)->height, 800u);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image_cropper
