#pragma once
// The control over an obscured input's trailing icon that shows or hides its
// text: a stop of the Tab order right after the field, and a toggle button
// of its own for assistive technology, read as a child of the field. The
// field keeps drawing the icon and handling the pointer on it; the toggle
// takes Space and Enter, draws the focus ring, and acts through the field,
// so a key does exactly what a click on the icon does.

#include <memory>
#include <string_view>

#include "vantrel_controller/widget/vantrel_widget.h"
#include "vantrel_widgets/painting/decoration.h"

namespace qim::vantrel_widgets::vantrel_text_input {

class VantrelTextInput;

/// The input a toggle acts on; the input clears it when it goes, so a toggle
/// that outlives it (its entry taken over by another widget) does nothing.
struct RevealLink {
  VantrelTextInput* input = nullptr;
};

/// Held by the input: binds the link to the input in place, once mounted. A
/// copy or a move of the input starts without one, and the input's end
/// clears it.
class RevealLinkHolder {
 public:
  RevealLinkHolder() = default;
  RevealLinkHolder(const RevealLinkHolder&) {}
  RevealLinkHolder(RevealLinkHolder&&) noexcept {}
  RevealLinkHolder& operator=(const RevealLinkHolder&) {
    release();
    return *this;
  }
  RevealLinkHolder& operator=(RevealLinkHolder&&) noexcept {
    release();
    return *this;
  }
  ~RevealLinkHolder() { release(); }

  /// A link to `input`, which a toggle reads for as long as the input lives.
  std::shared_ptr<const RevealLink> bind(VantrelTextInput* input);

 private:
  void release();
  std::shared_ptr<RevealLink> m_link;
};

class RevealToggle final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_text_input::RevealToggle";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  explicit RevealToggle(std::shared_ptr<const RevealLink> link);

  /// Drawn around the icon while the toggle has the focus.
  WidgetDecoration focus_ring;

  bool focused() const { return m_focused; }

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  /// A touch tap, or a screen reader's click: what a click on the icon does.
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool set_focused(bool focused) override;
  /// Only while the field offers the toggle (obscured, with an interactive icon).
  bool is_focusable() const override;
  bool focus_on_tap() const override { return true; }
  bool key_action(KeyAction action) override;
  /// A toggle button named in the user's language, pressed while the text shows.
  AccessibleNode accessible() const override;

 private:
  VantrelTextInput* active_input() const;
  std::shared_ptr<const RevealLink> m_link;
  bool m_focused = false;
};

}  // namespace qim::vantrel_widgets::vantrel_text_input
