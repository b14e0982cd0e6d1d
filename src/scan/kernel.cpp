#include "scan/kernel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "scan/kernel_entries.h"
#include "text/linsplit.h"
#include "text/runend.h"
#include "text/syntax.h"
#include "timevol/char2tim.h"
#include "timevol/moment.h"

namespace teklind::scan {

namespace {

using ReadLines = Reading (*)(const char* p, const char* end, Group& group, KernelMemory& memory);

bool every_processor() { return true; }

// TEKLIND_X86_KERNELS is set by the build where the target is x86-64 and
// the SSE2 and AVX2 kernel files are compiled. With them it passes, for
// each, the instruction sets its file is compiled for, as
// TEKLIND_SET(avx2) TEKLIND_SET(bmi) ...: the same list it takes the
// compiler's flags from, so that a set added to one is asked for here too.
#if TEKLIND_X86_KERNELS
#define TEKLIND_SET(set) &&__builtin_cpu_supports(#set)
bool has_sse2_kernel_sets() {
  __builtin_cpu_init();
  return true TEKLIND_SSE2_KERNEL_SETS;
}
bool has_avx2_kernel_sets() {
  __builtin_cpu_init();
  return true TEKLIND_AVX2_KERNEL_SETS;
}
#undef TEKLIND_SET
#endif

// Every kernel, in the order of Kernel, slowest first: its name, whether
// this build holds it, whether this processor has what it is compiled
// for, and its entry point (null where the build does not hold it).
struct KernelEntry {
  Kernel kernel;
  const char* name;
  bool built;
  bool (*processor_runs)();
  ReadLines read;
};
constexpr std::array KERNELS = {
    KernelEntry{Kernel::Portable, "portable", true, every_processor, read_lines_portable},
#if TEKLIND_X86_KERNELS
    KernelEntry{Kernel::SSE2, "SSE2", true, has_sse2_kernel_sets, read_lines_sse2},
    KernelEntry{Kernel::AVX2, "AVX2", true, has_avx2_kernel_sets, read_lines_avx2},
#else
    KernelEntry{Kernel::SSE2, "SSE2", false, every_processor, nullptr},
    KernelEntry{Kernel::AVX2, "AVX2", false, every_processor, nullptr},
#endif
};
consteval bool in_order_of_kernel() {
  for (std::size_t k = 0; k < KERNELS.size(); ++k) {
    if (KERNELS[k].kernel != static_cast<Kernel>(k)) return false;
  }
  return true;
}
static_assert(in_order_of_kernel(), "a kernel's entry is found at its number");

constexpr std::size_t BUILT_COUNT = static_cast<std::size_t>(
    std::count_if(KERNELS.begin(), KERNELS.end(), [](const KernelEntry& e) { return e.built; }));
constexpr std::array<Kernel, BUILT_COUNT> BUILT = [] {
  std::array<Kernel, BUILT_COUNT> built{};
  std::size_t n = 0;
  for (const KernelEntry& entry : KERNELS) {
    if (entry.built) built[n++] = entry.kernel;
  }
  return built;
}();

const KernelEntry* entry_of(Kernel kernel) {
  const auto k = static_cast<std::size_t>(kernel);
  return k < KERNELS.size() ? &KERNELS[k] : nullptr;
}

// The kernel forced for the process, or none.
bool forced = false;
Kernel forced_kernel = Kernel::Portable;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::span<const Kernel> built_kernels() { return BUILT; }

bool runs_here(Kernel kernel) {
  const KernelEntry* const entry = entry_of(kernel);
  return entry != nullptr && entry->built && entry->processor_runs();
}

Kernel chosen_kernel() {
  static const Kernel fastest = [] {
    Kernel best = Kernel::Portable;
    for (const Kernel k : BUILT) {
      if (runs_here(k)) best = k;  // BUILT lists them slowest first
    }
    return best;
  }();
  return forced ? forced_kernel : fastest;
}

void force_kernel(Kernel kernel) {
  if (!runs_here(kernel)) REPORT_CALL_ERROR("force_kernel");
  forced = true;
  forced_kernel = kernel;
}

const char* kernel_name(Kernel kernel) {
  const KernelEntry* const entry = entry_of(kernel);
  return entry != nullptr ? entry->name : "unknown";
}

std::optional<Kernel> kernel_named(std::string_view name) {
  for (const KernelEntry& entry : KERNELS) {
    const std::string_view known = entry.name;
    if (std::equal(name.begin(), name.end(), known.begin(), known.end(),
                   [](char a, char b) { return lower(a) == lower(b); })) {
      return entry.kernel;
    }
  }
  return std::nullopt;
}

Reading read_lines(Kernel kernel, const char* p, const char* end, Group& group,
                   KernelMemory& memory) {
  const KernelEntry* const entry = entry_of(kernel);
  if (entry == nullptr || !entry->built) REPORT_CALL_ERROR("read_lines");
  return entry->read(p, end, group, memory);
}

bool read_sample_day(const char* date, std::int32_t length, std::int32_t& day) {
  return read_moment_day(std::string_view(date, static_cast<std::size_t>(length)), day);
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
