#pragma once
// The renderer's view of the controller's visual scene: one render item per
// scene batch, sharing the batch's payloads where their layouts agree.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vantrel_controller/visual_scene.h"
#include "vantrel_renderer/render_item.h"

namespace qim::vantrel_controller {
struct VisualScene;
struct SceneBatch;
}  // namespace qim::vantrel_controller

namespace qim::vantrel_renderer {

/// Text style bytes of a text primitive, as every painter writes them:
///   [0] alignment: 1 or 4 right, 2 centre, 3 justified, anything else left;
///   [1] wrapping: 1 by word, 2 by glyph, 3 by word or glyph, anything else none;
///   [2] weight: 0 normal, 1 medium, 2 semibold, 3 bold (larger values bold);
///   [3] always 0;
///   [4] family: 1 monospace, anything else sans;
///   [5] flags: bit 0 italic, bit 1 overflow width, bit 2 rich text, bit 3 short-lived.
/// Span weights are the numeric 400..700; span style flag bit 0 is italic, bit 1 underlined;
/// colours are sRGB bytes packed with red lowest and alpha highest.
/// One item per batch, in the scene's order.
PreparedItems render_items_from_visual_scene(const vantrel_controller::VisualScene& scene);
RenderItem render_item_from_batch(const vantrel_controller::SceneBatch& batch);

/// Converts scenes into items while sharing, from one scene to the next, the
/// converted payloads of every payload the controller still shares: an
/// unchanged widget's shapes, images, texts, mesh and transform references
/// reach the renderer as the very same immutable lists, never copied again.
/// A batch the same as the one at its place in the last scene (its payloads
/// the same lists, its fields the same) gives last scene's item again. When
/// the scene is the last one's list with a few batches given new drawings in
/// place (VisualScene::patched), only those batches are looked at.
class RenderItemPayloads {
 public:
  PreparedItems items_of(const vantrel_controller::VisualScene& scene);
  /// Payloads currently remembered (those of the last scene).
  std::size_t size() const { return m_converted.size(); }

 private:
  struct Entry {
    std::shared_ptr<const void> source;     // keeps the address from being reused
    std::shared_ptr<const void> converted;
    std::uint32_t users = 0;  // the records of the last scene that hold it
  };
  struct Share;
  template <class Out, class In, class Convert>
  std::shared_ptr<const Out> shared(const std::shared_ptr<const In>& in, Convert convert, std::vector<Entry*>& used);

  /// A batch of the last scene, its item and the payload entries it used
  /// (the map's nodes stay where they are until erased).
  struct Converted {
    vantrel_controller::SceneBatch batch;
    RenderItem item;
    std::vector<Entry*> entries;
    bool made = false;
  };

  std::unordered_map<const void*, Entry> m_converted;
  std::vector<Converted> m_last;
  /// The items of the last scene, and which list and which of its in-place
  /// changes they were made of.
  PreparedItems m_items;
  std::uint64_t m_list_serial = 0, m_patch_serial = 0;
  /// Makes the record at `i` for the batch unless it already is the batch's;
  /// the payload entries it held are added to `replaced`.
  void convert(std::size_t i, const vantrel_controller::SceneBatch& b, std::vector<Entry*>& replaced);
  /// Lets go of a record's payloads, and of each one no other record holds.
  void release(std::vector<Entry*>& entries);
};

}  // namespace qim::vantrel_renderer
