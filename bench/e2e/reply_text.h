// The reply the end-to-end benchmark's service sends: short Windows paths,
// three escapes each. The reply-read benchmark reads the same text natively,
// so that the two can be held against each other byte for byte.
#pragma once

#include <cstdio>
#include <string>

inline std::string ReplyText(int names) {
  std::string text = "{\"count\":" + std::to_string(names) + ",\"results\":[";
  char name[64];
  for (int i = 0; i < names; ++i) {
    std::snprintf(name, sizeof name, "%s{\"FileName\":\"C:\\\\data\\\\folder\\\\file%06d.txt\"}", i ? "," : "", i);
    text += name;
  }
  return text + "]}";
}
