// Counts the heap allocations of a whole test program: linking the test_allocation_counter
// library replaces the global operator new (every form: plain, array, aligned, nothrow). Used
// to prove that frames which should not allocate do not. malloc called directly (C libraries)
// is not counted.
#pragma once

#include <cstdint>

namespace kestrune::test {

[[nodiscard]] std::int64_t AllocationCount();

}  // namespace kestrune::test
