// The optional files.fig: default names for files of several kinds.
#pragma once

#include "files/openin.h"

namespace teklind {

// Reads files.fig in the current directory and stores the names it gives.
// Every output passed is first set to blanks; a missing file leaves them so.
void READ_FILE_DEFAULTS(FileName& grid_specification, FileName* bore_coordinates = nullptr,
                        FileName* site_sample = nullptr, FileName* bore_pumping = nullptr,
                        FileName* pilot_points = nullptr);

}  // namespace teklind
