#include "vantrel_overlay/dialog/dialog_geometry.h"

#include <algorithm>

namespace qim::vantrel_overlay::dialog {
namespace {

constexpr float kFallback = 150.0f;

float positive_or(const std::optional<std::array<float, 2>>& v, int axis, float otherwise) {
  return v && (*v)[axis] > 0.0f ? (*v)[axis] : otherwise;
}

}  // namespace

std::vector<float> dialog_row_button_widths(std::size_t count, float inner_width) {
  if (count == 0) return {};
  const float n = static_cast<float>(count);
  const float share = (inner_width - kButtonGap * (n - 1)) / n;
  float width = std::clamp(share, kMinButtonWidth, kMaxButtonWidth);
  if (width * n + kButtonGap * (n - 1) > inner_width) width = std::max(share, 1.0f);
  return std::vector<float>(count, width);
}

std::vector<std::vector<WrappedButton>> dialog_wrap_buttons(std::span<const float> natural, float width,
                                                            float spacing) {
  std::vector<std::vector<WrappedButton>> rows;
  float used = 0.0f;
  for (std::size_t i = 0; i < natural.size(); ++i) {
    const float w = std::min(std::max(natural[i], kMinButtonWidth), width);
    if (rows.empty() || used + spacing + w > width) {
      rows.emplace_back();
      used = w;
    } else {
      used += spacing + w;
    }
    rows.back().push_back({i, w});
  }
  for (auto& row : rows) {
    float taken = spacing * static_cast<float>(row.size() - 1);
    for (const WrappedButton& b : row) taken += b.width;
    const float extra = (width - taken) / static_cast<float>(row.size());
    for (WrappedButton& b : row) b.width += extra;
  }
  return rows;
}

std::array<float, 2> dialog_size(const DialogSizing& s, std::array<float, 2> window, float natural_width,
                                 const std::function<float(float)>& height_for_width) {
  const std::array<float, 2> room{std::max(window[0] - s.margins.left - s.margins.right, 1.0f),
                                  std::max(window[1] - s.margins.top - s.margins.bottom, 1.0f)};
  std::array<float, 2> cap = room, minimum{};
  for (int axis = 0; axis < 2; ++axis) {
    if (s.max_size && (*s.max_size)[axis] > 0.0f && (*s.max_size)[axis] < room[axis]) cap[axis] = (*s.max_size)[axis];
    if (s.min_size) minimum[axis] = (*s.min_size)[axis];
  }
  const auto clamp_axis = [&](float v, int axis) {
    if (v == 0.0f) v = kFallback;
    v = std::min(std::max(v, minimum[axis]), std::max(minimum[axis], cap[axis]));
    return std::max(v, 1.0f);
  };
  const auto explicit_capped = [&](int axis) {
    return s.explicit_size && (*s.explicit_size)[axis] > 0.0f ? std::min((*s.explicit_size)[axis], room[axis]) : 0.0f;
  };
  float w = 0.0f, h = 0.0f;
  switch (s.mode) {
    case DialogSizeMode::FillWidth:
      w = clamp_axis(std::max({cap[0], minimum[0], explicit_capped(0)}), 0);
      h = clamp_axis(positive_or(s.explicit_size, 1, height_for_width(w)), 1);
      break;
    case DialogSizeMode::FillHeight:
      w = clamp_axis(positive_or(s.explicit_size, 0, natural_width), 0);
      h = std::max({cap[1], explicit_capped(1) > 0.0f ? std::max(explicit_capped(1), minimum[1]) : 0.0f, 1.0f});
      break;
    case DialogSizeMode::ContentWithPreference:
    case DialogSizeMode::Content: {
      const bool prefer = s.mode == DialogSizeMode::ContentWithPreference;
      float want_w = natural_width;
      if (prefer && s.placement_size[0] > 0.0f) want_w = s.placement_size[0];
      w = clamp_axis(positive_or(s.explicit_size, 0, want_w), 0);
      float want_h = 0.0f;
      if (prefer && s.placement_size[1] > 0.0f) want_h = s.placement_size[1];
      if (want_h <= 0.0f) want_h = s.explicit_size && (*s.explicit_size)[1] > 0.0f ? 0.0f : height_for_width(w);
      h = clamp_axis(positive_or(s.explicit_size, 1, want_h), 1);
      break;
    }
    case DialogSizeMode::Fill:
      w = std::max({cap[0], minimum[0], explicit_capped(0), 1.0f});
      h = std::max({cap[1], minimum[1], explicit_capped(1), 1.0f});
      break;
  }
  return {w, h};
}

}  // namespace qim::vantrel_overlay::dialog
