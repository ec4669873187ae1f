/*
 * Turns code strings into the private format's bytes and back, and keeps the process-wide
 * clipboard in one slot.
 */
#include "platform/api/clipboard.h"

#include "platform/api/service_slot.h"
#include "text/first_nul.h"
#include "text/utf.h"

namespace vellumite {

std::string PrivateBlock(std::u16string_view codes) {
  std::string block;
  block.reserve((codes.size() + 1) * 2);
  // Low byte first whatever the host's byte order: 0x0141 becomes 41 01.
  auto put = [&block](char16_t unit) {
    block.push_back(static_cast<char>(unit & 0xFF));
    block.push_back(static_cast<char>(unit >> 8));
  };
  for (const char16_t unit : codes) put(unit);
  put(0);
  return block;
}

std::u16string PrivateBlockCodes(std::string_view block) {
  std::u16string codes = DecodeUtf16Le(block);
  // Bytes 41 00 00 00 42 00 leave one code, 0x0041.
  codes.resize(UpToFirstNul(codes).size());
  return codes;
}

namespace {
// Constant-initialised, so no static constructor can run before the slot is ready.
constinit ServiceSlot<Clipboard> slot("no clipboard installed");
}  // namespace

Clipboard& CurrentClipboard() { return slot.Get(); }

void SetClipboard(Clipboard* clipboard) { slot.Set(clipboard); }

}  // namespace vellumite
