#include "store/entry.h"

#include "store/message.h"

namespace vellumite {

Entry::Entry() = default;
Entry::~Entry() = default;

uint16_t Entry::FlagsUnit() const {
  return static_cast<uint16_t>(1000 * unread + 100 * marked + 10 * important + hasAttachments);
}

void Entry::SetFlagsUnit(uint16_t unit) {
  // Decoded digit by digit from the top, as the format has always been read:
  // any remainder of at least 1 means attachments.
  unsigned value = unit;
  unread = value >= 1000;
  if (unread) value -= 1000;
  marked = value >= 100;
  if (marked) value -= 100;
  important = value >= 10;
  if (important) value -= 10;
  hasAttachments = value >= 1;
}

}  // namespace vellumite
