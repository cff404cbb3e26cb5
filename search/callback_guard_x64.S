// The frame that owns the guard's exception handler. On x64 a handler belongs to a function through its unwind data,
// and GCC has no way to name a handler of our own for a C++ function, so this one frame is written by hand. It calls
// the C++ body (which holds the catch for GCC's own exceptions) and is where the handler resumes after unwinding
// everything the callback left on the stack.
//
// bool zelvan_x64_guard_enter(void* call, bool (*body)(void* call));
//
// Its frame is laid out in callback_guard_frame_x64.h.

#include "search/callback_guard_frame_x64.h"
#include "search/nonvolatiles_x64.inc"

        .text
        .p2align 4
        .globl  zelvan_x64_guard_enter
        .def    zelvan_x64_guard_enter; .scl 2; .type 32; .endef
        .seh_proc zelvan_x64_guard_enter
zelvan_x64_guard_enter:
        // Every non-volatile register is saved here, not left to the unwinder: on resumption they then come back from
        // our own frame even if a host frame's unwind data is careless about them.
        SAVE_NONVOLATILES ZELVAN_GUARD_FRAME_SIZE, ZELVAN_GUARD_XMM_AT

        // The floating-point control state is part of what a caller may rely on, but unwinding does not restore it: a
        // callback that changed the rounding mode or unmasked an exception and then faulted would leave that to us.
        stmxcsr ZELVAN_GUARD_MXCSR_AT(%rsp)
        fnstcw  ZELVAN_GUARD_X87_CW_AT(%rsp)
        movq    %rcx, ZELVAN_GUARD_CALL_SLOT(%rsp)
        leaq    .Lresume(%rip), %rax
        movq    %rax, ZELVAN_GUARD_RESUME_SLOT(%rsp)
        // The call is not followed by the epilogue: the unwinder would take the return address for a point inside
        // it and skip our handler.
        call    *%rdx
        movzbl  %al, %eax

.Lrestore:
        RESTORE_NONVOLATILES ZELVAN_GUARD_FRAME_SIZE, ZELVAN_GUARD_XMM_AT
        ret

        // Reached only through RtlUnwindEx from the handler, with rsp back at this frame's establisher frame. A fault
        // in the middle of x87 code can also leave values on its register stack, which callers expect to find empty.
.Lresume:
        ldmxcsr ZELVAN_GUARD_MXCSR_AT(%rsp)
        fninit
        fldcw   ZELVAN_GUARD_X87_CW_AT(%rsp)
        xorl    %eax, %eax
        jmp     .Lrestore

        .seh_handler zelvan_x64_guard_handler, @except
        .seh_endproc
