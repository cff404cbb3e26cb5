#include "service/application_path.h"

#include "contract/search_application.h"
#include "platform/file_exists.h"
#include "platform/module.h"
#include "service/install_path.h"

namespace zelvan {

std::string ApplicationPath() {
  // A copy beside the library is preferred to the installed one.
  if (std::string beside = ExtractFileDir(ThisModuleFileName()) + kApplicationFileName; IsExistingFile(beside)) {
    return beside;
  }
  if (std::string installed = GetInstallPath(); IsExistingFile(installed)) return installed;
  return {};
}

}  // namespace zelvan
