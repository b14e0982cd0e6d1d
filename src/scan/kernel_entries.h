// The kernels behind read_lines, one a file, each compiled with its own
// instruction-set flags; the SSE2 and AVX2 ones only where the target is
// x86-64.
#pragma once

#include <cstdint>

#include "scan/kernel.h"

namespace teklind::scan {

Reading read_lines_portable(const char* p, const char* end, Group& group, KernelMemory& memory);
Reading read_lines_sse2(const char* p, const char* end, Group& group, KernelMemory& memory);
Reading read_lines_avx2(const char* p, const char* end, Group& group, KernelMemory& memory);

// The day number of a sample's date, read afresh; false when it is not a
// valid date. Compiled with the build's own flags, for every kernel.
bool read_sample_day(const char* date, std::int32_t length, std::int32_t& day);
// The seconds of day of a time, and the value of a flow, written in a form
// the kernels do not read themselves, read as the plain reading reads them;
// false where it refuses them. Compiled with the build's own flags.
bool read_sample_time(const char* time, std::int32_t length, std::int32_t& seconds);
bool read_sample_flow(const char* flow, std::int32_t length, double& value);

}  // namespace teklind::scan
