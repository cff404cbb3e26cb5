#include "search/msvc_exception.h"

#include <cstddef>
#include <cstdint>

namespace zelvan {
namespace {

constexpr DWORD kMsvcCppCode = 0xE06D7363;
constexpr ULONG_PTR kFirstMagic = 0x19930520, kLastMagic = 0x19930522;

// The head of the runtime's description of a thrown type, which is all the
// destructor needs. On x64 its fields are offsets from the image base that
// the record carries as its fourth parameter.
#ifdef _WIN64
constexpr DWORD kParameters = 4;  // magic, object, type, image base
struct ThrowInfoHead {
  uint32_t attributes;
  int32_t destructor;
};
using Destructor = void (*)(void* object);
#else
constexpr DWORD kParameters = 3;  // magic, object, type
struct ThrowInfoHead {
  uint32_t attributes;
  void* destructor;
};
using Destructor = void(__attribute__((thiscall)) *)(void* object);
#endif

constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kExecutable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

// Asked of the memory manager rather than tried: a fault here would be an
// exception inside the guard's own handler.
bool Accessible(const void* address, size_t size, DWORD protections) {
  const auto* at = static_cast<const char*>(address);
  const auto* end = at + size;
  if (at == nullptr || end < at) return false;
  while (at < end) {
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(at, &region, sizeof region) != sizeof region) return false;
    if (region.State != MEM_COMMIT || (region.Protect & PAGE_GUARD) || !(region.Protect & protections)) return false;
    at = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
  }
  return true;
}

}  // namespace

void DestroyMsvcExceptionObject(const EXCEPTION_RECORD& record) {
  if (record.ExceptionCode != kMsvcCppCode || record.NumberParameters != kParameters) return;
  const ULONG_PTR magic = record.ExceptionInformation[0];
  if (magic < kFirstMagic || magic > kLastMagic) return;
  void* object = reinterpret_cast<void*>(record.ExceptionInformation[1]);
  const auto* type = reinterpret_cast<const ThrowInfoHead*>(record.ExceptionInformation[2]);
  if (!Accessible(object, 1, kReadable) || !Accessible(type, sizeof *type, kReadable)) return;
  // A type without a destructor leaves nothing to do.
  if (type->destructor == 0) return;
#ifdef _WIN64
  const auto imageBase = static_cast<uintptr_t>(record.ExceptionInformation[3]);
  if (imageBase == 0) return;
  void* code = reinterpret_cast<void*>(imageBase + static_cast<intptr_t>(type->destructor));
#else
  void* code = type->destructor;
#endif
  if (!Accessible(code, 1, kExecutable)) return;
  reinterpret_cast<Destructor>(code)(object);
}

}  // namespace zelvan
