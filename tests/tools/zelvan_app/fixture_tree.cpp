#include "tests/tools/zelvan_app/fixture_tree.h"

#include <stdexcept>

#include "platform/handles.h"

namespace zelvan::test {

std::wstring Widen(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                         static_cast<int>(wide.size()));
  wide.resize(length);
  return wide;
}

FixtureTree::FixtureTree() {
  root_ = Widen(scratch_.path());
  root_.pop_back();
  for (const char* dir : {"archive", "docs", "docs\\reports"}) scratch_.MakeDir(dir);
  for (const char* file : {"notes.txt", "Report-2024.md", "report_final.doc", "archive\\old report.txt",
                           "docs\\readme.md", "docs\\reports\\q1 report.txt"}) {
    scratch_.WriteFile(file, "x");
  }
  UniqueKernelHandle wide(CreateFileW((root_ + L"\\" + WideName()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (wide.get() == INVALID_HANDLE_VALUE) {
    wide.release();
    throw std::runtime_error("cannot create the wide-named file");
  }
}

// The scratch folder's own clean-up walks with the ANSI API, which cannot
// name this file.
FixtureTree::~FixtureTree() { DeleteFileW((root_ + L"\\" + WideName()).c_str()); }

std::vector<std::wstring> FixtureTree::Paths(const std::vector<std::wstring>& relative) const {
  std::vector<std::wstring> paths;
  for (const auto& name : relative) paths.push_back(root_ + L"\\" + name);
  return paths;
}

}  // namespace zelvan::test
