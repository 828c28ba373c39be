// `_shaper_stats()`: what the calling thread's shaper holds, for benchmarks and tests
// (private: not part of the public API).
#pragma once

#include <nanobind/nanobind.h>

namespace zal::py {

void bind_shaper_stats(nanobind::module_& module);

}  // namespace zal::py
