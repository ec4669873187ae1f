#pragma once
// A code-page converter for tests: it knows only the names it is given, decodes
// every name and code page byte for byte (as ISO-8859-1 would) and records
// what it was asked for.

#include <set>
#include <string>
#include <vector>

#include "platform/api/code_pages.h"

namespace vellumite {

class FixedCodePages : public CodePageConverter {
 public:
  explicit FixedCodePages(std::set<std::string> knownNames = {}) : knownNames_(std::move(knownNames)) {}

  std::optional<std::u16string> DecodeNamed(std::string_view charset, std::string_view bytes) override;
  std::optional<std::u16string> DecodeCodePage(uint32_t codePage, std::string_view bytes) override;

  const std::vector<std::string>& NamesAsked() const { return namesAsked_; }
  const std::vector<uint32_t>& CodePagesAsked() const { return codePagesAsked_; }

 private:
  std::set<std::string> knownNames_;
  std::vector<std::string> namesAsked_;
  std::vector<uint32_t> codePagesAsked_;
};

}  // namespace vellumite
