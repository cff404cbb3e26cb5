#include "tests/support/import_patch.h"

#include <stdexcept>

namespace zelvan::test {
namespace {

void Write(void** slot, void* value) {
  DWORD protection = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  *slot = value;
  VirtualProtect(slot, sizeof *slot, protection, &protection);
  FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
}

// The module's import address slot of function, null when it has none.
void** ImportSlot(HMODULE module, const std::string& dll, const std::string& function) {
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       imports.VirtualAddress && d->Name; ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll.c_str()) != 0) continue;
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++addresses) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (function == reinterpret_cast<const char*>(byName->Name))
        return reinterpret_cast<void**>(&addresses->u1.Function);
    }
  }
  return nullptr;
}

}  // namespace

bool Imports(HMODULE module, const std::string& dll, const std::string& function) {
  return ImportSlot(module, dll, function) != nullptr;
}

ImportPatch::ImportPatch(HMODULE module, const std::string& dll, const std::string& function, void* standIn)
    : slot_(ImportSlot(module, dll, function)), original_(nullptr) {
  if (!slot_) throw std::runtime_error("no import of " + function + " from " + dll);
  original_ = *slot_;
  Write(slot_, standIn);
}

ImportPatch::~ImportPatch() { Write(slot_, original_); }

}  // namespace zelvan::test
