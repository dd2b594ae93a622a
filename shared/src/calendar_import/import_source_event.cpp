/*
 * Gives each record kind its fixed lower-case name; a value outside the enum falls back to
 * "single".
 */
#include "calendar_import/import_source_event.h"

namespace qim_app_shared::calendar_import {

const char* import_kind_name(ImportSourceKind kind) {
  switch (kind) {
    case ImportSourceKind::Single: return "single";
    case ImportSourceKind::Master: return "master";
    case ImportSourceKind::Exception: return "exception";
    case ImportSourceKind::SplitMaster: return "split_master";
  }
  return "single";
}

}  // namespace qim_app_shared::calendar_import
