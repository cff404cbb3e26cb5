// An elevated host sends its request to the application, which runs at a
// lower integrity level, and Windows would drop the application's reply to
// the host's window. Opening the window to lower levels is needed there and
// only there: an ordinary host that opened it would let processes below it
// (sandboxed ones, for example) answer its searches.
#pragma once

#include <windows.h>

namespace zelvan {

// Lets WM_COPYDATA, and only it, from lower integrity levels into window when
// this process runs above medium integrity; otherwise changes nothing.
void LetCopyDataIn(HWND window);

}  // namespace zelvan
