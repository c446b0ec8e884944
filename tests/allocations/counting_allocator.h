// counting_allocator.h -- counts every heap allocation the program makes, for the steady-state
// test. Without sanitizers it stands in for malloc itself, so C libraries are counted too; under
// AddressSanitizer, which owns malloc, it counts operator new.
#pragma once

// Allocations made so far, by any thread.
long long AllocationCount();
