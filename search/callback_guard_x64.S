// The frame that owns the guard's exception handler. On x64 a handler belongs to a function through its unwind data,
// and GCC has no way to name a handler of our own for a C++ function, so this one frame is written by hand. It calls
// the C++ body (which holds the catch for GCC's own exceptions) and is where the handler resumes after unwinding
// everything the callback left on the stack.
//
// bool zelvan_x64_guard_enter(void* call, bool (*body)(void* call));
//
// Frame after the prologue (rsp = the establisher frame the handler is given):
//   [rsp+0, rsp+32)    home space for the body
//   [rsp+32]           call, for the handler
//   [rsp+40]           resume address, for the handler
//   [rsp+48, rsp+208)  xmm6..xmm15
//   [rsp+208]          MXCSR, [rsp+212] x87 control word (both restored only on resumption)
//   [rsp+216, ...)     pushed rbp rbx rdi rsi r12..r15, then the return address
// The handler (callback_guard_x64.cpp) depends on the offsets 32 and 40.

#include "search/nonvolatiles_x64.inc"

        .text
        .p2align 4
        .globl  zelvan_x64_guard_enter
        .def    zelvan_x64_guard_enter; .scl 2; .type 32; .endef
        .seh_proc zelvan_x64_guard_enter
zelvan_x64_guard_enter:
        // Every non-volatile register is saved here, not left to the unwinder: on resumption they then come back from
        // our own frame even if a host frame's unwind data is careless about them.
        SAVE_NONVOLATILES 216, 48

        // The floating-point control state is part of what a caller may rely on, but unwinding does not restore it: a
        // callback that changed the rounding mode or unmasked an exception and then faulted would leave that to us.
        stmxcsr 208(%rsp)
        fnstcw  212(%rsp)
        movq    %rcx, 32(%rsp)
        leaq    .Lresume(%rip), %rax
        movq    %rax, 40(%rsp)
        // The call is not followed by the epilogue: the unwinder would take the return address for a point inside
        // it and skip our handler.
        call    *%rdx
        movzbl  %al, %eax

.Lrestore:
        RESTORE_NONVOLATILES 216, 48
        ret

        // Reached only through RtlUnwindEx from the handler, with rsp back at this frame's establisher frame. A fault
        // in the middle of x87 code can also leave values on its register stack, which callers expect to find empty.
.Lresume:
        ldmxcsr 208(%rsp)
        fninit
        fldcw   212(%rsp)
        xorl    %eax, %eax
        jmp     .Lrestore

        .seh_handler zelvan_x64_guard_handler, @except
        .seh_endproc
