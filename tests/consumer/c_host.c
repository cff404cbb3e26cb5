/* A C host: `c_host` prints the probes and what FindExW says to no
   structure; `c_host --search DIR QUERY` prints the probes again once the
   application runs, searches DIR with FindA and prints "name: ..." lines and
   a summary. Exit code: the search's result code. */
#include <stdio.h>
#include <string.h>

#include "host_session.h"
#include "zelvanlib.h"

static void ZELVAN_CALLBACK PrintNames(void *userData, void **items, int itemCount, int total, int reserved) {
  int i;
  (void)reserved;
  for (i = 0; i < itemCount; ++i) printf("name: %s\n", (const char *)items[i]);
  *(int *)userData = total;
}

int main(int argc, char **argv) {
  int started, total = -1, result;
  PrintProbes();
  if (argc != 4 || strcmp(argv[1], "--search") != 0) {
    printf("FindExW(NULL): %d\n", FindExW(NULL));
    return 0;
  }
  if (!EnsureRunning(&started)) {
    printf("the search application did not come up\n");
    if (started) CloseApplication();
    return FIND_FAILED;
  }
  PrintProbes();
  result = FindA(argv[3], PrintNames, &total, argv[2], NULL, NULL, 100, 0, 0, 0, 0, 0, 1, 10000);
  printf("FindA: result %d total %d\n", result, total);
  if (started) CloseApplication();
  return result;
}
