// counting_allocator.cpp -- the counting allocator: each allocating call adds one, then hands the
// work to the C library's own allocator.
#include "counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The feature test sits
// in an #if of its own because a preprocessor without __has_feature could not parse the call.
#define COUNT_OPERATOR_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COUNT_OPERATOR_NEW 1
#endif
#endif

namespace {
// Atomic because several threads may allocate at once. It is constant-initialised, so allocations
// made by other files' static constructors are counted too.
std::atomic<long long> allocations{0};
}  // namespace

// Relaxed order is enough: the count guards no other data, and callers compare two readings.
long long AllocationCount() { return allocations.load(std::memory_order_relaxed); }

#ifdef COUNT_OPERATOR_NEW

namespace {
// Alignment 0 means a plain malloc.
void* Allocate(std::size_t size, std::size_t alignment = 0) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding: 100 bytes
  // at alignment 64 become 128. A plain request for 0 bytes asks for 1, so a null result there
  // means failure.
  void* block = alignment ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment *
                                                              alignment)
                          : std::malloc(size ? size : 1);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return Allocate(size, std::size_t(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return Allocate(size, std::size_t(align));
}
// Counts for itself instead of calling Allocate, whose throw would end the program inside a
// noexcept function; failure is returned as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
// One free serves every form, since both malloc and aligned_alloc blocks go back through it.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

#else

// glibc's allocator under its own names; replacing malloc this way is what glibc documents.
extern "C" {
// The wrappers below must call these names: calling malloc from malloc would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
// Each call adds one, even when the block stays where it is.
void* realloc(void* block, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
// aligned_alloc and posix_memalign come through here, so they must not count again themselves.
void* memalign(std::size_t alignment, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  *block = memalign(alignment, size);
  return *block ? 0 : 12;  // ENOMEM
}
void free(void* block) { __libc_free(block); }
}

#endif
