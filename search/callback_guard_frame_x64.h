// The frame of zelvan_x64_guard_enter (callback_guard_x64.S), which its handler (callback_guard_x64.cpp) reads: macros
// only, so that the assembler file can include it as well as the C++ one. Offsets are from rsp after the prologue,
// which is the establisher frame the handler is given; below the first slot lies the body's home space.
#pragma once

#define ZELVAN_GUARD_CALL_SLOT 32    // the call, for the handler
#define ZELVAN_GUARD_RESUME_SLOT 40  // the resume address, for the handler
#define ZELVAN_GUARD_XMM_AT 48       // xmm6..xmm15
#define ZELVAN_GUARD_MXCSR_AT 208    // MXCSR and
#define ZELVAN_GUARD_X87_CW_AT 212   // the x87 control word, both restored only on resumption
#define ZELVAN_GUARD_FRAME_SIZE 216  // up to the pushed rbp rbx rdi rsi r12..r15, then the return address

// rsp stays 16-byte aligned and the xmm slots are too (as SAVE_NONVOLATILES requires), and no slot runs into the next.
#if ZELVAN_GUARD_FRAME_SIZE % 16 != 8 || ZELVAN_GUARD_XMM_AT % 16 != 0 || ZELVAN_GUARD_CALL_SLOT < 32 ||           \
    ZELVAN_GUARD_RESUME_SLOT < ZELVAN_GUARD_CALL_SLOT + 8 || ZELVAN_GUARD_XMM_AT < ZELVAN_GUARD_RESUME_SLOT + 8 || \
    ZELVAN_GUARD_MXCSR_AT < ZELVAN_GUARD_XMM_AT + 160 || ZELVAN_GUARD_X87_CW_AT < ZELVAN_GUARD_MXCSR_AT + 4 ||     \
    ZELVAN_GUARD_FRAME_SIZE < ZELVAN_GUARD_X87_CW_AT + 2
#error "the guard's frame slots overlap or break alignment"
#endif
