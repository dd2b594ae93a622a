#pragma once
// The progress cells of the cached wellbeing view: day cells keyed by
// (habit, date), period cells by (habit, period start), written as an array
// of [[habit, day], {cell}] entries in key order, each cell object with its
// sixteen members in byte order.

#include <map>
#include <string>
#include <utility>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"
#include "core/wellbeing/cell.h"

namespace qim_app_shared::core::wellbeing {

using CellKey = std::pair<std::string, std::string>;  // (habit uuid, date or period start)
using CellMap = std::map<CellKey, Cell>;

/// Appends the map as its array of entries; cannot fail.
void encode_cell_map(std::string& out, const CellMap& cells);
/// The array of entries; a cell object or an array of exactly its sixteen
/// fields; a later entry of the same key wins.
qim::Result<CellMap> decode_cell_map(kd_sockets::JsonReader& reader);

}  // namespace qim_app_shared::core::wellbeing
