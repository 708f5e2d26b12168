/*
 * Keeps one process-wide hook in an atomic pointer; each fault point builds "label:step", asks the
 * hook, and throws the errno it returns, except in the quiet form.
 */
#include "backup/fault.h"

#include <atomic>
#include <string>

#include "backup/files.h"

namespace nivakha::backup {
namespace {

std::atomic<FaultHook> hook{nullptr};

int ask(std::string_view label, std::string_view step) {
  FaultHook h = hook.load();
  if (h == nullptr) return 0;
  std::string point;
  point.append(label).append(":").append(step);
  return h(point.c_str());
}

}  // namespace

void set_fault_hook(FaultHook h) { hook.store(h); }

void fault_point(std::string_view label, std::string_view step) {
  if (int err = ask(label, step); err != 0) throw_os(err);
}

// Anything thrown while asking, such as a failed string allocation, is swallowed here to keep the
// noexcept promise.
void quiet_fault_point(std::string_view label, std::string_view step) noexcept {
  try {
    ask(label, step);
  } catch (...) {
  }
}

}  // namespace nivakha::backup
