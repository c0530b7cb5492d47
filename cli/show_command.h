// The `tembris show` command.
#pragma once

#include <memory>

#include "cli/command.h"

namespace tembris {

std::unique_ptr<Command> make_show_command();

}  // namespace tembris
