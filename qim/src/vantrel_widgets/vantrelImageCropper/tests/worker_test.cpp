// The cropper's background work with real codecs and a stand-in dialog.

#include "vantrel_widgets/vantrelImageCropper/state/cropper_jobs.h"
#include "vantrel_image_processing/image_source.h"
#include "vantrel_widgets/vantrelImageCropper/tests/cropper_fixture.h"

namespace qim::vantrel_widgets::vantrel_image_cropper::testing {
namespace {

namespace vip = vantrel_image_processing;

bool shows(const DisplayList& list, const std::string& text) {
  for (const auto& t : list.texts)
    if (t.text == text) return true;
  for (const auto& layer : list.layers)
    if (shows(layer.list, text)) return true;
  return false;
}

TEST_F(CropperTest, ASecondDecodeReplacesTheFirst) {
  make();
  image_cropper_decode(*handle, png_of(200, 100));
  image_cropper_decode(*handle, png_of(120, 60));
  settle();
  auto s = handle->borrow();
  EXPECT_EQ(s->preview_size, (std::pair<std::uint32_t, std::uint32_t>{120, 60}));
  EXPECT_EQ(s->decode_generation, 2u);
  EXPECT_TRUE(s->selection);
}

TEST(CropperDecodeMessage, TooFewPixelsOrADecoderErrorBecomeText) {
  vip::DecodedPreview short_buffer;
  short_buffer.width = 4, short_buffer.height = 3;
  short_buffer.pixels.resize(4 * 3 * 4 - 1);
  EXPECT_EQ(decoded_preview_message(short_buffer).error, "decoded preview pixels did not match dimensions");
  const std::vector<std::uint8_t> junk{1, 2, 3};
  const auto undecodable = decoded_preview_message(vip::image_decode_preview(junk, 1536, vip::ImageOrigin::Local));
  EXPECT_FALSE(undecodable.preview);
  EXPECT_FALSE(undecodable.error.empty());
}

TEST_F(CropperTest, AnUndecodableFileShowsItsErrorInsteadOfThePrompt) {
  make();
  load({1, 2, 3, 4});
  const auto status = handle->borrow()->status_text;
  ASSERT_TRUE(status);
  EXPECT_TRUE(shows(frame(), *status));
}

TEST_F(CropperTest, RequestsFailWhileBusyOrWithoutCover) {
  make();
  int first_calls = 0;
  EXPECT_EQ(image_cropper_request_crop_output(*handle, [](CropOutputResult) {}).error().message,
            "no image is loaded in the cropper");
  image_cropper_decode(*handle, png_of(200, 100));
  EXPECT_EQ(image_cropper_request_crop_output(*handle, [&](CropOutputResult) { ++first_calls; }).error().message,
            "cropper is busy");
  settle();
  handle->borrow()->selection = CropBox{-500, -500, 100, 100};
  EXPECT_EQ(image_cropper_request_crop_output(*handle, [](CropOutputResult) {}).error().message,
            "the selection does not cover the image");
  EXPECT_EQ(first_calls, 0);
}

TEST_F(CropperTest, TheResultIsDeliveredOnlyAfterTheEncodingScreenWasDrawn) {
  make();
  load(png_of(200, 100));
  std::optional<CropOutputResult> delivered;
  ASSERT_TRUE(image_cropper_request_crop_output(*handle, [&](CropOutputResult r) {
    delivered = std::move(r);
    // The state is free again: the page may ask for the next output at once.
    EXPECT_FALSE(image_cropper_is_busy(*handle->borrow()));
  }));
  join_cropper_workers();
  widget->poll_after_frame();
  EXPECT_FALSE(delivered) << "finished before any frame showed the encoding screen";
  EXPECT_TRUE(handle->borrow()->completed_output);
  DisplayList out;
  widget->render(out, local(), ctx);
  EXPECT_TRUE(shows(out, "Encoding Image..."));
  EXPECT_TRUE(widget->poll_after_frame());
  ASSERT_TRUE(delivered);
  ASSERT_EQ(delivered->kind, CropOutputResult::Kind::Encoded) << delivered->message;
  EXPECT_EQ(delivered->encoded.mime_type, "image/png");
  EXPECT_TRUE(logged("image cropper: dispatching output completion callback"));
}

TEST_F(CropperTest, AResetDuringOutputDropsItsResult) {
  make();
  load(png_of(200, 100));
  bool called = false;
  ASSERT_TRUE(image_cropper_request_crop_output(*handle, [&](CropOutputResult) { called = true; }));
  image_cropper_load(*handle);
  join_cropper_workers();
  settle();
  EXPECT_TRUE(logged("image cropper: crop output completion receiver dropped"));
  EXPECT_FALSE(called);
}

TEST_F(CropperTest, AWorkerThatCannotStartEndsTheRequestWithAFailure) {
  make();
  load(png_of(200, 100));
  handle->borrow()->launch_worker = [](std::function<void()>) { return false; };
  std::optional<CropOutputResult> delivered;
  ASSERT_TRUE(image_cropper_request_crop_output(*handle, [&](CropOutputResult r) { delivered = std::move(r); }));
  frame();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(delivered->kind, CropOutputResult::Kind::Failed);
  EXPECT_FALSE(image_cropper_is_busy(*handle->borrow()));
}

TEST_F(CropperTest, SelectShowsTheDialogAndDecodesThePick) {
  const fs::path picture = m_dir / "pick.png";
  {
    const auto bytes = png_of(60, 30);
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  const struct {
    std::string dialog;
    bool decoded;
    std::string status_part;
  } cases[] = {
      {"echo '" + picture.string() + "'", true, ""},
      {"exit 1", false, ""},
      {"exit 7", false, "Could not open the open dialog"},
      {"echo '" + m_dir.string() + "'", false, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    make({}, dialog(c.dialog));
    frame();  // lays out the Select control
    gesture({26, 26}, {26, 26});
    EXPECT_TRUE(image_cropper_is_busy(*handle->borrow())) << "busy while the dialog is open";
    settle();
    auto s = handle->borrow();
    EXPECT_EQ(s->preview != nullptr, c.decoded);
    if (c.status_part.empty()) EXPECT_FALSE(s->status_text);
    else EXPECT_NE(s->status_text.value_or("").find(c.status_part), std::string::npos);
  }
}

TEST_F(CropperTest, AJpegSaveReportsThePathWritten) {
  const fs::path target = m_dir / "chosen.jpg";
  ImageCropperConfig config;
  config.output_size = std::pair{80u, 40u};
  make(config, dialog("echo '" + target.string() + "'"));
  load(png_of(200, 100));
  std::optional<CropOutputResult> delivered;
  ASSERT_TRUE(image_cropper_request_jpeg_save(*handle, "cropped-image.jpg", [&](CropOutputResult r) { delivered = std::move(r); }));
  frame();
  join_cropper_workers();
  frame();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(delivered->kind, CropOutputResult::Kind::Saved);
  EXPECT_FALSE(delivered->error) << *delivered->error;
  EXPECT_EQ(delivered->file_name, target.string());
  std::ifstream in(target, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto decoded = vip::decode_image_source(bytes, vip::ImageOrigin::Local);
  ASSERT_TRUE(decoded);
  EXPECT_EQ((*decoded)->width, 80u);
  EXPECT_EQ((*decoded)->height, 40u);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image_cropper::testing
