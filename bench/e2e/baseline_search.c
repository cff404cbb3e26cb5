/*
 * Sends one request to the service window as WM_COPYDATA and takes the reply through a temporary
 * hidden window on the same thread. The window's user data points at a record on the searching
 * function's stack; the window procedure fills it and the polling loop watches its flag. The reply
 * bytes are a heap copy that the caller releases with BaselineFree.
 */
#include "bench/e2e/baseline_search.h"

#include <windows.h>

#define DATA_TAG 0xFF99FF
#define CLIENT_CLASS "BaselineClient"

typedef struct Pending {
  BaselineReply *reply;
  int arrived;
} Pending;

static LRESULT CALLBACK ClientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const COPYDATASTRUCT *frame = (const COPYDATASTRUCT *)lParam;
    Pending *pending = (Pending *)GetWindowLongPtrA(window, GWLP_USERDATA);
    /* Only the first tagged frame is kept; a second would overwrite the pointer and leak the first
       copy. */
    if (frame->dwData == DATA_TAG && pending && !pending->arrived) {
      pending->reply->length = frame->cbData;
      /* The sender's buffer is valid only while this message is handled, hence the copy. */
      pending->reply->data = frame->cbData ? (char *)HeapAlloc(GetProcessHeap(), 0, frame->cbData) : NULL;
      if (pending->reply->data) CopyMemory(pending->reply->data, frame->lpData, frame->cbData);
      pending->arrived = 1;
    }
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

static HINSTANCE RegisteredInstance(void) {
  static HINSTANCE instance;
  /* Set after the first registration, so later searches reuse the class. */
  if (!instance) {
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.lpfnWndProc = ClientProcedure;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = CLIENT_CLASS;
    RegisterClassA(&windowClass);
    instance = windowClass.hInstance;
  }
  return instance;
}

int BaselineSearch(const char *request, unsigned long length, unsigned long timeoutMs, BaselineReply *reply) {
  Pending pending;
  char name[32];
  HWND window, service;
  COPYDATASTRUCT frame;
  DWORD_PTR answer = 0;
  DWORD start;
  int result = -1;

  reply->data = NULL;
  reply->length = 0;
  pending.reply = reply;
  pending.arrived = 0;
  window =
      CreateWindowExA(WS_EX_TOOLWINDOW, CLIENT_CLASS, "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, RegisteredInstance(), NULL);
  if (!window) return -1;
  SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)&pending);
  /* Fits easily: T, two numbers of at most 10 digits and the terminator make 22 bytes. */
  wsprintfA(name, "T%lu%lu", GetCurrentProcessId(), (unsigned long)(UINT_PTR)window);
  SetWindowTextA(window, name);

  /* Taken before the send, so time spent delivering the request counts against timeoutMs. */
  start = GetTickCount();
  service = FindWindowA("TPUtilWindow", "AI_Zelvan_RPC_Server");
  frame.dwData = DATA_TAG;
  frame.cbData = length;
  frame.lpData = (void *)request;
  if (service && SendMessageTimeoutW(service, WM_COPYDATA, (WPARAM)window, (LPARAM)&frame, SMTO_BLOCK, 1000, &answer) &&
      answer) {
    MSG message;
    result = -2;
    /* Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero. */
    while (GetTickCount() - start <= timeoutMs) {
      /* The reply is a sent message: the peek itself runs the procedure. */
      if (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      if (pending.arrived) {
        result = 0;
        break;
      }
    }
  }
  DestroyWindow(window);
  return result;
}

void BaselineFree(BaselineReply *reply) {
  if (reply->data) HeapFree(GetProcessHeap(), 0, reply->data);
  reply->data = NULL;
  reply->length = 0;
}
