#pragma once
// A clipboard in memory for tests: each format is present or absent, and a
// test may set any of them alone, as another program would.

#include <optional>
#include <string>

#include "platform/api/clipboard.h"

namespace vellumite {

class FakeClipboard : public Clipboard {
 public:
  void Put(const ClipboardContent& content) override;
  std::optional<std::u16string> PrivateCodes() override { return codes; }
  std::optional<std::u16string> UnicodeText() override { return text; }
  std::optional<std::string> NarrowText() override { return narrowText; }
  std::optional<std::u16string> LaTeXText() override { return latex; }

  // Empties the clipboard, as another program taking it over would.
  void Clear();

  std::optional<std::u16string> codes;
  std::optional<std::u16string> text;
  std::optional<std::string> narrowText;
  std::optional<std::u16string> latex;
  int puts = 0;  // number of Put calls
};

}  // namespace vellumite
