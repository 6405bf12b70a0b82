#pragma once
// Clock and figures shared by the benchmarks. They print; they assert nothing.
#include <windows.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double NowMs() {
  LARGE_INTEGER frequency, count;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&count);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Lexorin's and the floor's figures, measured alternately so that both see the same noise.
struct Paired {
  std::vector<double> lexorin, floor, ratio;
  void Add(double lexorinMs, double floorMs) {
    lexorin.push_back(lexorinMs);
    floor.push_back(floorMs);
    ratio.push_back(floorMs > 0 ? lexorinMs / floorMs : 0);
  }
};

}  // namespace bench
