#pragma once
// Clock and figures shared by the benchmarks. They print; they assert nothing.
#include <windows.h>

#include <algorithm>
#include <cstdio>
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

// How far a set of figures ranges: one run's median alone hides how much runs differ.
struct Spread {
  std::size_t count = 0;
  double min = 0, median = 0, max = 0;
};

inline Spread SpreadOf(const std::vector<double>& values) {
  Spread spread;
  spread.count = values.size();
  if (values.empty()) return spread;
  const auto [least, most] = std::minmax_element(values.begin(), values.end());
  spread.min = *least;
  spread.max = *most;
  spread.median = Median(values);
  return spread;
}

// Every paired ratio in the order measured, then their spread, on one indented line.
inline void PrintRatios(const std::vector<double>& ratios) {
  std::printf("  ratios:");
  for (double ratio : ratios) std::printf(" %.2f", ratio);
  const Spread spread = SpreadOf(ratios);
  std::printf("; min %.2f, median %.2f, max %.2f, %zu runs\n", spread.min, spread.median, spread.max,
              spread.count);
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
