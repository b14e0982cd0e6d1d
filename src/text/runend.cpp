/*
 * Builds the RunEnd values that end a run, a call-error notice or an empty plain end, and throws
 * them.
 */
#include "text/runend.h"

#include "text/fixedtext.h"

namespace teklind {

void REPORT_CALL_ERROR(std::string_view routine) {
  RunEnd end;
  end.exit_status = EXIT_NORMAL;
  end.console_notice = "\n *** PROGRAMMING ERROR CALLING SUBROUTINE ";
  end.console_notice += trim_trailing(routine);
  end.console_notice += " ***\n";
  throw end;
}

void plain_end() { throw RunEnd{}; }

}  // namespace teklind
