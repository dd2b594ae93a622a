#pragma once
// The pointer image a display shows now, as the X server reports it to any
// client; kept apart from the tests because the X headers define macros that
// clash with GoogleTest.

#include <optional>
#include <tuple>

namespace qim::vantrel_widgets::vantrel_editor {

/// Width, height, hot spot and a digest of the pixels.
using CursorLook = std::tuple<int, int, int, int, unsigned long>;
std::optional<CursorLook> shown_cursor();

}  // namespace qim::vantrel_widgets::vantrel_editor
