/* A module apart from the test programs: a forged throw names its function as
   the thrown type's destructor, and the count tells whether anyone called it. */
#ifdef _WIN64
#define FOREIGN_THISCALL
#else
#define FOREIGN_THISCALL __attribute__((thiscall))
#endif

static int calls;

__declspec(dllexport) void FOREIGN_THISCALL ForeignDestructor(void* object) {
  (void)object;
  ++calls;
}

__declspec(dllexport) int ForeignDestructorCalls(void) { return calls; }
