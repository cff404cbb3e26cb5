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
#else
inline constexpr DWORD kMsvcThrowParameters = 3;  // magic, object, type
#define ZELVAN_TEST_THISCALL __attribute__((thiscall))
#endif

// The head of the type description a throw names: attributes, then the
// destructor, on x64 as an offset from the image base the throw carries.
struct MsvcThrowInfo {
  uint32_t attributes = 0;
#ifdef _WIN64
  int32_t destructor = 0;
#else
  const void* destructor = nullptr;
#endif
  uint32_t rest[2] = {};
};

inline ULONG_PTR MsvcImageBase() { return reinterpret_cast<ULONG_PTR>(GetModuleHandleA(nullptr)); }

// A type whose destructor is function, which must lie in the program's image.
inline MsvcThrowInfo MsvcTypeDestroyedBy(const void* function) {
  MsvcThrowInfo type;
#ifdef _WIN64
  type.destructor = static_cast<int32_t>(reinterpret_cast<ULONG_PTR>(function) - MsvcImageBase());
#else
  type.destructor = function;
#endif
  return type;
}

// The throw's parameters, one spare for records with a parameter too many.
inline std::array<ULONG_PTR, 5> MsvcThrowArguments(const void* object, const void* type, ULONG_PTR magic = kMsvcMagic,
                                                   ULONG_PTR imageBase = MsvcImageBase()) {
  return {magic, reinterpret_cast<ULONG_PTR>(object), reinterpret_cast<ULONG_PTR>(type), imageBase, 0};
}

}  // namespace zelvan::test
