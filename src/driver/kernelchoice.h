// The scan kernel a run uses. The environment variable TEKLIND_KERNEL
// names one (portable, SSE2 or AVX2, in either case) to use in place of the
// fastest this processor runs, so that a user or a test can compare the
// kernels on a real file.
#pragma once

#include <optional>
#include <ostream>

namespace teklind {

// The name of the variable.
inline constexpr const char* KERNEL_VARIABLE = "TEKLIND_KERNEL";

// Forces the kernel `value` (the variable's value; null or empty when it is
// not set) names. Returns the exit status when the program is to end, after
// one line on `err`: no kernel has that name, or this processor cannot run
// it. A wrong name is never passed over in silence for another kernel.
[[nodiscard]] std::optional<int> force_named_kernel(const char* value, std::ostream& err);

}  // namespace teklind
