// Counts heap allocations of the whole benchmark program: linking AllocationCounter.cpp replaces
// malloc and its family (and operator new in every form, which lands there). Used to prove that
// idle frames allocate nothing.
#pragma once

#include <cstdint>

namespace bench {

[[nodiscard]] std::int64_t AllocationCount();

}  // namespace bench
