#pragma once
// Where the gateway keeps its translation memory unless told: $XDG_DATA_HOME/lexorin
// (~/.local/share/lexorin when unset) on Linux, %LOCALAPPDATA%\Lexorin on Windows.
#include <string>

#include "config/gateway_config.h"

namespace gateway {

// UTF-8; empty when the environment names no such place.
std::string DefaultDataDir(const Environment& environment);
// The default as --help shows it.
std::string DefaultDataDirHelp();

}  // namespace gateway
