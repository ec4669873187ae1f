/*
 * Stores each clipboard format as a separate optional, replaced by Put and emptied by Clear.
 */
#include "platform/fake/fake_clipboard.h"

namespace vellumite {

void FakeClipboard::Put(const ClipboardContent& content) {
  codes = content.codes;
  text = content.text;
  narrowText = content.narrowText;
  // Both wide text formats come from the same field.
  latex = content.text;
  ++puts;
}

void FakeClipboard::Clear() {
  codes.reset();
  text.reset();
  narrowText.reset();
  latex.reset();
}

}  // namespace vellumite
