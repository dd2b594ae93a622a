// Costs of the image cropper. Targets: the preview decode of a 24-megapixel
// JPEG under 400 ms (the loading screen shows meanwhile); each output (the
// 800 x 800 profile picture, the 1800 x 600 banner, from a 6000 x 4000 JPEG)
// under 500 ms; one render pass of the image screen under 1 ms of CPU.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "vantrel_image_processing/image_encode.h"
#include "vantrel_image_processing/image_source.h"
#include "vantrel_widgets/vantrelImageCropper/api/image_cropper_api.h"
#include "vantrel_widgets/vantrelImageCropper/mod/vantrel_image_cropper.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_jobs.h"

namespace {

namespace vic = qim::vantrel_widgets::vantrel_image_cropper;
namespace vip = qim::vantrel_image_processing;

/// A 6000 x 4000 photograph-like JPEG: smooth gradients with some texture.
const std::shared_ptr<const std::vector<std::uint8_t>>& large_jpeg() {
  static const auto bytes = [] {
    const std::uint32_t w = 6000, h = 4000;
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
      for (std::uint32_t x = 0; x < w; ++x) {
        std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
        p[0] = std::uint8_t(x * 255 / w), p[1] = std::uint8_t(y * 255 / h), p[2] = std::uint8_t((x ^ y) & 63), p[3] = 255;
      }
    return std::make_shared<const std::vector<std::uint8_t>>(*vip::encode_jpeg(px, w, h, 90));
  }();
  return bytes;
}

void BM_CropperPreviewDecode(benchmark::State& state) {
  const auto& bytes = large_jpeg();
  for (auto _ : state)
    benchmark::DoNotOptimize(vic::decoded_preview_message(vip::image_decode_preview(*bytes, vic::kPreviewSide, vip::ImageOrigin::Local)));
}
BENCHMARK(BM_CropperPreviewDecode)->Name("BM_CropperPreviewDecode/jpeg_24mp")->Unit(benchmark::kMillisecond)->UseRealTime();

void cropper_output(benchmark::State& state, std::uint32_t box_w, std::uint32_t box_h, std::uint32_t out_w,
                    std::uint32_t out_h) {
  vic::CropOutputSpec spec;
  spec.source = large_jpeg();
  spec.x = (6000 - box_w) / 2, spec.y = (4000 - box_h) / 2, spec.width = box_w, spec.height = box_h;
  spec.filter = vic::CropFilter{2, {}};
  spec.output_size = std::pair{out_w, out_h};
  spec.jpeg_quality = 95;
  spec.output_resize_fit = true;
  spec.output_png = false;
  const auto request = vic::image_cropper_processing_request(spec);
  for (auto _ : state) benchmark::DoNotOptimize(vip::image_process_output(request));
}
BENCHMARK_CAPTURE(cropper_output, picture_800, 4000, 4000, 800, 800)
    ->Name("BM_CropperOutput/picture_800")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(cropper_output, banner_1800x600, 6000, 2000, 1800, 600)
    ->Name("BM_CropperOutput/banner_1800x600")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CropperRender(benchmark::State& state) {
  vic::ImageCropperConfig config;
  config.aspect_range = std::pair{1.0f, 1.0f};
  config.aspect_locked = true;
  auto session = vic::image_cropper_new(config);
  // Decode the real picture through the worker and take it in.
  vic::image_cropper_decode(session->handle, std::vector<std::uint8_t>(large_jpeg()->begin(), large_jpeg()->end()));
  vic::join_cropper_workers();
  const qim::vantrel_widgets::LayoutContext ctx{1440, 1280, 1};
  const qim::vantrel_widgets::Rect local{0, 0, 1.0f, 1.0f};
  {
    qim::vantrel_widgets::DisplayList first;
    session->widget->render(first, local, ctx);
  }
  for (auto _ : state) {
    qim::vantrel_widgets::DisplayList out;
    session->widget->render(out, local, ctx);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_CropperRender)->Name("BM_CropperRender/image_screen")->Unit(benchmark::kMicrosecond);

}  // namespace
