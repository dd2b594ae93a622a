#include "vantrel_image_processing/resampling.h"

#include "base/row_workers.h"
#include "base/usable_cores.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_image_processing {
namespace {

using vantrel_image_colour::DecodedPicture;

/// How many helper threads are worth starting to resize a picture of
/// `pixels`: below a few megapixels the threads cost more than they save.
unsigned resize_helpers_for(std::uint64_t pixels) {
  if (pixels < 4'000'000) return 0;
  return std::clamp(base::usable_cores(), 1u, 4u) - 1;
}

struct Tap {
  std::uint32_t index;
  double weight;
};

/// For each output cell, the source cells it covers and by how much.
std::vector<std::vector<Tap>> area_taps(std::uint32_t src, std::uint32_t dst) {
  std::vector<std::vector<Tap>> taps(dst);
  const double ratio = double(src) / double(dst);
  for (std::uint32_t d = 0; d < dst; ++d) {
    const double lo = d * ratio, hi = (d + 1) * ratio;
    for (auto s = std::uint32_t(std::floor(lo)); s < src && double(s) < hi; ++s) {
      const double w = std::min(hi, double(s + 1)) - std::max(lo, double(s));
      if (w > 0) taps[d].push_back({s, w});
    }
  }
  return taps;
}

double sinc(double x) {
  if (x == 0) return 1;
  const double a = M_PI * x;
  return std::sin(a) / a;
}

double lanczos3(double x) { return std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0; }

std::vector<std::vector<Tap>> lanczos_taps(std::uint32_t src, std::uint32_t dst) {
  std::vector<std::vector<Tap>> taps(dst);
  const double ratio = double(src) / double(dst);
  const double scale = std::max(ratio, 1.0);
  const double support = 3.0 * scale;
  for (std::uint32_t d = 0; d < dst; ++d) {
    const double centre = (d + 0.5) * ratio;
    const auto lo = std::int64_t(std::max(0.0, std::floor(centre - support)));
    const auto hi = std::int64_t(std::min(double(src), std::ceil(centre + support)));
    double total = 0;
    for (std::int64_t s = lo; s < hi; ++s) {
      const double w = lanczos3((double(s) + 0.5 - centre) / scale);
      taps[d].push_back({std::uint32_t(s), w});
      total += w;
    }
    if (total != 0)
      for (auto& t : taps[d]) t.weight /= total;
  }
  return taps;
}

/// The taps of every output cell side by side: cell d reads `count[d]`
/// consecutive source cells from `first[d]`, weighed by the floats from
/// `offset[d]` on.
struct FlatTaps {
  std::vector<std::uint32_t> first, count, offset;
  std::vector<float> weight;
};

FlatTaps flat_taps(const std::vector<std::vector<Tap>>& taps) {
  FlatTaps flat;
  for (const auto& cell : taps) {
    flat.first.push_back(cell.empty() ? 0 : cell.front().index);
    flat.count.push_back(std::uint32_t(cell.size()));
    flat.offset.push_back(std::uint32_t(flat.weight.size()));
    for (const Tap& t : cell) flat.weight.push_back(float(t.weight));
  }
  return flat;
}

}  // namespace

namespace {

/// The averaging loop for one way of reading samples as 0..1 values.
template <typename Sample>
void average_areas(const DecodedPicture& in, DecodedPicture& out, const Sample& sample) {
  const unsigned ch = vantrel_image_colour::channel_count(in.layout);
  const auto tx = area_taps(in.width, out.width), ty = area_taps(in.height, out.height);
  double acc[4];
  for (std::uint32_t y = 0; y < out.height; ++y) {
    for (std::uint32_t x = 0; x < out.width; ++x) {
      std::fill(acc, acc + ch, 0.0);
      double total = 0;
      for (const Tap& vy : ty[y]) {
        const std::size_t row = std::size_t(vy.index) * in.width;
        for (const Tap& vx : tx[x]) {
          const double w = vx.weight * vy.weight;
          const std::size_t base = (row + vx.index) * ch;
          for (unsigned c = 0; c < ch; ++c) acc[c] += sample(base + c) * w;
          total += w;
        }
      }
      const std::size_t o = (std::size_t(y) * out.width + x) * ch;
      for (unsigned c = 0; c < ch; ++c) out.set_sample(o + c, total > 0 ? acc[c] / total : 0);
    }
  }
}

}  // namespace

DecodedPicture area_thumbnail(const DecodedPicture& in, std::uint32_t width, std::uint32_t height) {
  DecodedPicture out = vantrel_image_colour::make_picture(width, height, in.layout);
  if (in.width == 0 || in.height == 0) return out;
  // Bytes are read directly (the same values the general reader gives):
  // photographs arrive this way and the general reader dominates otherwise.
  if (vantrel_image_colour::bytes_per_sample(in.layout) == 1)
    average_areas(in, out, [d = in.data.data()](std::size_t i) { return d[i] / 255.0; });
  else
    average_areas(in, out, [&in](std::size_t i) { return in.sample(i); });
  return out;
}

std::vector<std::uint8_t> lanczos3_resize_rgba8(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                std::uint32_t height, std::uint32_t new_width,
                                                std::uint32_t new_height) {
  const std::size_t stride = std::size_t(width) * 4;
  return lanczos3_resize_rows(width, height, new_width, new_height, [&](std::uint32_t y, std::uint8_t* row) {
    std::copy_n(&rgba[y * stride], stride, row);
  });
}

std::vector<std::uint8_t> lanczos3_resize_rows(std::uint32_t width, std::uint32_t height, std::uint32_t new_width,
                                               std::uint32_t new_height, const RowSource& source_row,
                                               const RowFilter& filter) {
  const FlatTaps tx = flat_taps(lanczos_taps(width, new_width)), ty = flat_taps(lanczos_taps(height, new_height));
  // Source rows are read a batch at a time on this thread. While it reads
  // the next batch, helper threads filter the current one and resize it
  // across into a ring of float rows, and resize down the output rows the
  // earlier batches completed. The ring keeps the rows an output row
  // reaches plus two batches.
  constexpr std::uint32_t kBatch = 16;
  std::size_t ring_rows = 2 * kBatch;
  for (std::uint32_t y = 0; y < new_height; ++y) ring_rows = std::max<std::size_t>(ring_rows, ty.count[y] + 2 * kBatch);
  const std::size_t src_stride = std::size_t(width) * 4, mid_stride = std::size_t(new_width) * 4;
  std::vector<float> ring(ring_rows * mid_stride);
  struct Batch {
    std::vector<std::uint8_t> rows;
    std::uint32_t first = 0, count = 0;
  } batches[2];
  for (auto& b : batches) b.rows.resize(kBatch * src_stride);
  const unsigned helpers = resize_helpers_for(std::uint64_t(width) * height);
  struct Scratch {
    std::vector<float> source, sum;
  };
  std::vector<Scratch> scratch(helpers + 1, Scratch{std::vector<float>(src_stride), std::vector<float>(mid_stride)});
  std::vector<std::uint8_t> out(std::size_t(new_width) * new_height * 4);
  Batch* current = &batches[0];
  std::uint32_t down_first = 0, down_end = 0;  // output rows to resize down in this round
  auto across = [&](std::uint32_t i, float* src_f) {
    std::uint8_t* src = &current->rows[i * src_stride];
    if (filter) filter(src);
    for (std::size_t k = 0; k < src_stride; ++k) src_f[k] = float(src[k]);
    float* mid = &ring[((current->first + i) % ring_rows) * mid_stride];
    for (std::uint32_t x = 0; x < new_width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      const float* px = &src_f[std::size_t(tx.first[x]) * 4];
      const float* w = &tx.weight[tx.offset[x]];
      for (std::uint32_t k = 0; k < tx.count[x]; ++k, px += 4)
        for (int c = 0; c < 4; ++c) acc[c] += px[c] * w[k];
      std::copy(acc, acc + 4, &mid[std::size_t(x) * 4]);
    }
  };
  auto down = [&](std::uint32_t y, float* acc) {
    std::fill_n(acc, mid_stride, 0.0f);
    for (std::uint32_t k = 0; k < ty.count[y]; ++k) {
      const float w = ty.weight[ty.offset[y] + k];
      const float* mid = &ring[((ty.first[y] + k) % ring_rows) * mid_stride];
      for (std::size_t i = 0; i < mid_stride; ++i) acc[i] += mid[i] * w;
    }
    std::uint8_t* o = &out[y * mid_stride];
    for (std::size_t i = 0; i < mid_stride; ++i) o[i] = std::uint8_t(std::clamp(std::lround(acc[i]), 0L, 255L));
  };
  // A round's items: the output rows to resize down, then the batch's rows.
  auto work = [&](std::uint32_t item, unsigned worker) {
    Scratch& own = scratch[worker];
    if (item < down_end - down_first) down(down_first + item, own.sum.data());
    else across(item - (down_end - down_first), own.source.data());
  };
  base::RowWorkers workers(helpers, work);
  auto read_batch = [&](Batch& b, std::uint32_t first) {
    b.first = first;
    b.count = first < height ? std::min(kBatch, height - first) : 0;
    for (std::uint32_t i = 0; i < b.count; ++i) source_row(first + i, &b.rows[i * src_stride]);
  };
  read_batch(*current, 0);
  std::uint32_t ready = 0;  // source rows resized across, in the ring
  for (;;) {
    // Output rows are resized down once every source row they reach is in.
    down_first = down_end;
    while (down_end < new_height && ty.first[down_end] + ty.count[down_end] <= ready) ++down_end;
    if (current->count == 0 && down_first == down_end) break;
    workers.start(down_end - down_first + current->count);
    Batch* next = current == &batches[0] ? &batches[1] : &batches[0];
    read_batch(*next, current->first + current->count);
    workers.wait();
    ready = current->first + current->count;
    current = next;
  }
  return out;
}

}  // namespace qim::vantrel_image_processing
