/*
 * Builds the path of a file in the test program's own folder.
 */
#include "support/beside_this_program.h"

#include "app/executable_path.h"

std::string BesideThisProgram(const std::string& fileName) {
  return app::ExecutableDirectory() + "\\" + fileName;
}
