/* The least a client must do for one search: its own hidden window, the
   request as one tagged WM_COPYDATA, polling until the reply's bytes have been
   copied out, and the window gone again. The end-to-end benchmark holds the
   library's calls against this. */
#ifndef BASELINE_SEARCH_H
#define BASELINE_SEARCH_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BaselineReply {
  char *data; /* HeapAlloc'd copy of the payload; NULL when it was empty */
  unsigned long length;
} BaselineReply;

/* Sends request (length bytes) to the service endpoint and waits at most
   timeoutMs for the reply. 0 and the reply when one arrived; -1 when the
   request was not delivered; -2 when no reply came in time. */
int BaselineSearch(const char *request, unsigned long length, unsigned long timeoutMs, BaselineReply *reply);

void BaselineFree(BaselineReply *reply);

#ifdef __cplusplus
}
#endif

#endif /* BASELINE_SEARCH_H */
