#pragma once
// What a running window shows, seen from outside: with
// TAVIKCAL_SHOWN_TEXT_FILE set, the file it names holds the texts of the
// last frame presented, one a line, so a program driving the window can
// read which words the user sees (in which language) without reading
// pixels. The file is written right after that frame is on the screen.

#include <memory>
#include <string>
#include <vector>

namespace qim::vantrel_app::renderer_port {
class RendererServices;
}
namespace qim::vantrel_controller {
struct VisualScene;
}

namespace qim_app_shared::host {

/// The scene's texts in drawing order, each once; a line break inside a
/// text is written as "\n" so that one text stays one line. A run's
/// accessible text follows its drawn text.
std::vector<std::string> shown_texts(const qim::vantrel_controller::VisualScene& scene);

/// With the variable set, wraps `renderer` so that each presented frame
/// whose texts changed rewrites the file whole; otherwise changes nothing.
void write_shown_texts_when_asked(std::shared_ptr<qim::vantrel_app::renderer_port::RendererServices>& renderer);

}  // namespace qim_app_shared::host
