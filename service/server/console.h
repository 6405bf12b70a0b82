#pragma once
// The gateway's console: whole lines from any thread, each after the local time.
#include <string>

namespace gateway {

void PrintLine(const std::string& line);       // standard output
void PrintProblem(const std::string& line);    // standard error, without the time

}  // namespace gateway
