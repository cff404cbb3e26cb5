#include "search/msvc_exception.h"

#include <cstddef>
#include <cstdint>

namespace zelvan {
namespace {

constexpr DWORD kMsvcCppCode = 0xE06D7363;
constexpr ULONG_PTR kFirstMagic = 0x19930520, kLastMagic = 0x19930522;

// The runtime's description of a thrown type. On x64 its references are
// offsets from the image base that the record carries as its fourth
// parameter; on x86 they are addresses.
#ifdef _WIN64
constexpr DWORD kParameters = 4;  // magic, object, type, image base
using Reference = int32_t;
using Destructor = void (*)(void* object);
#else
constexpr DWORD kParameters = 3;  // magic, object, type
using Reference = const void*;
using Destructor = void(__attribute__((thiscall)) *)(void* object);
#endif

struct ThrowInfo {
  uint32_t attributes;
  Reference destructor;
  Reference forwardCompatible;
  Reference catchableTypes;
};
struct CatchableTypeArray {
  int32_t count;
  // count references to CatchableType follow.
};
struct CatchableType {
  uint32_t properties;
  Reference typeDescriptor;
  int32_t displacement[3];
  int32_t size;
  Reference copyConstructor;
};
struct TypeDescriptorHead {
  const void* vftable;
  void* spare;
  char firstOfName;
};

// A type that more classes derive from than this is no real one.
constexpr int32_t kMostCatchableTypes = 4096;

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

// The loaded module image that holds an address, read from its own headers.
// The thrower's runtime keeps every part of a throw's description, and the
// destructor, in the image of the module that threw; a record whose parts lie
// anywhere else (the heap, another module) was made up by someone, and what it
// names as a destructor could be any function of the process.
class ModuleImage {
 public:
  explicit ModuleImage(const void* address) {
    MEMORY_BASIC_INFORMATION region;
    if (address == nullptr || VirtualQuery(address, &region, sizeof region) != sizeof region ||
        region.Type != MEM_IMAGE) {
      return;
    }
    const auto* base = static_cast<const char*>(region.AllocationBase);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (!Accessible(dos, sizeof *dos, kReadable) || dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) return;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (!Accessible(nt, sizeof *nt, kReadable) || nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) {
      return;
    }
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
    const WORD count = nt->FileHeader.NumberOfSections;
    if (!Accessible(sections, sizeof *sections * count, kReadable)) return;
    base_ = base;
    size_ = nt->OptionalHeader.SizeOfImage;
    sections_ = sections;
    sectionCount_ = count;
  }

  uintptr_t base() const { return reinterpret_cast<uintptr_t>(base_); }

  // size readable bytes at address, all inside the image.
  bool Holds(const void* address, size_t size) const {
    const auto at = reinterpret_cast<uintptr_t>(address);
    return base_ != nullptr && at >= base() && size <= size_ && at - base() <= size_ - size &&
           Accessible(address, size, kReadable);
  }

  // Code of one of the image's executable sections, mapped executable.
  bool HoldsCode(const void* address) const {
    if (base_ == nullptr) return false;
    const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - base();
    for (WORD i = 0; i < sectionCount_; ++i) {
      const IMAGE_SECTION_HEADER& section = sections_[i];
      const DWORD length = section.Misc.VirtualSize ? section.Misc.VirtualSize : section.SizeOfRawData;
      if ((section.Characteristics & IMAGE_SCN_MEM_EXECUTE) && offset >= section.VirtualAddress &&
          offset - section.VirtualAddress < length) {
        return Accessible(address, 1, kExecutable);
      }
    }
    return false;
  }

 private:
  const char* base_ = nullptr;
  size_t size_ = 0;
  const IMAGE_SECTION_HEADER* sections_ = nullptr;
  WORD sectionCount_ = 0;
};

// What a reference of the description points at; null for none.
const void* Resolve(Reference reference, uintptr_t imageBase) {
#ifdef _WIN64
  return reference == 0 ? nullptr : reinterpret_cast<const void*>(imageBase + static_cast<intptr_t>(reference));
#else
  (void)imageBase;
  return reference;
#endif
}

// The thrown type's catchable types and their type descriptors, all in image.
bool CatchableTypesIn(const ModuleImage& image, const ThrowInfo& info) {
  const auto* array = static_cast<const CatchableTypeArray*>(Resolve(info.catchableTypes, image.base()));
  if (!image.Holds(array, sizeof *array) || array->count < 1 || array->count > kMostCatchableTypes) return false;
  const auto* types = reinterpret_cast<const Reference*>(array + 1);
  if (!image.Holds(types, sizeof *types * array->count)) return false;
  for (int32_t i = 0; i < array->count; ++i) {
    const auto* type = static_cast<const CatchableType*>(Resolve(types[i], image.base()));
    if (!image.Holds(type, sizeof *type)) return false;
    const void* descriptor = Resolve(type->typeDescriptor, image.base());
    if (!image.Holds(descriptor, sizeof(TypeDescriptorHead))) return false;
  }
  return true;
}

}  // namespace

void DestroyMsvcExceptionObject(const EXCEPTION_RECORD& record) {
  if (record.ExceptionCode != kMsvcCppCode || record.NumberParameters != kParameters) return;
  const ULONG_PTR magic = record.ExceptionInformation[0];
  if (magic < kFirstMagic || magic > kLastMagic) return;
  void* object = reinterpret_cast<void*>(record.ExceptionInformation[1]);
  const auto* info = reinterpret_cast<const ThrowInfo*>(record.ExceptionInformation[2]);
  const ModuleImage image(info);
  if (!Accessible(object, 1, kReadable) || !image.Holds(info, sizeof *info)) return;
#ifdef _WIN64
  // Every reference counts from the base of the image that holds them.
  if (record.ExceptionInformation[3] != image.base()) return;
#endif
  // A type without a destructor leaves nothing to do.
  const void* code = Resolve(info->destructor, image.base());
  if (code == nullptr || !CatchableTypesIn(image, *info) || !image.HoldsCode(code)) return;
  reinterpret_cast<Destructor>(const_cast<void*>(code))(object);
}

}  // namespace zelvan
