#pragma once
// The wellbeing failure code for a reply or plan this client cannot use: a
// record that breaks its rules, a listing that repeats its cursor, a request
// that could not be built. It stands where the service's own six-digit codes
// stand, so the pages show it as a reference in the same way.

namespace qim_app_shared::core::wellbeing {

inline constexpr const char* kUnusableReplyCode = "219910";

}  // namespace qim_app_shared::core::wellbeing
