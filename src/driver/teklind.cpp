#include "driver/teklind.h"

#include "text/runend.h"

namespace teklind {

int program_main() { return run_teklind(); }
int run_teklind() { return 0; }
void error_end() { throw RunEnd{}; }
void plain_end() { throw RunEnd{}; }

}  // namespace teklind
