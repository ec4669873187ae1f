#include "document/model/repair.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "document/model/grammar.h"

namespace vellumite {

namespace {

constexpr uint32_t kNone = UINT32_MAX;

// A ragged matrix is padded to full columns only while that leaves it at most
// this many times as many entries and columns as it was found with.
constexpr size_t kMaxPaddingFactor = 4;

// Entries of scratch kept from one repaired line to the next.
constexpr size_t kKeptScratch = 1 << 16;

// The line read as a tree: every opener a node holding what stood up to its
// closer, every other code a leaf. Children are linked in order.
struct Node {
  CellCode code = 0;  // 0 for the line itself
  uint32_t first = kNone;
  uint32_t last = kNone;
  uint32_t next = kNone;
};

enum class Role : uint8_t { Atom, Drop, Zone, Structure, Part };

Role RoleOf(CellCode c) {
  if (IsClassAtom(c)) return Role::Atom;
  switch (c) {
    case FormulaOpen:
      return Role::Zone;
    case BracketOpen:
    case DecorOpen:
    case FractionOpen:
    case RootOpen:
    case IndicesOpen:
    case MatrixOpen:
    case UpperIndexOpen:
    case LowerIndexOpen:
      return Role::Structure;
    default:
      // Accents and the drawn markers have no place of their own outside the
      // structure that owns them; the other openers are parts of structures.
      return IsUsedOpener(c) ? Role::Part : Role::Drop;
  }
}

// Builds the tree with an explicit stack: a closer closes its innermost open
// opener and everything left open inside it; a closer without an open opener,
// a zone opened inside a zone and a code of no class are left out; the line
// end closes what is still open.
void BuildTree(std::u16string_view line, std::vector<Node>& nodes) {
  nodes.clear();
  nodes.reserve(line.size() + 1);
  nodes.push_back(Node{});
  thread_local std::vector<uint32_t> stack;
  stack.assign(1, 0);
  std::array<uint32_t, kLastOpener - kFirstOpener + 1> open{};
  auto append = [&](CellCode code) {
    const uint32_t id = static_cast<uint32_t>(nodes.size());
    nodes.push_back(Node{code});
    Node& parent = nodes[stack.back()];
    if (parent.last == kNone) {
      parent.first = id;
    } else {
      nodes[parent.last].next = id;
    }
    parent.last = id;
    return id;
  };
  for (const char16_t unit : line) {
    const CellCode c = unit;
    if (!HasClass(c) || c == LineEnd) continue;
    if (IsUsedOpener(c)) {
      if (c == FormulaOpen && open[FormulaOpen - kFirstOpener] > 0) continue;
      stack.push_back(append(c));
      ++open[c - kFirstOpener];
    } else if (IsCloser(c)) {
      const CellCode opener = OpenerOf(c);
      if (open[opener - kFirstOpener] == 0) continue;
      for (;;) {
        const CellCode top = nodes[stack.back()].code;
        --open[top - kFirstOpener];
        stack.pop_back();
        if (top == opener) break;
      }
    } else {
      append(c);
    }
  }
  if (stack.capacity() > kKeptScratch) std::vector<uint32_t>().swap(stack);
}

using Items = std::vector<uint32_t>;

class Writer {
 public:
  Writer(const std::vector<Node>& nodes, std::u16string& out) : nodes_(nodes), out_(out) {}

  void Line() { Content(nullptr, 0, 0, true, 0); }

  static constexpr uint32_t kNoParent = kNone;

 private:
  // Writes a run of items: the children of node `parent` or, when parent is
  // kNoParent, the listed ones (`items`, `count`). Parts of structures that
  // stand out of place, zones inside zones and structures nested too deep are
  // taken apart: their content is written in their place. At the top level,
  // structures are wrapped in a zone of their own run.
  void Content(const uint32_t* items, size_t count, uint32_t parent, bool top, int32_t depth) {
    // The cursors of all nested runs share one stack; this run owns the
    // part above `base`.
    std::vector<Cursor>& cursors = cursors_;
    const size_t base = cursors.size();
    if (parent == kNoParent) {
      if (count == 0) return;
      cursors.push_back(Cursor{items, 0, count, kNone});
    } else {
      cursors.push_back(Cursor{nullptr, 0, 0, nodes_[parent].first});
    }
    bool wrapped = false;
    while (cursors.size() > base) {
      Cursor& cur = cursors.back();
      uint32_t id;
      if (cur.items) {
        if (cur.index == cur.count) {
          cursors.pop_back();
          continue;
        }
        id = cur.items[cur.index++];
      } else {
        if (cur.link == kNone) {
          cursors.pop_back();
          continue;
        }
        id = cur.link;
        cur.link = nodes_[id].next;
      }
      const Node& n = nodes_[id];
      switch (RoleOf(n.code)) {
        case Role::Atom:
          if (wrapped) {
            out_.push_back(FormulaClose);
            wrapped = false;
          }
          out_.push_back(n.code);
          break;
        case Role::Drop:
          break;
        case Role::Zone:
          if (top) {
            if (wrapped) {
              out_.push_back(FormulaClose);
              wrapped = false;
            }
            out_.push_back(FormulaOpen);
            Content(nullptr, 0, id, false, depth);
            out_.push_back(FormulaClose);
          } else {
            cursors.push_back(Cursor{nullptr, 0, 0, n.first});
          }
          break;
        case Role::Structure:
          if (depth >= kMaxNesting) {
            cursors.push_back(Cursor{nullptr, 0, 0, n.first});
            break;
          }
          if (top && !wrapped) {
            out_.push_back(FormulaOpen);
            wrapped = true;
          }
          Structure(id, depth + 1);
          break;
        case Role::Part:
          cursors.push_back(Cursor{nullptr, 0, 0, n.first});
          break;
      }
    }
    if (wrapped) out_.push_back(FormulaClose);
  }

  // A slot: its items, or one Placeholder when nothing of them is written.
  void Slot(CellCode opener, const Items& items, int32_t depth) {
    out_.push_back(opener);
    const size_t at = out_.size();
    Content(items.data(), items.size(), kNoParent, false, depth);
    if (out_.size() == at) out_.push_back(Placeholder);
    out_.push_back(CloserOf(opener));
  }

  void SlotOfChildren(CellCode opener, uint32_t node, int32_t depth) {
    out_.push_back(opener);
    const size_t at = out_.size();
    Content(nullptr, 0, node, false, depth);
    if (out_.size() == at) out_.push_back(Placeholder);
    out_.push_back(CloserOf(opener));
  }

  template <typename F>
  void EachChild(uint32_t node, F f) const {
    for (uint32_t id = nodes_[node].first; id != kNone; id = nodes_[id].next) f(id, nodes_[id].code);
  }

  void Structure(uint32_t id, int32_t depth) {
    switch (nodes_[id].code) {
      case FractionOpen:
        TwoSlots(id, depth, NumeratorOpen, DenominatorOpen, 0);
        break;
      case RootOpen:
        TwoSlots(id, depth, RootIndexOpen, RadicandOpen, 1);
        break;
      case IndicesOpen:
        TwoSlots(id, depth, SuperscriptOpen, SubscriptOpen, 0);
        break;
      case UpperIndexOpen:
      case LowerIndexOpen:
        SlotOfChildren(nodes_[id].code, id, depth);
        break;
      case DecorOpen:
        Decoration(id, depth);
        break;
      case BracketOpen:
        Bracket(id, depth);
        break;
      case MatrixOpen:
        Matrix(id, depth);
        break;
      default:
        break;
    }
  }

  // Fraction, root and script pair: two slots in a fixed order and the drawn
  // markers the structure implies. Loose content joins the slot before it
  // (or the `main` slot when it comes first).
  void TwoSlots(uint32_t id, int32_t depth, CellCode first, CellCode second, int main) {
    const CellCode code = nodes_[id].code;
    std::array<Items, 2> slots;
    int current = main;
    EachChild(id, [&](uint32_t child, CellCode c) {
      if (c == first || c == second) {
        current = c == first ? 0 : 1;
      } else if (c == Rule || c == RadicalSign) {
        return;
      }
      slots[static_cast<size_t>(current)].push_back(child);
    });
    out_.push_back(code);
    Slot(first, slots[0], depth);
    Slot(second, slots[1], depth);
    if (code == RootOpen) out_.push_back(RadicalSign);
    if (code != IndicesOpen) out_.push_back(Rule);
    out_.push_back(CloserOf(code));
  }

  // Decoration: an over part (content or accent), the base, an under part.
  // An accent before the base is the over accent, after it the under accent;
  // anything else loose belongs to the base.
  void Decoration(uint32_t id, int32_t depth) {
    struct Part {
      CellCode accent = 0;
      bool content = false;
      Items items;
    };
    Part over, under;
    Items base;
    bool baseSeen = false;
    EachChild(id, [&](uint32_t child, CellCode c) {
      if (c == OverOpen || c == UnderOpen) {
        Part& p = c == OverOpen ? over : under;
        if (p.accent != 0) {
          base.push_back(child);
        } else {
          p.content = true;
          p.items.push_back(child);
        }
      } else if (IsAccent(c)) {
        Part& p = baseSeen ? under : over;
        if (p.accent == 0 && !p.content) p.accent = c;
      } else {
        if (c == BaseOpen) baseSeen = true;
        base.push_back(child);
      }
    });
    out_.push_back(DecorOpen);
    if (over.accent) out_.push_back(over.accent);
    if (over.content) Slot(OverOpen, over.items, depth);
    Slot(BaseOpen, base, depth);
    if (under.accent) out_.push_back(under.accent);
    if (under.content) Slot(UnderOpen, under.items, depth);
    out_.push_back(DecorClose);
  }

  // Bracket structure: delimiters around elements. A missing delimiter is
  // the empty one; two delimiters in a row get an empty element between
  // them; loose content forms an element of its own or joins the element
  // before it; the last delimiter closes the structure.
  void Bracket(uint32_t id, int32_t depth) {
    std::vector<CellCode> delims;
    std::vector<Items> elements;
    enum { Start, ExpectElement, Loose, AfterElement } state = Start;
    EachChild(id, [&](uint32_t child, CellCode c) {
      if (state == Start) {
        state = ExpectElement;
        if (IsDelimiter(c)) {
          delims.push_back(c);
          return;
        }
        delims.push_back(DelimEmpty);
      }
      if (IsDelimiter(c)) {
        // Two delimiters in a row stand around an empty element.
        if (state == ExpectElement) elements.emplace_back();
        delims.push_back(c);
        state = ExpectElement;
      } else if (c == ElementOpen) {
        if (state == AfterElement) delims.push_back(DelimEmpty);
        if (state == Loose) {
          elements.back().push_back(child);
        } else {
          elements.push_back(Items{child});
        }
        state = AfterElement;
      } else if (state == ExpectElement) {
        elements.push_back(Items{child});
        state = Loose;
      } else {
        elements.back().push_back(child);
      }
    });
    if (delims.empty()) delims.push_back(DelimEmpty);
    if (elements.empty()) elements.emplace_back();
    if (delims.size() == elements.size()) delims.push_back(DelimEmpty);
    out_.push_back(BracketOpen);
    out_.push_back(delims[0]);
    for (size_t i = 0; i < elements.size(); ++i) {
      Slot(ElementOpen, elements[i], depth);
      out_.push_back(delims[i + 1]);
    }
    out_.push_back(BracketClose);
  }

  // Matrix: the two delimiters that follow the opener, then columns of
  // entries; loose content joins the entry before it; short columns are
  // padded with empty entries.
  void Matrix(uint32_t id, int32_t depth) {
    std::array<CellCode, 2> delims{DelimEmpty, DelimEmpty};
    size_t delimCount = 0;
    bool frameDone = false;
    std::vector<std::vector<Items>> columns;
    auto looseItem = [&](uint32_t child) {
      if (columns.empty()) columns.emplace_back();
      if (columns.back().empty()) columns.back().emplace_back();
      columns.back().back().push_back(child);
    };
    EachChild(id, [&](uint32_t child, CellCode c) {
      if (!frameDone && IsDelimiter(c)) {
        delims[delimCount++] = c;
        frameDone = delimCount == 2;
        return;
      }
      frameDone = true;
      if (c != ColumnOpen) {
        looseItem(child);
        return;
      }
      columns.emplace_back();
      EachChild(child, [&](uint32_t inner, CellCode ic) {
        if (ic == EntryOpen) {
          columns.back().push_back(Items{inner});
        } else {
          looseItem(inner);
        }
      });
    });
    if (columns.empty()) columns.emplace_back();
    size_t rows = 1;
    size_t found = 0;
    for (const auto& column : columns) {
      rows = std::max(rows, column.size());
      found += column.size();
    }
    // Padding a very ragged matrix (one long column beside many short ones)
    // would multiply the codes: its rows times its columns grow with the
    // square of the input. Such a matrix gives up its markers and keeps its
    // content instead, so that the repair stays linear.
    if (rows * columns.size() > kMaxPaddingFactor * (found + columns.size())) {
      Content(nullptr, 0, id, false, depth);
      return;
    }
    out_.push_back(MatrixOpen);
    out_.push_back(delims[0]);
    out_.push_back(delims[1]);
    const Items empty;
    for (const auto& column : columns) {
      out_.push_back(ColumnOpen);
      for (size_t r = 0; r < rows; ++r) Slot(EntryOpen, r < column.size() ? column[r] : empty, depth);
      out_.push_back(ColumnClose);
    }
    out_.push_back(MatrixClose);
  }

  struct Cursor {
    const uint32_t* items;  // null: follow the children links
    size_t index;
    size_t count;
    uint32_t link;
  };

  const std::vector<Node>& nodes_;
  std::u16string& out_;
  std::vector<Cursor> cursors_;
};

}  // namespace

void RepairLine(std::u16string_view line, std::u16string& out) {
  if (LineFollowsGrammar(line.data(), line.size(), kMaxNesting, nullptr)) {
    out.append(line);
    return;
  }
  RepairBrokenLine(line, out);
}

void RepairBrokenLine(std::u16string_view line, std::u16string& out) {
  thread_local std::vector<Node> nodes;
  BuildTree(line, nodes);
  Writer(nodes, out).Line();
  // The scratch is kept for the next line, but not the room of a huge one.
  if (nodes.capacity() > kKeptScratch) std::vector<Node>().swap(nodes);
}

}  // namespace vellumite
