/*
 * Flattens an error and its cause into one text, which can then serve as the cause of a new error,
 * outermost message first.
 */
#include "calendar_import/import_error.h"

namespace qim_app_shared::calendar_import {

qim::Error import_error_with_cause(std::string message, const qim::Error& inner) {
  return qim::Error(std::move(message), std::nullopt, import_error_text(inner));
}

std::string import_error_text(const qim::Error& error) {
  if (error.cause.empty()) return error.message;
  return error.message + ": " + error.cause;
}

}  // namespace qim_app_shared::calendar_import
