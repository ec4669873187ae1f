#include <vector>

#include "tex/tex_passes.h"
#include "tex/tex_spelling.h"

namespace vellumite::tex_detail {

namespace {

// One decoration being collected; its parts are converted text already, since
// every decoration inside it was closed (and rewritten) before it.
struct Decoration {
  enum class Part { None, Over, Base, Under };
  Part part = Part::None;
  bool baseSeen = false;
  CellCode overAccent = 0;
  CellCode underAccent = 0;
  bool overGroup = false;
  bool underGroup = false;
  std::u16string over;
  std::u16string base;
  std::u16string under;

  std::u16string& Current() {
    if (part == Part::Over) return over;
    if (part == Part::Under) return under;
    return base;
  }

  // "\overset{a}{b}", "\overline{x}", over before under. A well-formed
  // decoration has an accent or a group on each side, not both; should both
  // be there, both are written, so that no text is lost.
  std::u16string Compose() const {
    std::u16string text;
    int braces = 0;
    auto accent = [&](CellCode code) {
      if (code == 0) return;
      text += u"\\" + std::u16string(AccentName(code)) + u"{";
      ++braces;
    };
    auto group = [&](bool present, std::u16string_view command, const std::u16string& content) {
      if (!present) return;
      text += command;
      text += content + u"}{";
      ++braces;
    };
    accent(overAccent);
    group(overGroup, u"\\overset{", over);
    accent(underAccent);
    group(underGroup, u"\\underset{", under);
    text += base;
    text.append(braces, u'}');
    return text;
  }
};

}  // namespace

std::u16string DecorationPass(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::vector<Decoration> open;
  auto target = [&]() -> std::u16string& { return open.empty() ? out : open.back().Current(); };
  auto closeInnermost = [&] {
    const std::u16string composed = open.back().Compose();
    open.pop_back();
    target() += composed;
  };

  for (size_t i = 0; i < text.size(); ++i) {
    const CellCode code = text[i];
    if (code == DecorOpen) {
      open.emplace_back();
      continue;
    }
    const bool marker = code == DecorClose || code == OverOpen || code == OverClose || code == BaseOpen ||
                        code == BaseClose || code == UnderOpen || code == UnderClose || IsAccent(code);
    if (!marker) {
      // Text runs up to the next marker; every marker lies in 60351..61354.
      size_t end = i + 1;
      while (end < text.size() && (text[end] < DecorOpen || text[end] > UnderClose)) ++end;
      target().append(text.substr(i, end - i));
      i = end - 1;
      continue;
    }
    // A marker outside every decoration has nothing to shape and is left out.
    if (open.empty()) continue;
    Decoration& decoration = open.back();
    switch (code) {
      case DecorClose:
        closeInnermost();
        break;
      case OverOpen:
        decoration.part = Decoration::Part::Over;
        decoration.overGroup = true;
        break;
      case UnderOpen:
        decoration.part = Decoration::Part::Under;
        decoration.underGroup = true;
        break;
      case BaseOpen:
        decoration.part = Decoration::Part::Base;
        break;
      case BaseClose:
        decoration.baseSeen = true;
        decoration.part = Decoration::Part::None;
        break;
      case OverClose:
      case UnderClose:
        decoration.part = Decoration::Part::None;
        break;
      default:  // an accent code stands in place of the over or the under part
        (decoration.baseSeen ? decoration.underAccent : decoration.overAccent) = code;
        break;
    }
  }
  while (!open.empty()) closeInnermost();
  return out;
}

}  // namespace vellumite::tex_detail
