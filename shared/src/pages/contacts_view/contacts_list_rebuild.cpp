/*
 * Replaces all rows of one list widget with rows built from its items. Each item becomes a child
 * of fixed height, so for rows with variable text the detail is measured at the list's width
 * before the card is mounted. The card's id then goes to the row builder for that kind, which
 * fills it. Entries, records and detail texts are moved into the builders, so whatever is read
 * from them must be read before that call.
 */
#include "pages/contacts_view/contacts_list_rebuild.h"

#include <algorithm>
#include <cmath>

#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_texts.h"
#include "pages/contacts_view/accepted_contact_row.h"
#include "pages/contacts_view/safety_row.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/remove_children.h"
#include "vantrel_image_processing/image_source.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace vc = qim::vantrel_controller;
using Kind = ContactsListItem::Kind;

// Rounds to the nearest quarter, so 13.3 becomes 13.25. Non-finite values and those from a million
// up pass through unchanged.
float quarter(float v) { return std::isfinite(v) && v < 1000000.0f ? std::round(v * 4.0f) / 4.0f : v; }

std::shared_ptr<const qim::vantrel_image::RgbaImage> decoded(const std::optional<std::string>& bytes) {
  // Missing bytes, empty bytes and a failed decode all end as null, which the caller takes as
  // having no avatar.
  if (!bytes || bytes->empty()) return nullptr;
  auto image = qim::vantrel_image_processing::decode_image_source_bounded(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), 160,
      qim::vantrel_image_colour::ImageOrigin::Network);
  return image ? *image : nullptr;
}

WidgetId mount(VantrelController& c, WidgetId list, float height, std::unique_ptr<qim::vantrel_widgets::VantrelWidget> w) {
  vc::LayoutProps props;
  // Equal limits pin the height, so a row does not grow with its content; the height passed in
  // must already fit it.
  props.min_height = props.max_height = height;
  return vc::controller_insert_child(c, list, {}, props, std::move(w));
}

std::unique_ptr<qim::vantrel_widgets::vantrel_card::VantrelCard> card() {
  const auto theme = qim::vantrel_theme::theme();
  auto widget = std::make_unique<qim::vantrel_widgets::vantrel_card::VantrelCard>();
  widget->decoration = qim::vantrel_widgets::surface_style_from_theme();
  widget->radii = {theme.corner_radius, theme.corner_radius, theme.corner_radius, theme.corner_radius};
  // The 12 above and 12 below are the 24 that safety_row_heights adds to its row.
  widget->padding = {12, 12, 12, 12};
  return widget;
}

std::string saved_detail(const ContactEntry& entry) {
  const std::string label = subject_kind_label(entry.subject_kind);
  const std::string value = subject_value(entry);
  const auto notes = core::kd_sockets::trim_ascii(entry.notes);
  // Without notes, label and value take a line each. With notes they share the first line and the
  // trimmed notes follow below.
  if (notes.empty()) return label + "\n" + value;
  return label + " · " + value + "\n" + std::string(notes);
}

}  // namespace

SafetyRowHeights safety_row_heights(const std::string& detail, float width, float scale) {
  const float s = scale > 0 ? scale : 1.0f;
  // Narrow lists are measured as if 120 units were left for the text: a width of 150 leaves 82 and
  // is raised to 120.
  const float text_px = quarter(std::max(std::max(width - 68.0f, 120.0f) * s, 1.0f));
  const float font_px = quarter(std::max(12.0f * s, 1.0f));
  // A line is never lower than its font, even after both were rounded.
  const float line_px = std::max(quarter(std::max(16.0f * s, 1.0f)), font_px);
  // The floor of 16 units applies to an empty detail too, which makes the lowest row 16 + 16 + 24
  // = 56.
  const float measured = std::max(contact_detail_layout_height(detail, text_px, font_px, line_px) / s, 16.0f);
  // As tall as its title, its detail and the card's padding: a fixed floor
  // left a card of two lines mostly empty.
  return {measured, std::max(measured + 16.0f, 30.0f) + 24.0f};
}

void contacts_list_rebuild(const ContactsPageContext& page, VantrelController& c, WidgetId list,
                           std::vector<ContactsListItem> items, float width) {
  vc::controller_remove_children(c, list);
  const float scale = c.viewport.scale > 0 ? c.viewport.scale : 1.0f;
  const auto theme = qim::vantrel_theme::theme();
  for (auto& item : items) {
    // A heading is plain text without a card, so it is mounted here and skips the switch.
    if (item.kind == Kind::Heading) {
      auto heading = std::make_unique<qim::vantrel_widgets::vantrel_text::VantrelText>(item.text);
      heading->font_size = 12;
      heading->line_height = 16;
      heading->colour = theme.text_colour;
      mount(c, list, 24, std::move(heading));
      continue;
    }
    switch (item.kind) {
      case Kind::Empty:
        contacts_text_item_build(item.text, c, mount(c, list, 92, card()));
        break;
      case Kind::Accepted: {
        AcceptedContactRowSpec spec;
        spec.title = contact_display_label(item.accepted.person);
        spec.detail = item.accepted.person.detail;
        spec.avatar = decoded(item.accepted.picture);
        // A picture that could be decoded wins over the pending flag, so a row never has both.
        spec.picture_pending = item.accepted.picture_pending && !spec.avatar;
        // Moved after the title, detail and picture were read from the record.
        spec.names = std::move(item.accepted);
        spec.page = page;
        accepted_contact_row_build(std::move(spec), c, mount(c, list, 80, card()));
        break;
      }
      case Kind::Saved: {
        std::string detail = saved_detail(item.entry);
        const auto heights = contact_row_heights(detail, contact_detail_layout_height, width, 2, scale);
        const auto parent = mount(c, list, heights.row, card());
        contact_edit_row_build({std::move(item.entry), std::move(detail), page, heights.detail}, c, parent);
        break;
      }
      case Kind::Request: {
        // The direction is the first line of the detail, so it is included in the measured height.
        std::string detail = std::string(item.incoming ? languages::ui_text(texts::contacts::incoming)
                                                       : languages::ui_text(texts::contacts::outgoing)) +
                             "\n" + contact_detail_text(item.entry);
        const auto heights =
            contact_row_heights(detail, contact_detail_layout_height, width, item.incoming ? 2 : 1, scale);
        const auto parent = mount(c, list, heights.row, card());
        contact_request_row_build({std::move(item.entry), std::move(detail), page, heights.detail, item.incoming}, c,
                                  parent);
        break;
      }
      case Kind::Safety: {
        std::string detail = safety_detail_text(item.entry);
        // Safety rows have their own height rule instead of contact_row_heights.
        const auto heights = safety_row_heights(detail, width, scale);
        const auto parent = mount(c, list, heights.row, card());
        contact_safety_row_build({std::move(item.entry), std::move(detail), page, heights.detail}, c, parent);
        break;
      }
      // Headings were handled before the switch; the case keeps every kind covered.
      case Kind::Heading:
        break;
    }
  }
}

}  // namespace qim_app_shared::pages::contacts
