#include "tests/transport/live_bytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace zelvan::test {
namespace {

std::atomic<std::ptrdiff_t> g_live{0};
// Keeps the size in front of the block so that delete knows what it frees.
constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                : sizeof(std::size_t);

}  // namespace

std::ptrdiff_t LiveBytes() { return g_live.load(); }

}  // namespace zelvan::test

void* operator new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + zelvan::test::kHeader));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  zelvan::test::g_live += static_cast<std::ptrdiff_t>(size);
  return block + zelvan::test::kHeader;
}

void operator delete(void* pointer) noexcept {
  if (!pointer) return;
  auto* block = static_cast<unsigned char*>(pointer) - zelvan::test::kHeader;
  zelvan::test::g_live -= static_cast<std::ptrdiff_t>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
