#include "platform/api/clipboard.h"

#include "platform/api/service_slot.h"

namespace vellumite {

std::string PrivateBlock(std::u16string_view codes) {
  std::string block;
  block.reserve((codes.size() + 1) * 2);
  auto put = [&block](char16_t unit) {
    block.push_back(static_cast<char>(unit & 0xFF));
    block.push_back(static_cast<char>(unit >> 8));
  };
  for (const char16_t unit : codes) put(unit);
  put(0);
  return block;
}

std::u16string PrivateBlockCodes(std::string_view block) {
  std::u16string codes;
  codes.reserve(block.size() / 2);
  for (size_t i = 0; i + 1 < block.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(block[i]) |
                                                (static_cast<unsigned char>(block[i + 1]) << 8));
    if (unit == 0) break;
    codes.push_back(unit);
  }
  return codes;
}

namespace {
constinit ServiceSlot<Clipboard> slot("no clipboard installed");
}  // namespace

Clipboard& CurrentClipboard() { return slot.Get(); }

void SetClipboard(Clipboard* clipboard) { slot.Set(clipboard); }

}  // namespace vellumite
