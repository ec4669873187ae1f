#include "attach/attachments.h"

namespace vellumite {

std::u16string SafeAttachmentName(std::u16string_view name) {
  const size_t cut = name.find_last_of(u"/\\");
  if (cut != std::u16string_view::npos) name = name.substr(cut + 1);
  std::u16string safe(name);
  for (char16_t& c : safe)
    if (c < 32 || c == 127) c = u'_';
  if (safe.empty() || safe == u"." || safe == u"..") return u"attachment";
  return safe;
}

}  // namespace vellumite
