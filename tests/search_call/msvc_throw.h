// An MSVC C++ throw built by hand, laid out as that runtime raises it: the
// tests are built with GCC and cannot throw one.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

namespace zelvan::test {

inline constexpr DWORD kMsvcCppCode = 0xE06D7363;
inline constexpr ULONG_PTR kMsvcMagic = 0x19930520;
#ifdef _WIN64
inline constexpr DWORD kMsvcThrowParameters = 4;  // magic, object, type, image base
// What the runtime calls to destroy a thrown object: a member function of its type.
#define ZELVAN_TEST_THISCALL
// The description's references: offsets from the image base the throw carries.
using MsvcReference = int32_t;
#else
inline constexpr DWORD kMsvcThrowParameters = 3;  // magic, object, type
#define ZELVAN_TEST_THISCALL __attribute__((thiscall))
using MsvcReference = const void*;
#endif

inline ULONG_PTR MsvcImageBase() { return reinterpret_cast<ULONG_PTR>(GetModuleHandleA(nullptr)); }

// A reference to what lies at address, counted from imageBase on x64.
inline MsvcReference MsvcReferenceTo(const void* address, ULONG_PTR imageBase = MsvcImageBase()) {
#ifdef _WIN64
  return address ? static_cast<int32_t>(reinterpret_cast<ULONG_PTR>(address) - imageBase) : 0;
#else
  (void)imageBase;
  return address;
#endif
}

// The type description a throw names, with the one catchable type and type
// descriptor of a class without bases.
struct MsvcThrowInfo {
  uint32_t attributes = 0;
  MsvcReference destructor{};
  MsvcReference forwardCompatible{};
  MsvcReference catchableTypes{};
};
struct MsvcCatchableTypes {
  int32_t count = 1;
  MsvcReference types[1]{};
};
struct MsvcCatchableType {
  uint32_t properties = 0;
  MsvcReference typeDescriptor{};
  int32_t displacement[3] = {0, -1, 0};
  int32_t size = 8;
  MsvcReference copyConstructor{};
};
struct MsvcTypeDescriptor {
  const void* vftable = nullptr;
  void* spare = nullptr;
  char name[16] = ".?AVThrown@@";
};
struct MsvcThrowType {
  MsvcThrowInfo info;
  MsvcCatchableTypes catchable;
  MsvcCatchableType type;
  MsvcTypeDescriptor descriptor;
};

// The description of a type whose destructor is function (null: none), in
// the program's image as the runtime keeps it: one per program, remade by
// each call. imageBase is what the x64 references count from.
inline const MsvcThrowInfo* MsvcTypeDestroyedBy(const void* function, ULONG_PTR imageBase = MsvcImageBase()) {
  static MsvcThrowType type;
  type = MsvcThrowType{};
  type.info.destructor = MsvcReferenceTo(function, imageBase);
  type.info.catchableTypes = MsvcReferenceTo(&type.catchable);
  type.catchable.types[0] = MsvcReferenceTo(&type.type);
  type.type.typeDescriptor = MsvcReferenceTo(&type.descriptor);
  return &type.info;
}

// The throw's parameters, one spare for records with a parameter too many.
inline std::array<ULONG_PTR, 5> MsvcThrowArguments(const void* object, const void* type, ULONG_PTR magic = kMsvcMagic,
                                                   ULONG_PTR imageBase = MsvcImageBase()) {
  return {magic, reinterpret_cast<ULONG_PTR>(object), reinterpret_cast<ULONG_PTR>(type), imageBase, 0};
}

}  // namespace zelvan::test
