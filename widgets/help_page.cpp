#include "widgets/help_page.h"

#include "platform/qt/desktop_open.h"
#include "text/program_directory.h"
#include "text/utf.h"
#include "text/warnings.h"

namespace vellumite {

std::string HelpPagePath(const std::string& page) { return ProgramDirectory() + "Help/" + page; }

bool OpenHelpPage(const std::string& page) {
  const std::string path = HelpPagePath(page);
  if (OpenFileWithDesktop(path)) return true;
  ShowWarning(kTitleHelp, kWarningHelpNotOpened, Utf8ToUtf16(path));
  return false;
}

}  // namespace vellumite
