#pragma once
// A file in the running test program's own folder, where the build puts the program, the
// engine library and the test libraries. The folder is found as the program finds its own.
#include <string>

std::string BesideThisProgram(const std::string& fileName);
