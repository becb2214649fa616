// Replaces the global operator new and delete of the test binary with counting ones.
#include "support/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int64_t> newCalls{0};

void* CountedAlloc(std::size_t size) {
  // Counted before the allocation, so a request that ends in bad_alloc counts too.
  newCalls.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for running out of memory here, so a request for 0
  // bytes asks for 1.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

int64_t flowtest::NewCalls() { return newCalls.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
// CountedAlloc takes its memory from malloc, so these deletes must give it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
