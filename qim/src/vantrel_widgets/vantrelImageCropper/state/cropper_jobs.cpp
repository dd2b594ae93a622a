/*
 * Runs image decoding, output encoding and the open dialog on workers and brings their results
 * back into the cropper's state. A start function opens a channel, gives the sending end to a
 * worker and keeps the receiving end in the state; the matching take function polls it and applies
 * the result. A worker uses what it captured and does not touch the state. A picked file leads
 * straight into a decode, and a finished decode drops the layout so that the next one fits the new
 * image.
 */
#include "vantrel_widgets/vantrelImageCropper/state/cropper_jobs.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

#include "base/log.h"
#include "vantrel_image/pixel_ops.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_file_dialogs.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_geometry.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_log.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

namespace vip = vantrel_image_processing;

namespace {

// Output workers wait one 120 Hz frame so the encoding screen shows first.
constexpr auto kOneFrame = std::chrono::nanoseconds(8'333'333);

std::string elapsed_ms(std::chrono::steady_clock::time_point start) {
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ms);
  return text;
}

// Dropping a receiver does not stop its worker, whose result is then discarded. The pick job is
// not among them, so an open dialog outlives the start of another decode.
void drop_jobs(ImageCropperState& s) {
  s.decode_job.reset();
  s.pending_output = {};
  s.output_job.reset();
  s.completed_output.reset();
  s.output_presented = false;
}

void run_output(const CropOutputRequest& request, OutputChannel::Sender& sender) {
  std::this_thread::sleep_for(kOneFrame);
  // Taken after the sleep, so that wait is not counted, but a save does count the time its dialog
  // stays open.
  const auto start = std::chrono::steady_clock::now();
  auto output = vip::image_process_output(image_cropper_processing_request(request.spec));
  CropOutputResult result;
  const bool save = request.kind == CropOutputRequest::Kind::SaveJpeg;
  if (!save) {
    if (output) {
      result.kind = CropOutputResult::Kind::Encoded;
      result.encoded = std::move(*output);
    } else {
      result.kind = CropOutputResult::Kind::Failed;
      result.message = output.error().message;
    }
  } else {
    // A save ends as Saved even when it fails, so the reader has to check `error`. A failed crop
    // has its own kind and uses `message`.
    result.kind = CropOutputResult::Kind::Saved;
    result.file_name = request.file_name;
    if (!output) {
      result.error = output.error().message;
    } else {
      const auto dialogs = request.dialogs ? request.dialogs : unavailable_file_dialogs();
      const SavedFile saved = dialogs->save_file(request.file_name, "image/jpeg", output->bytes);
      if (saved.kind == SavedFile::Kind::Written) result.file_name = saved.path;
      if (saved.kind == SavedFile::Kind::Failed) result.error = saved.error;
    }
  }
  log::info(kCropperLogTarget, std::string(save ? "image cropper: jpeg save output worker completed elapsed_ms="
                                                : "image cropper: crop output worker completed elapsed_ms=") +
                                   elapsed_ms(start));
  if (!sender.send(std::move(result)))
    log::warn(kCropperLogTarget, save ? "image cropper: jpeg save output completion receiver dropped"
                                      : "image cropper: crop output completion receiver dropped");
  // Requested after the send, so that the frame can find the result waiting.
  cropper_request_frame();
}

}  // namespace

DecodeMessage decoded_preview_message(Result<vip::DecodedPreview> decoded) {
  DecodeMessage message;
  if (!decoded) {
    message.error = decoded.error().message;
    return message;
  }
  const std::uint64_t w = std::max<std::uint32_t>(decoded->width, 1), h = std::max<std::uint32_t>(decoded->height, 1);
  // Dividing first keeps the test itself from overflowing, and the || below skips the product when
  // it would overflow. A 2 x 2 preview needs 16 bytes, and a longer buffer is accepted.
  const bool overflows = w > std::numeric_limits<std::uint64_t>::max() / 4 / h;
  if (overflows || decoded->pixels.size() < w * 4 * h) {
    message.error = "decoded preview pixels did not match dimensions";
    return message;
  }
  message.preview = std::move(*decoded);
  return message;
}

vip::ImageOutputRequest image_cropper_processing_request(const CropOutputSpec& spec) {
  vip::ImageOutputRequest r;
  r.crop_rect = {spec.x, spec.y, spec.width, spec.height};
  r.source = spec.source;
  r.passthrough = {spec.anchor.x, spec.anchor.y};
  // Tag 0 is the original picture, so the filter is left off instead of being run with an identity
  // matrix.
  if (spec.filter.tag != 0) {
    r.filter_enabled = 1;
    r.colour_matrix = crop_filter_values(spec.filter);
  }
  // Three corners describe a rotated crop, since they fix the fourth. Its natural size comes from
  // its own edges, because the upright crop_rect can be larger than the tilted box inside it.
  if (spec.rotated) {
    r.quad_mode = 1;
    r.quad = {{spec.corner_top_left.x, spec.corner_top_left.y},
              {spec.corner_top_right.x, spec.corner_top_right.y},
              {spec.corner_bottom_left.x, spec.corner_bottom_left.y}};
    r.natural_size = {spec.rotated_size.first, spec.rotated_size.second};
  } else {
    r.natural_size = {spec.width, spec.height};
  }
  if (spec.output_size) r.output_size = vip::OutputSize{spec.output_size->first, spec.output_size->second};
  r.jpeg_quality = spec.jpeg_quality;
  r.fill = spec.fill_colour;
  r.keep_aspect = spec.output_resize_fit;
  r.png = spec.output_png;
  return r;
}

void image_cropper_start_decode(ImageCropperState& s, std::vector<std::uint8_t> bytes) {
  s.filter = CropFilter{};
  s.source_bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  s.preview.reset();
  s.preview_pixels.reset();
  drop_jobs(s);
  s.awaiting_image = false;
  s.status_text.reset();
  // The new number marks older jobs as stale for image_cropper_take_decode. At its maximum it
  // stays put instead of wrapping to 0.
  if (s.decode_generation != std::numeric_limits<std::uint64_t>::max()) ++s.decode_generation;
  auto [sender, receiver] = DecodeChannel::open();
  // Behind a shared_ptr the sender can sit in a lambda that stays copyable. The worker resets it
  // at its end, which lets go of it without waiting for the lambda to be destroyed.
  auto shared_sender = std::make_shared<DecodeChannel::Sender>(std::move(sender));
  // The worker's own reference keeps the bytes alive if another image replaces s.source_bytes
  // meanwhile.
  SourceBytes source = s.source_bytes;
  const bool started = s.launch_worker([source = std::move(source), shared_sender]() mutable {
    const auto start = std::chrono::steady_clock::now();
    auto message = decoded_preview_message(vip::image_decode_preview(*source, kPreviewSide, vip::ImageOrigin::Local));
    if (message.preview) {
      const auto& p = *message.preview;
      log::info(kCropperLogTarget,
                "image cropper: preview decode completed bytes=" + std::to_string(source->size()) + " original=" +
                    std::to_string(std::max(p.original_width, 1u)) + "x" + std::to_string(std::max(p.original_height, 1u)) +
                    " preview=" + std::to_string(std::max(p.width, 1u)) + "x" + std::to_string(std::max(p.height, 1u)) +
                    " elapsed_ms=" + elapsed_ms(start));
    }
    shared_sender->send(std::move(message));  // a cropper that moved on is not an error
    cropper_request_frame();
    source.reset();
    shared_sender.reset();
  });
  if (started) s.decode_job = DecodeJob{std::move(receiver), s.decode_generation};
  else s.status_text = "Could not start the image decoder.";
  cropper_request_frame();
  // Clears the view but not status_text, so a failed launch still shows its message.
  reset_view_for_new_image(s);
  s.notify_requested = false;
}

void image_cropper_start_save(ImageCropperState& s) {
  // One output runs at a time. A request made meanwhile stays pending for a call after
  // image_cropper_take_output has cleared the job.
  if (s.output_job || s.pending_output.kind == CropOutputRequest::Kind::None) return;
  CropOutputRequest request = std::move(s.pending_output);
  // Moving leaves the `kind` enum as it was, so without this reset the same request would start
  // again.
  s.pending_output = {};
  request.dialogs = s.dialogs;
  const bool save = request.kind == CropOutputRequest::Kind::SaveJpeg;
  log::info(kCropperLogTarget, save ? "image cropper: starting jpeg save output worker"
                                    : "image cropper: starting crop output worker");
  auto [sender, receiver] = OutputChannel::open();
  auto shared_sender = std::make_shared<OutputChannel::Sender>(std::move(sender));
  // Copied, because a failed launch still needs the file name from `request`.
  auto shared_request = std::make_shared<CropOutputRequest>(request);
  const bool started = s.launch_worker([shared_request, shared_sender]() mutable {
    run_output(*shared_request, *shared_sender);
    shared_request.reset();
    shared_sender.reset();
  });
  if (started) {
    s.output_job = std::move(receiver);
  } else {
    // The request must still end: the page hears why, and the cropper is free again.
    CropOutputResult failed;
    failed.kind = save ? CropOutputResult::Kind::Saved : CropOutputResult::Kind::Failed;
    failed.file_name = request.file_name;
    const std::string why = "Could not start the image output worker.";
    if (save) failed.error = why;
    else failed.message = why;
    s.completed_output = std::move(failed);
    s.redraw_requested = s.notify_requested = true;
  }
  cropper_request_frame();
}

void image_cropper_start_pick(ImageCropperState& s) {
  // An earlier pick blocks a new one until its result is taken, which keeps it to one dialog at a
  // time.
  if (s.pick_job) return;
  auto [sender, receiver] = PickChannel::open();
  auto shared_sender = std::make_shared<PickChannel::Sender>(std::move(sender));
  auto dialogs = s.dialogs ? s.dialogs : unavailable_file_dialogs();
  const bool started = s.launch_worker([dialogs, shared_sender]() mutable {
    PickedImage picked = dialogs->pick_image();
    PickMessage message;
    // Bytes travel only for a picked file. A cancel with an empty error reaches
    // image_cropper_take_pick as an empty message and leaves the status text as it was.
    if (picked.kind == PickedImage::Kind::Picked) message.bytes = std::move(picked.bytes);
    else message.error = picked.error;
    shared_sender->send(std::move(message));
    cropper_request_frame();
    shared_sender.reset();
  });
  if (started) s.pick_job = std::move(receiver);
  else if (s.status_text != "Could not start the open dialog.") s.status_text = "Could not start the open dialog.";
  s.redraw_requested = true;
  cropper_request_frame();
}

bool image_cropper_take_pick(ImageCropperState& s) {
  if (!s.pick_job) return false;
  std::optional<PickMessage> message;
  const auto poll = s.pick_job->try_receive(message);
  if (poll == PickChannel::Poll::Empty) return false;
  s.pick_job.reset();
  s.redraw_requested = true;
  if (poll == PickChannel::Poll::Disconnected) {
    s.status_text = "Image picker worker disconnected";
  } else if (message->bytes) {
    image_cropper_start_decode(s, std::move(*message->bytes));
  } else if (!message->error.empty() && s.status_text != message->error) {
    s.status_text = message->error;
  }
  return true;
}

bool image_cropper_take_decode(ImageCropperState& s) {
  if (!s.decode_job) return false;
  std::optional<DecodeMessage> message;
  const auto poll = s.decode_job->receiver.try_receive(message);
  if (poll == DecodeChannel::Poll::Empty) return false;
  // Read before the job is destroyed. A result from an earlier decode is dropped with false,
  // leaving the newer image's state untouched.
  const bool current = s.decode_job->generation == s.decode_generation;
  s.decode_job.reset();
  if (!current) return false;
  s.awaiting_image = false;
  s.redraw_requested = true;
  if (poll == DecodeChannel::Poll::Disconnected || !message->preview) {
    s.preview.reset();
    s.preview_pixels.reset();
    s.status_text = poll == DecodeChannel::Poll::Disconnected ? "Image decode worker disconnected" : message->error;
    return true;
  }
  auto& decoded = *message->preview;
  // preview_pixels keeps straight alpha while the image gets premultiplied values, so the copy has
  // to be made before the conversion in place.
  auto straight = std::make_shared<const std::vector<std::uint8_t>>(decoded.pixels);
  vantrel_image::rgba8_premultiply_srgb(decoded.pixels);
  auto image = vantrel_image::image_rgba8_new(decoded.width, decoded.height, false, std::move(decoded.pixels));
  if (!image) {
    s.preview.reset();
    s.preview_pixels.reset();
    s.status_text = image.error().message;
    return true;
  }
  s.preview = std::make_shared<const vantrel_image::RgbaImage>(std::move(*image));
  s.preview_pixels = std::move(straight);
  s.source_size = {decoded.original_width, decoded.original_height};
  s.preview_size = {decoded.width, decoded.height};
  // Without an old layout there are no corners to carry over, and as the selection was cleared
  // when the decode started, the next image_cropper_apply_layout fits the image.
  s.layout.reset();
  s.status_text.reset();
  return true;
}

bool image_cropper_take_output(ImageCropperState& s) {
  if (!s.output_job) return false;
  std::optional<CropOutputResult> message;
  const auto poll = s.output_job->try_receive(message);
  if (poll == OutputChannel::Poll::Empty) return false;
  if (poll == OutputChannel::Poll::Received) {
    s.completed_output = std::move(*message);
  } else {
    // A worker that went away without sending becomes a failed output, so the request still ends
    // with a result.
    CropOutputResult failed;
    failed.kind = CropOutputResult::Kind::Failed;
    failed.message = "cropper output worker disconnected";
    s.completed_output = std::move(failed);
  }
  s.output_job.reset();
  s.redraw_requested = s.notify_requested = true;
  cropper_request_frame();
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
