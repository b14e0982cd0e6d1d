/*
 * Applies the scan kernel the environment variable names, or refuses with one line on the error
 * stream naming the kernels that run here. A null or empty value leaves the choice untouched and
 * the run goes on.
 */
#include "driver/kernelchoice.h"

#include <string>
#include <string_view>

#include "driver/options.h"
#include "scan/kernel.h"
#include "text/runend.h"

namespace teklind {

namespace {

// The kernels this processor runs, for the one-line refusal.
std::string kernels_here() {
  std::string names;
  for (const scan::Kernel kernel : scan::built_kernels()) {
    if (!scan::runs_here(kernel)) continue;
    if (!names.empty()) names += ", ";
    names += scan::kernel_name(kernel);
  }
  return names;
}

}  // namespace

std::optional<int> force_named_kernel(const char* value, std::ostream& err) {
  // Unset and set-but-empty are treated alike: nothing is forced.
  if (value == nullptr || *value == '\0') return std::nullopt;
  const std::optional<scan::Kernel> kernel = scan::kernel_named(value);
  if (kernel && scan::runs_here(*kernel)) {
    scan::force_kernel(*kernel);
    return std::nullopt;
  }
  // The message tells an unknown name apart from a known kernel this processor cannot run, and
  // returns EXIT_USAGE so the caller ends the run.
  err << "teklind: " << KERNEL_VARIABLE << '=' << shown_argument(value)
      << (kernel ? ": that scan kernel does not run here" : ": no such scan kernel")
      << " (kernels that run here: " << kernels_here() << ")\n"
      << std::flush;
  return EXIT_USAGE;
}

}  // namespace teklind
