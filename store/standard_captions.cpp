/*
 * Turns a standard folder's index into a language-file key and looks up its caption; an index of 5
 * or more gives "".
 */
#include "store/standard_captions.h"

#include <string_view>

#include "text/language_file.h"

namespace vellumite {

std::u16string StandardFolderCaption(size_t index) {
  static constexpr std::u16string_view kKeys[] = {u"FolderOutbox", u"FolderInbox", u"FolderSend",
                                                  u"FolderDrafts", u"FolderTrash"};
  if (index >= std::size(kKeys)) return {};
  return LangCaption(u"ShellWnd", kKeys[index]);
}

}  // namespace vellumite
