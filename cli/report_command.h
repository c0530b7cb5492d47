// The `tembris report` command.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tembris {

std::unique_ptr<Command> make_report_command();

}  // namespace tembris
