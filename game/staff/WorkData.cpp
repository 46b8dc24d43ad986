#include "game/staff/WorkData.h"

#include <algorithm>

namespace gf {

void SortWorkByScore(std::vector<WorkData>& jobs, std::vector<WorkData>& scratch) {
  const size_t n = jobs.size();
  if (n < 2) return;
  scratch.resize(n);
  // Bottom-up merge sort. A job from the right run goes first only when it is
  // strictly more urgent, which keeps equal scores in their order.
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi)
        scratch[out++] = jobs[b].percentOfWork < jobs[a].percentOfWork ? jobs[b++] : jobs[a++];
      while (a < mid) scratch[out++] = jobs[a++];
      while (b < hi) scratch[out++] = jobs[b++];
    }
    jobs.swap(scratch);
  }
}

}  // namespace gf
