#include "core/horlane/unified.h"

#include <unordered_map>

#include "base/unicode_space.h"
#include "core/horlane/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane {
namespace {

const std::string& instance_or_template(const Texts& instance, std::size_t i,
                                        const Texts& templ, std::size_t t) {
  const std::string& own = text_at(instance, i);
  if (!is_blank(own)) return own;
  const std::string& shared = text_at(templ, t);
  return shared.empty() ? own : shared;
}

EventRow join_one(const Texts& inst, const Texts& templ) {
  const std::string& occurrence_id = text_at(inst, 0);
  const std::string& series_root = text_at(templ, 1);

  // A master template stands for the whole series; only the master's own
  // occurrence keeps that kind, the others are its generated clones.
  std::string kind = text_at(templ, 7);
  if (kind == "recurrence_master" && !series_root.empty() && series_root != occurrence_id) {
    kind = "recurrence_clone";
  }

  std::string series_id;
  if (!is_blank(text_at(templ, 2))) {
    series_id = text_at(templ, 2);
  } else if (kind == "recurrence_clone") {
    series_id = series_root;
  } else if (kind == "special_day" && series_root != occurrence_id && !text_at(inst, 5).empty()) {
    series_id = series_root;
  }

  EventRow row(kEventRowColumns);
  row[event_column::id] = occurrence_id;
  for (std::size_t col = 1; col <= 4; ++col) row[col] = text_at(templ, col + 2);
  row[event_column::kind] = std::move(kind);
  for (std::size_t col = 6; col <= 8; ++col) row[col] = text_at(templ, col + 2);
  row[event_column::start] = text_at(inst, 2);
  row[event_column::end] = text_at(inst, 3);
  for (std::size_t col = 11; col <= 18; ++col) row[col] = text_at(templ, col);
  row[event_column::series_id] = std::move(series_id);
  row[event_column::occurrence_detail] = text_at(inst, 4);
  row[event_column::occurrence_key] = text_at(inst, 5);
  for (std::size_t col = 22; col <= 27; ++col) row[col] = text_at(templ, col - 1);
  row[event_column::first_date] = instance_or_template(inst, 6, templ, 19);
  row[event_column::end_date] = instance_or_template(inst, 7, templ, 20);
  // The instance overrides these whenever it is long enough to carry them,
  // even with an empty text.
  for (std::size_t col = 32; col <= 35; ++col) {
    const std::size_t i = col - 24;
    row[col] = i < inst.size() ? inst[i] : text_at(templ, col - 5);
  }
  return row;
}

}  // namespace

qim::Result<std::vector<EventRow>> join_unified_event_rows(const Rows& instances,
                                                           const std::vector<Rows>& tables) {
  if (tables.empty()) return instances;
  std::unordered_map<std::string, const Texts*> templates;
  for (const auto& templ : tables.front()) templates[text_at(templ, 0)] = &templ;

  std::vector<EventRow> rows;
  rows.reserve(instances.size());
  for (const auto& inst : instances) {
    const std::string& template_id = text_at(inst, 1);
    auto found = templates.find(template_id);
    if (found == templates.end()) {
      return qim::fail("ListEventsUnified returned instance with missing template_id: " +
                       template_id);
    }
    rows.push_back(join_one(inst, *found->second));
  }
  return rows;
}

qim::Result<std::vector<EventRow>> join_unified_event_rows(const kd_sockets::RObj& reply) {
  return join_unified_event_rows(reply.p4, reply.p5);
}

std::int64_t event_row_start_ms(const EventRow& row) {
  return read_signed(text_at(row, event_column::start)).value_or(0);
}

std::int64_t event_row_end_ms(const EventRow& row) {
  auto end = read_signed(text_at(row, event_column::end));
  return end ? *end : event_row_start_ms(row);
}

SeriesOrderKey event_row_series_order(const EventRow& row) {
  SeriesOrderKey key;
  const std::string kind = ascii_lower(qim::trim_unicode_space(text_at(row, event_column::kind)));
  if (kind == "recurrence_master") {
    key.rank = 0;
  } else if (kind == "recurrence_clone") {
    key.rank = 1;
  } else if (kind == "recurrence_exception") {
    key.rank = 2;
  }
  const std::string_view series_start = qim::trim_unicode_space(text_at(row, event_column::local_start));
  key.off_start = series_start.empty() || series_start != qim::trim_unicode_space(text_at(row, event_column::occurrence_key));
  key.start = event_row_start_ms(row);
  return key;
}

}  // namespace qim_app_shared::core::horlane
