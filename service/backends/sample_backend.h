#pragma once
// The default backend: translates nothing and marks every answer as a sample, so that
// the program can be tried and tested with no provider at all.
#include <memory>
#include <string>
#include <string_view>

#include "backends/backend.h"

namespace gateway {

// "[sample answer FROM→TO] text", FROM being "auto" when not given.
std::string SampleAnswer(std::string_view from, std::string_view to, std::string_view text);

std::unique_ptr<Backend> MakeSampleBackend();

}  // namespace gateway
