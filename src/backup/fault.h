// A test seam in the steps of staging and restoring. Each step that touches
// the disk first passes a named fault point; a hook set by a test may end the
// process there (to show that every moment of a restore is safe) or return an
// errno value, which makes that step fail as if the system had reported it
// (a full disk, say). The program itself never sets a hook, and without one
// a fault point costs one test of a pointer.
#pragma once

#include <string_view>

namespace nivakha::backup {

// Returns 0 to let the step run, or an errno value to fail it.
using FaultHook = int (*)(const char* point);

// Installs hook (nullptr removes it). For tests only.
void set_fault_hook(FaultHook hook);

// Passes the point "<label>:<step>": throws the system's message when the
// hook fails it.
void fault_point(std::string_view label, std::string_view step);
// Passes a point whose failure would be ignored anyway: the hook may end the
// process there, but its answer is not used.
void quiet_fault_point(std::string_view label, std::string_view step) noexcept;

}  // namespace nivakha::backup
