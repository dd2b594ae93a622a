#pragma once
// Plays a carried Lottie animation in the widget's rectangle: one pre-rendered
// frame image per redraw, chosen from the clock, the speed and direction, the
// frame range and the loop flag, or a fixed frame. Keeps itself redrawn through
// its next deadline; takes no input.

#include <functional>
#include <optional>
#include <variant>

#include "vantrel_lottie/lottie_source.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_lottie {

using qim::vantrel_lottie::LottieFrames;
using qim::vantrel_lottie::LottieSource;

struct LottieAnimated {};
struct LottieFixed {
  float frame = 0.0f;
};
using LottieFrameMode = std::variant<LottieAnimated, LottieFixed>;

/// The frame shown `elapsed` seconds after the start: a pure function of the widget's fields.
struct LottiePlayback {
  LottieFrameMode frame_mode = LottieAnimated{};
  std::optional<float> start_frame;
  std::optional<float> end_frame;
  float speed = 1.0f;
  bool playing = true;
  bool looping = true;

  std::int32_t frame_at(const LottieFrames& frames, double elapsed_seconds) const;
};

class VantrelLottie final : public VantrelWidget, public LottiePlayback {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_lottie::VantrelLottie";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  explicit VantrelLottie(const LottieSource& source, Instant started = std::chrono::steady_clock::now())
      : started_at(started), source(&source) {}

  Instant started_at;
  const LottieSource* source;
  std::uint32_t tint = 0xffffffffu;  // packed, red in the lowest byte
  bool stretch = false;
  std::function<Instant()> clock = [] { return std::chrono::steady_clock::now(); };

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Heavy; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<Instant> next_deadline() const override;
  bool tracks_position() const override { return true; }
  void on_arranged(const Rect& rect, const LayoutContext& ctx) override;

  /// The rectangle drawn (window units, relative to the widget's centre) and the
  /// pixel size frames are asked for; none when the metadata cannot be read.
  struct Placement {
    Rect rect;
    std::uint32_t frame_width = 1, frame_height = 1;
  };
  std::optional<Placement> placement(const Rect& local, const LayoutContext& ctx) const;

 private:
  float m_centre_x = 0.0f, m_centre_y = 0.0f;  // window units, from the last arrangement
};

}  // namespace qim::vantrel_widgets::vantrel_lottie
