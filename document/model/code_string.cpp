#include "document/model/code_string.h"

#include <algorithm>
#include <new>
#include <string>

#include "document/model/grammar.h"
#include "document/model/primitives.h"
#include "document/model/repair.h"
#include "text/errors.h"
#include "text/first_nul.h"
#include "text/memory_error.h"

namespace vellumite {

namespace {

// Calls `line(view, ended)` for each line of the codes up to the first 0:
// the codes before each LineEnd, and a last run that no LineEnd ends.
template <typename F>
void EachLine(std::u16string_view codes, F line) {
  codes = UpToFirstNul(codes);
  size_t start = 0;
  while (start < codes.size()) {
    const size_t end = codes.find(static_cast<char16_t>(LineEnd), start);
    if (end == std::u16string_view::npos) {
      line(codes.substr(start), false);
      return;
    }
    line(codes.substr(start, end - start), true);
    start = end + 1;
  }
}

}  // namespace

std::u16string CodeString(const Document& doc) {
  size_t total = 1;
  for (const Line& l : doc.lines) total += l.cells.size();
  // Written through a pointer: a long letter is saved at every keystroke,
  // and a push_back per cell costs several times as much.
  std::u16string codes(total, u'\0');
  char16_t* out = codes.data();
  for (const Line& l : doc.lines)
    for (const Cell& c : l.cells) *out++ = static_cast<char16_t>(c.code);
  return codes;
}

std::u16string RepairCodeString(std::u16string_view codes) {
  return WithMemoryError([&] {
    std::u16string out;
    out.reserve(codes.size() + 16);
    EachLine(codes, [&](std::u16string_view line, bool ended) {
      RepairLine(line, out);
      if (ended) out.push_back(static_cast<char16_t>(LineEnd));
    });
    return out;
  });
}

void LoadCodeString(Document& doc, const char16_t* codes, size_t length) {
  LoadCodeString(doc, codes ? std::u16string_view(codes, length) : std::u16string_view());
}

void LoadCodeString(Document& doc, std::u16string_view codes) {
  WithMemoryError([&] {
    // The new lines are built aside, so that a failure leaves the document
    // as it was.
    std::vector<Line> lines;
    lines.reserve(static_cast<size_t>(std::count(codes.begin(), codes.end(), LineEnd)) + 1);
    std::u16string repaired;
    EachLine(codes, [&](std::u16string_view line, bool ended) {
      if (!LineFollowsGrammar(line.data(), line.size(), kMaxNesting, nullptr)) {
        repaired.clear();
        RepairBrokenLine(line, repaired);
        line = repaired;
      }
      // A last run without LineEnd that holds nothing sound is no line; so
      // the letter is the same whether it is loaded from these codes or from
      // their repair.
      if (!ended && line.empty()) return;
      Line& l = lines.emplace_back();
      l.cells.resize(line.size() + 1);  // cells with only their code set
      for (size_t i = 0; i < line.size(); ++i) l.cells[i].code = line[i];
      l.cells.back().code = LineEnd;
    });
    if (lines.empty()) lines.emplace_back().cells.push_back(MakeLineEndCell());
    doc.lines = std::move(lines);
    doc.changed.NoteMoved(0);
  });
  doc.selection.Clear();
  doc.layout = LayoutState{};
  ClearHistory(doc);
}

void EmptyLetter(Document& doc) { LoadCodeString(doc, std::u16string_view()); }

bool CheckInvariants(const Document& doc, std::string* why) {
  if (doc.lines.empty()) {
    if (why) *why = "no line";
    return false;
  }
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    const std::vector<Cell>& cells = doc.lines[i].cells;
    std::string fault;
    if (cells.empty() || cells.back().code != LineEnd) {
      fault = "a line that does not end with LineEnd";
    } else if (!LineFollowsGrammar(cells.data(), cells.size() - 1, -1, &fault)) {
      // fault holds the reason
    } else {
      continue;
    }
    if (why) *why = "line " + std::to_string(i) + ": " + fault;
    return false;
  }
  return true;
}

}  // namespace vellumite
