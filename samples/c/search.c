/* search: prints the files whose names match a query.

     search QUERY [FOLDER]

   One name per line, then a summary; the exit code is the search's result
   code. Build it as a 32-bit program to load zelvanlib.dll, as a 64-bit one
   to load zelvanlib64.dll. */
#include <stdio.h>

#include "zelvanlib.h"

struct Found {
  int names;
  int total;
};

/* Runs once, on this thread, before FindA returns. The names belong to the
   library until the callback returns: copy what you keep. */
static void ZELVAN_CALLBACK PrintNames(void *userData, void **items, int itemCount, int total, int reserved) {
  struct Found *found = (struct Found *)userData;
  int i;
  (void)reserved;
  for (i = 0; i < itemCount; ++i) printf("%s\n", (const char *)items[i]);
  found->names = itemCount;
  found->total = total;
}

int main(int argc, char **argv) {
  struct Found found = {0, 0};
  int result;
  if (argc < 2) {
    fprintf(stderr, "usage: search QUERY [FOLDER]\n");
    return 64;
  }
  /* The first 50 names that hold every word, in any letter case; files, not
     folders; up to 5 seconds for the answer. Without a folder the
     application searches where it searches by default. */
  result = FindA(argv[1], PrintNames, &found, argc > 2 ? argv[2] : NULL, NULL, NULL, 50, 0, 0, 0, 0, 0, 1, 5000);
  switch (result) {
    case FIND_OK:
    case FIND_SERVER_STARTED:
      printf("%d of %d matches\n", found.names, found.total);
      break;
    case FIND_TIMEOUT:
      fprintf(stderr, "no answer within 5 seconds\n");
      break;
    case FIND_SEND_FAILED:
      fprintf(stderr, "the search application did not take the request\n");
      break;
    case FIND_NOT_INSTALLED:
      fprintf(stderr, "the search application is not installed\n");
      break;
    default:
      fprintf(stderr, "the search failed (%d)\n", result);
  }
  return result;
}
