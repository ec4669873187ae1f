#include "widgets/help_page.h"

#include "platform/qt/desktop_open.h"
#include "text/program_directory.h"
#include "text/utf.h"
#include "text/warnings.h"
#include "widgets/error_boundary.h"

namespace vellumite {

std::string HelpPagePath(const std::string& page) { return ProgramDirectory() + "Help/" + page; }

bool OpenHelpPage(const std::string& page) {
  const std::string path = HelpPagePath(page);
  const auto warn = [path] {
    Guarded([&] { ShowWarning(kTitleHelp, kWarningHelpNotOpened, Utf8ToUtf16(path)); });
  };
  // The desktop may take the page and fail later (its browser does not
  // start): the warning then comes when it says so.
  if (OpenFileWithDesktop(path, warn)) return true;
  warn();
  return false;
}

}  // namespace vellumite
