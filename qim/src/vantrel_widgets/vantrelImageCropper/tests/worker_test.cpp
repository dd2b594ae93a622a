// The cropper's background work with real codecs and a stand-in dialog.

#include "vantrel_widgets/vantrelImageCropper/state/cropper_jobs.h"
#include "vantrel_image_processing/image_source.h"
#include "vantrel_widgets/vantrelImageCropper/tests/cropper_fixture.h"

namespace qim::vantrel_widgets::vantrel_image_cropper::testing {
namespace {

namespace vip = vantrel_image_processing;

// Matches a whole text, not a part of one, and looks into nested layers.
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
  // Started without settling, so the first decode may still be running. The picture asked for last
  // must win, whichever worker ends first.
  image_cropper_decode(*handle, png_of(120, 60));
  settle();
  auto s = handle->borrow();
  EXPECT_EQ(s->preview_size, (std::pair<std::uint32_t, std::uint32_t>{120, 60}));
  // The generation counts requests, including the one that was replaced; it is what tells a late
  // result from the current one.
  EXPECT_EQ(s->decode_generation, 2u);
  EXPECT_TRUE(s->selection);
}

TEST(CropperDecodeMessage, TooFewPixelsOrADecoderErrorBecomeText) {
  vip::DecodedPreview short_buffer;
  short_buffer.width = 4, short_buffer.height = 3;
  // A 4 x 3 picture needs 48 bytes and gets 47, the smallest shortfall there is.
  short_buffer.pixels.resize(4 * 3 * 4 - 1);
  EXPECT_EQ(decoded_preview_message(short_buffer).error, "decoded preview pixels did not match dimensions");
  const std::vector<std::uint8_t> junk{1, 2, 3};
  // Three bytes are no image. The decoder's failure must arrive as a message with text and without
  // a preview.
  const auto undecodable = decoded_preview_message(vip::image_decode_preview(junk, 1536, vip::ImageOrigin::Local));
  EXPECT_FALSE(undecodable.preview);
  EXPECT_FALSE(undecodable.error.empty());
}

TEST_F(CropperTest, AnUndecodableFileShowsItsErrorInsteadOfThePrompt) {
  make();
  load({1, 2, 3, 4});
  // A copy, so the state is no longer borrowed when the frame is drawn.
  const auto status = handle->borrow()->status_text;
  ASSERT_TRUE(status);
  EXPECT_TRUE(shows(frame(), *status));
}

TEST_F(CropperTest, RequestsFailWhileBusyOrWithoutCover) {
  make();
  int first_calls = 0;
  // The refusals come back from the call itself, each with its own text, and no worker is needed
  // to learn of them.
  EXPECT_EQ(image_cropper_request_crop_output(*handle, [](CropOutputResult) {}).error().message,
            "no image is loaded in the cropper");
  image_cropper_decode(*handle, png_of(200, 100));
  // The decode above has not been settled, so the cropper still counts as busy even if the worker
  // has already finished.
  EXPECT_EQ(image_cropper_request_crop_output(*handle, [&](CropOutputResult) { ++first_calls; }).error().message,
            "cropper is busy");
  settle();
  // Lies wholly off the picture, so there are no pixels to crop.
  handle->borrow()->selection = CropBox{-500, -500, 100, 100};
  EXPECT_EQ(image_cropper_request_crop_output(*handle, [](CropOutputResult) {}).error().message,
            "the selection does not cover the image");
  // A refused request must not call back later, even after the work that blocked it has ended.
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
  // The encoding is certainly finished from here on, so what holds the result back is the missing
  // frame and not the worker.
  join_cropper_workers();
  widget->poll_after_frame();
  EXPECT_FALSE(delivered) << "finished before any frame showed the encoding screen";
  // The poll has collected the result and parked it in the state.
  EXPECT_TRUE(handle->borrow()->completed_output);
  DisplayList out;
  // Rendered directly and polled separately, to look between drawing the screen and delivering the
  // result.
  widget->render(out, local(), ctx);
  EXPECT_TRUE(shows(out, "Encoding Image..."));
  EXPECT_TRUE(widget->poll_after_frame());
  ASSERT_TRUE(delivered);
  ASSERT_EQ(delivered->kind, CropOutputResult::Kind::Encoded) << delivered->message;
  // PNG is what a cropper makes unless its configuration says otherwise.
  EXPECT_EQ(delivered->encoded.mime_type, "image/png");
  EXPECT_TRUE(logged("image cropper: dispatching output completion callback"));
}

TEST_F(CropperTest, AResetDuringOutputDropsItsResult) {
  make();
  load(png_of(200, 100));
  bool called = false;
  ASSERT_TRUE(image_cropper_request_crop_output(*handle, [&](CropOutputResult) { called = true; }));
  // Loading anew drops the receiving end of the output while its worker may still be encoding.
  image_cropper_load(*handle);
  // Joined first, so the worker has tried to deliver and the log line exists when it is looked
  // for.
  join_cropper_workers();
  settle();
  EXPECT_TRUE(logged("image cropper: crop output completion receiver dropped"));
  EXPECT_FALSE(called);
}

TEST_F(CropperTest, AWorkerThatCannotStartEndsTheRequestWithAFailure) {
  make();
  load(png_of(200, 100));
  // Stands for a thread that could not be started: the work is never run.
  handle->borrow()->launch_worker = [](std::function<void()>) { return false; };
  std::optional<CropOutputResult> delivered;
  // The request is still accepted. The failure takes the same path as a result, through the
  // callback after a frame, and the busy state has to end with it.
  ASSERT_TRUE(image_cropper_request_crop_output(*handle, [&](CropOutputResult r) { delivered = std::move(r); }));
  frame();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(delivered->kind, CropOutputResult::Kind::Failed);
  EXPECT_FALSE(image_cropper_is_busy(*handle->borrow()));
}

TEST_F(CropperTest, SelectShowsTheDialogAndDecodesThePick) {
  using Kind = PickedImage::Kind;
  const struct {
    std::string name;
    std::shared_ptr<CropperFileDialogs> dialogs;
    bool decoded;
    std::string status;
  } cases[] = {
      {"picked", std::make_shared<ScriptedFileDialogs>(PickedImage{Kind::Picked, png_of(60, 30), ""}), true, ""},
      {"cancelled", std::make_shared<ScriptedFileDialogs>(PickedImage{Kind::Cancelled, {}, ""}), false, ""},
      {"failed", std::make_shared<ScriptedFileDialogs>(PickedImage{Kind::Failed, {}, "Could not read /x: gone"}), false,
       "Could not read /x: gone"},
      {"no dialogs given", nullptr, false, "No file dialog is available."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null pointer covers the cropper that was given no dialogs; it must report that as a status
    // rather than fail.
    make({}, c.dialogs);
    frame();  // lays out the Select control
    gesture({26, 26}, {26, 26});
    // True even though the scripted answer comes at once, because the answer is not taken up
    // before settle.
    EXPECT_TRUE(image_cropper_is_busy(*handle->borrow())) << "busy while the dialog is open";
    settle();
    auto s = handle->borrow();
    EXPECT_EQ(s->preview != nullptr, c.decoded);
    // Cancelling is not an error and leaves no message behind.
    if (c.status.empty()) EXPECT_FALSE(s->status_text);
    else EXPECT_EQ(s->status_text.value_or(""), c.status);
  }
}

TEST_F(CropperTest, AJpegSaveHandsTheEncodedCropToTheSaveDialog) {
  using Kind = SavedFile::Kind;
  const struct {
    SavedFile answer;
    std::string file_name;
    std::optional<std::string> error;
  } cases[] = {
      {{Kind::Written, "/home/u/chosen.jpg", ""}, "/home/u/chosen.jpg", std::nullopt},
      {{Kind::Cancelled, "", ""}, "cropped-image.jpg", std::nullopt},
      {{Kind::Failed, "", "/home/u/chosen.jpg: Permission denied"}, "cropped-image.jpg",
       "/home/u/chosen.jpg: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file_name + " " + c.error.value_or(""));
    ImageCropperConfig config;
    config.output_size = std::pair{80u, 40u};
    auto dialogs = std::make_shared<ScriptedFileDialogs>(PickedImage{}, c.answer);
    make(config, dialogs);
    load(png_of(200, 100));
    std::optional<CropOutputResult> delivered;
    // JPEG is asked for by the call, whereas the configuration here keeps its PNG default.
    ASSERT_TRUE(image_cropper_request_jpeg_save(*handle, "cropped-image.jpg",
                                                [&](CropOutputResult r) { delivered = std::move(r); }));
    // The first frame draws the encoding screen, which delivery waits for; the one after the join
    // hands the result over.
    frame();
    join_cropper_workers();
    frame();
    ASSERT_TRUE(delivered);
    // All three answers end as Saved, so a caller has to look at error too. A cancelled save has
    // no error and keeps the suggested name; a failed one carries the dialog's text.
    EXPECT_EQ(delivered->kind, CropOutputResult::Kind::Saved);
    EXPECT_EQ(delivered->error, c.error);
    EXPECT_EQ(delivered->file_name, c.file_name);
    const auto saves = dialogs->saves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].suggested_name, "cropped-image.jpg");
    EXPECT_EQ(saves[0].content_type, "image/jpeg");
    // Decoded from what the dialog received, which shows that the configured 80 x 40 reached the
    // file's bytes.
    const auto decoded = vip::decode_image_source(saves[0].bytes, vip::ImageOrigin::Local);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)->width, 80u);
    EXPECT_EQ((*decoded)->height, 40u);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image_cropper::testing
