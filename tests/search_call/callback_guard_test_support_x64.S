// x64 side of callback_guard_test_support.h: frames that only hand-written code can shape.

#include "search/nonvolatiles_x64.inc"

        .text

// Where CallInsideHostFrame keeps the log, for its handler.
#define HOST_FRAME_LOG_SLOT 32

// void CallInsideHostFrame(void (*body)(void*), void* arg, HostFrameLog* log);
// Its handler is registered for both passes, as an MSVC function with destructors has __CxxFrameHandler.
        .p2align 4
        .globl  CallInsideHostFrame
        .def    CallInsideHostFrame; .scl 2; .type 32; .endef
        .seh_proc CallInsideHostFrame
CallInsideHostFrame:
        subq    $40, %rsp
        .seh_stackalloc 40
        .seh_endprologue
        movq    %r8, HOST_FRAME_LOG_SLOT(%rsp)
        movq    %rcx, %rax
        movq    %rdx, %rcx
        call    *%rax
        // Keeps the return address off the epilogue: the unwinder would take the frame for one that is already
        // leaving and not call its handler.
        nop
        addq    $40, %rsp
        ret
        .seh_handler HostFrameHandler, @except, @unwind
        .seh_endproc

// The handler finds its log in the frame above and leaves the rest to HostFrameSaw(log, record).
        .p2align 4
        .def    HostFrameHandler; .scl 3; .type 32; .endef
        .seh_proc HostFrameHandler
HostFrameHandler:
        .seh_endprologue
        movq    %rcx, %rax
        movq    HOST_FRAME_LOG_SLOT(%rdx), %rcx
        movq    %rax, %rdx
        jmp     HostFrameSaw
        .seh_endproc

// The values CallWithKnownNonvolatiles loads, in the order of kNonvolatileRegisters.
        .section .rdata,"dr"
        .p2align 4
.Lxmm_values:
        .quad   0x0606060606060606, 0x6060606060606060
        .quad   0x0707070707070707, 0x7070707070707070
        .quad   0x0808080808080808, 0x8080808080808080
        .quad   0x0909090909090909, 0x9090909090909090
        .quad   0x0a0a0a0a0a0a0a0a, 0xa0a0a0a0a0a0a0a0
        .quad   0x0b0b0b0b0b0b0b0b, 0xb0b0b0b0b0b0b0b0
        .quad   0x0c0c0c0c0c0c0c0c, 0xc0c0c0c0c0c0c0c0
        .quad   0x0d0d0d0d0d0d0d0d, 0xd0d0d0d0d0d0d0d0
        .quad   0x0e0e0e0e0e0e0e0e, 0xe0e0e0e0e0e0e0e0
        .quad   0x0f0f0f0f0f0f0f0f, 0xf0f0f0f0f0f0f0f0
        .text

#define GPR_VALUE(n) (0x5a5a000000000000 + (n) * 0x0101)

// uint32_t CallWithKnownNonvolatiles(GuardFn guard, TFindCallback callback, void* userData, bool* result);
        .p2align 4
        .globl  CallWithKnownNonvolatiles
        .def    CallWithKnownNonvolatiles; .scl 2; .type 32; .endef
        .seh_proc CallWithKnownNonvolatiles
CallWithKnownNonvolatiles:
        SAVE_NONVOLATILES 216, 48

        movq    %r9, 40(%rsp)
        movq    %rcx, %r10
        movq    %rdx, %rcx
        movq    %r8, %rdx
        xorl    %r8d, %r8d
        xorl    %r9d, %r9d
        movq    $0, 32(%rsp)
        movabsq $GPR_VALUE(0), %rbx
        movabsq $GPR_VALUE(1), %rbp
        movabsq $GPR_VALUE(2), %rdi
        movabsq $GPR_VALUE(3), %rsi
        movabsq $GPR_VALUE(4), %r12
        movabsq $GPR_VALUE(5), %r13
        movabsq $GPR_VALUE(6), %r14
        movabsq $GPR_VALUE(7), %r15
        movdqa  .Lxmm_values+0(%rip), %xmm6
        movdqa  .Lxmm_values+16(%rip), %xmm7
        movdqa  .Lxmm_values+32(%rip), %xmm8
        movdqa  .Lxmm_values+48(%rip), %xmm9
        movdqa  .Lxmm_values+64(%rip), %xmm10
        movdqa  .Lxmm_values+80(%rip), %xmm11
        movdqa  .Lxmm_values+96(%rip), %xmm12
        movdqa  .Lxmm_values+112(%rip), %xmm13
        movdqa  .Lxmm_values+128(%rip), %xmm14
        movdqa  .Lxmm_values+144(%rip), %xmm15
        call    *%r10
        movq    40(%rsp), %rcx
        movb    %al, (%rcx)

        xorl    %eax, %eax
#define CHECK_GPR(reg, n) \
        movabsq $GPR_VALUE(n), %r11; cmpq %r11, reg; je 1f; orl $(1 << (n)), %eax; 1:
        CHECK_GPR(%rbx, 0)
        CHECK_GPR(%rbp, 1)
        CHECK_GPR(%rdi, 2)
        CHECK_GPR(%rsi, 3)
        CHECK_GPR(%r12, 4)
        CHECK_GPR(%r13, 5)
        CHECK_GPR(%r14, 6)
        CHECK_GPR(%r15, 7)
#define CHECK_XMM(reg, n) \
        movdqa .Lxmm_values+16*((n)-8)(%rip), %xmm0; pcmpeqb reg, %xmm0; pmovmskb %xmm0, %ecx; \
        cmpl $0xffff, %ecx; je 1f; orl $(1 << (n)), %eax; 1:
        CHECK_XMM(%xmm6, 8)
        CHECK_XMM(%xmm7, 9)
        CHECK_XMM(%xmm8, 10)
        CHECK_XMM(%xmm9, 11)
        CHECK_XMM(%xmm10, 12)
        CHECK_XMM(%xmm11, 13)
        CHECK_XMM(%xmm12, 14)
        CHECK_XMM(%xmm13, 15)
        CHECK_XMM(%xmm14, 16)
        CHECK_XMM(%xmm15, 17)

        RESTORE_NONVOLATILES 216, 48
        ret
        .seh_endproc

// void ClobberNonvolatilesAndCall(void* action, void**, int, int, int);
// Behaves as any conforming callback that uses every non-volatile register: saves them, declares that in its unwind
// data, and puts them back on return. In between they hold values nobody else uses, and action runs.
        .p2align 4
        .globl  ClobberNonvolatilesAndCall
        .def    ClobberNonvolatilesAndCall; .scl 2; .type 32; .endef
        .seh_proc ClobberNonvolatilesAndCall
ClobberNonvolatilesAndCall:
        SAVE_NONVOLATILES 200, 32

        movq    %rcx, %rax
        movabsq $0xbad0bad0bad0bad0, %rbx
        movq    %rbx, %rbp
        movq    %rbx, %rdi
        movq    %rbx, %rsi
        movq    %rbx, %r12
        movq    %rbx, %r13
        movq    %rbx, %r14
        movq    %rbx, %r15
        pcmpeqd %xmm6, %xmm6
        pcmpeqd %xmm7, %xmm7
        pcmpeqd %xmm8, %xmm8
        pcmpeqd %xmm9, %xmm9
        pcmpeqd %xmm10, %xmm10
        pcmpeqd %xmm11, %xmm11
        pcmpeqd %xmm12, %xmm12
        pcmpeqd %xmm13, %xmm13
        pcmpeqd %xmm14, %xmm14
        pcmpeqd %xmm15, %xmm15
        call    *%rax

        RESTORE_NONVOLATILES 200, 32
        ret
        .seh_endproc

        .section .rdata,"dr"
        .p2align 3
        .globl  kNonvolatileRegisters
kNonvolatileRegisters:
        .quad   .Lrbx, .Lrbp, .Lrdi, .Lrsi, .Lr12, .Lr13, .Lr14, .Lr15
        .quad   .Lxmm6, .Lxmm7, .Lxmm8, .Lxmm9, .Lxmm10, .Lxmm11, .Lxmm12, .Lxmm13, .Lxmm14, .Lxmm15
        .globl  kNonvolatileRegisterCount
        .p2align 2
kNonvolatileRegisterCount:
        .long   18
.Lrbx:  .asciz  "rbx"
.Lrbp:  .asciz  "rbp"
.Lrdi:  .asciz  "rdi"
.Lrsi:  .asciz  "rsi"
.Lr12:  .asciz  "r12"
.Lr13:  .asciz  "r13"
.Lr14:  .asciz  "r14"
.Lr15:  .asciz  "r15"
.Lxmm6: .asciz  "xmm6"
.Lxmm7: .asciz  "xmm7"
.Lxmm8: .asciz  "xmm8"
.Lxmm9: .asciz  "xmm9"
.Lxmm10: .asciz "xmm10"
.Lxmm11: .asciz "xmm11"
.Lxmm12: .asciz "xmm12"
.Lxmm13: .asciz "xmm13"
.Lxmm14: .asciz "xmm14"
.Lxmm15: .asciz "xmm15"
