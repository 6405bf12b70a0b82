#pragma once
#include <string>

namespace app {

// The full path of the running executable, however long it is.
std::string ExecutablePath();

// The directory of the running executable, found from its full path as the program finds
// its own at start-up; never ends in a backslash.
std::string ExecutableDirectory();

// A fresh copy of the executable directory found at start-up; never ends in a backslash.
std::string GetRunDirectory();

}  // namespace app
