#include "scan/kernel.h"

#include <array>
#include <string_view>

#include "scan/kernels.h"
#include "text/linsplit.h"
#include "text/syntax.h"
#include "timevol/char2dat.h"
#include "timevol/char2tim.h"
#include "timevol/numdays.h"

namespace teklind::scan {

namespace {

// TEKLIND_X86_KERNELS is set by the build where the target is x86-64 and
// the SSE2 and AVX2 kernel files are compiled.
#if TEKLIND_X86_KERNELS
constexpr std::array<Kernel, 3> BUILT = {Kernel::Portable, Kernel::SSE2, Kernel::AVX2};
#else
constexpr std::array<Kernel, 1> BUILT = {Kernel::Portable};
#endif

bool built(Kernel kernel) {
  for (const Kernel k : BUILT) {
    if (k == kernel) return true;
  }
  return false;
}

}  // namespace

std::span<const Kernel> built_kernels() { return BUILT; }

bool runs_here(Kernel kernel) {
  if (!built(kernel)) return false;
#if TEKLIND_X86_KERNELS
  // The flags the AVX2 kernel is compiled with: -mavx2 -mbmi -mbmi2 -mpopcnt.
  if (kernel == Kernel::AVX2) {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  }
#endif
  return true;
}

Kernel chosen_kernel() {
  static const Kernel chosen = [] {
    Kernel best = Kernel::Portable;
    for (const Kernel k : BUILT) {
      if (runs_here(k)) best = k;  // BUILT lists them slowest first
    }
    return best;
  }();
  return chosen;
}

const char* kernel_name(Kernel kernel) {
  switch (kernel) {
    case Kernel::Portable:
      return "portable";
    case Kernel::SSE2:
      return "SSE2";
    case Kernel::AVX2:
      return "AVX2";
  }
  return "unknown";
}

Reading read_lines(Kernel kernel, const char* p, const char* end, Group& group, DateMemo& dates) {
  switch (kernel) {
#if TEKLIND_X86_KERNELS
    case Kernel::SSE2:
      return read_lines_sse2(p, end, group, dates);
    case Kernel::AVX2:
      return read_lines_avx2(p, end, group, dates);
#endif
    default:
      return read_lines_portable(p, end, group, dates);
  }
}

bool read_sample_day(const char* date, std::int32_t length, std::int32_t& day) {
  std::int32_t d = 0;
  std::int32_t m = 0;
  std::int32_t y = 0;
  if (CHAR2DAT(std::string_view(date, static_cast<std::size_t>(length)), d, m, y) != 0)
    return false;
  day = NUMDAYS(1, 1, 1970, d, m, y);
  return true;
}

bool read_sample_time(const char* time, std::int32_t length, std::int32_t& seconds) {
  std::int32_t fields[3] = {};
  if (CHAR2TIM(std::string_view(time, static_cast<std::size_t>(length)), fields[0], fields[1],
               fields[2]) != 0) {
    return false;
  }
  seconds = 0;
  for (std::size_t k = 0; k < syntax::TIME_FIELDS.size(); ++k) {
    seconds += fields[k] * syntax::TIME_FIELDS[k].seconds;
  }
  return true;
}

bool read_sample_flow(const char* flow, std::int32_t length, double& value) {
  return read_number(std::string_view(flow, static_cast<std::size_t>(length)), value) == 0;
}

}  // namespace teklind::scan
