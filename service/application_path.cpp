#include "service/application_path.h"

#include "contract/search_application.h"
#include "platform/file_exists.h"
#include "platform/module.h"
#include "platform/wide_text.h"
#include "service/install_path.h"

namespace zelvan {
namespace {

// Without a folder the bare file name would be looked for in whatever folder
// the host happens to be in.
std::wstring BesideThisModule() {
  const std::wstring folder = ExtractFileDir(ThisModuleFileName());
  return folder.empty() ? std::wstring() : folder + WidenAscii(kApplicationFileName);
}

}  // namespace

std::wstring ApplicationPath() {
  // A copy beside the library is preferred to the installed one.
  if (std::wstring beside = BesideThisModule(); IsExistingFile(beside)) return beside;
  if (std::wstring installed = GetInstallPath(); IsExistingFile(installed)) return installed;
  return {};
}

}  // namespace zelvan
