/*
 * Decides whether one line of codes is well formed, reading it once from left to right with a
 * stack of open frames. Check refuses codes that may not stand in a line, then hands each
 * remaining one to a Checker, which compares it with what the innermost frame expects and
 * advances, pushes or pops. Finish must come last, since only it notices structures still open. A
 * table built once answers the class questions, for the checker and for callers outside. The first
 * fault stops the reading and is put into words for the caller.
 */
#include "document/model/grammar.h"

#include <vector>

namespace vellumite {

namespace {

// Listed singly because the opener range has gaps: 60303 passes IsOpener but opens nothing. An
// opener missing here leaves both itself and its closer without a class, so lines using them are
// refused before the checker sees them.
constexpr bool UsedOpenerCode(CellCode c) {
  switch (c) {
    case BracketOpen:
    case ElementOpen:
    case DecorOpen:
    case OverOpen:
    case BaseOpen:
    case UnderOpen:
    case FractionOpen:
    case NumeratorOpen:
    case DenominatorOpen:
    case RootOpen:
    case RootIndexOpen:
    case RadicandOpen:
    case IndicesOpen:
    case SuperscriptOpen:
    case SubscriptOpen:
    case MatrixOpen:
    case ColumnOpen:
    case EntryOpen:
    case UpperIndexOpen:
    case LowerIndexOpen:
    case FormulaOpen:
      return true;
    default:
      return false;
  }
}

// The class of every 16-bit code, looked up once per code of a loaded letter.
enum ClassBit : uint8_t { kAtomBit = 1, kOpenerBit = 2, kCloserBit = 4, kOtherBit = 8 };

// Entries start at 0, meaning no class, and stay so for code 0 and the unused numbers. A closer
// gets its bit only through its opener: 61401 counts because 60401 is listed, 61415 does not
// because 60415 is Rule.
struct ClassTable {
  uint8_t bits[65536] = {};
  constexpr ClassTable() {
    // The counter is wider than a CellCode, since a 16-bit one would wrap to 0 and never reach
    // 65536.
    for (uint32_t i = 0; i < 65536; ++i) {
      const CellCode c = static_cast<CellCode>(i);
      if (c == Placeholder || IsOrdinary(c) || IsSymbolGlyph(c) || IsDelimiter(c)) bits[i] = kAtomBit;
      if (UsedOpenerCode(c)) bits[i] = kOpenerBit;
      if (IsCloser(c) && UsedOpenerCode(OpenerOf(c))) bits[i] = kCloserBit;
      if (IsAccent(c) || c == RadicalSign || c == Rule || c == LineEnd) bits[i] = kOtherBit;
    }
  }
};

// Built no later than the first call and shared from then on; the language makes this
// initialisation safe between threads.
const ClassTable& Classes() {
  static const ClassTable table;
  return table;
}

}  // namespace

bool IsUsedOpener(CellCode c) { return Classes().bits[c] & kOpenerBit; }
bool IsClassAtom(CellCode c) { return Classes().bits[c] & kAtomBit; }
bool HasClass(CellCode c) { return Classes().bits[c] != 0; }

namespace {

// Top, Zone and Slot must stay the first three: Take compares with Slot to recognise the frames
// that accept running atoms.
enum class Kind : uint8_t { Top, Zone, Slot, Bracket, Decor, Fraction, Root, Indices, Matrix, Column };

struct Frame {
  Kind kind;
  // Which part of the structure comes next; its meaning depends on the kind. A fraction goes from
  // 0 to 1 after the numerator opens, 2 after the denominator opens and 3 after the bar.
  uint8_t state = 0;
  bool structure = false;  // counts towards the nesting depth
  CellCode closer = 0;     // of a slot
  uint32_t count = 0;      // cells of a slot, entries of a column, rows of a matrix
};

class Checker {
 public:
  Checker(std::vector<Frame>& stack, int32_t maxDepth, std::string* why)
      : stack_(stack), maxDepth_(maxDepth), why_(why) {
    stack_.clear();
    stack_.push_back(Frame{Kind::Top});
  }

  // Most codes are atoms in running text or in a slot: those are taken
  // here without the full step.
  bool Take(CellCode c) {
    Frame& f = stack_.back();
    if (f.kind <= Kind::Slot && (Classes().bits[c] & kAtomBit)) {
      ++f.count;
      return true;
    }
    return Step(c);
  }

  // `f` refers into the stack, and a push may move the stack's memory. Every change to `f` is
  // therefore made before the push, and `f` is not touched after it.
  bool Step(CellCode c) {
    Frame& f = stack_.back();
    switch (f.kind) {
      case Kind::Top:
        if (IsClassAtom(c)) return true;
        if (c == FormulaOpen) return Push(Frame{Kind::Zone});
        return Fail("a marker outside a formula zone");
      case Kind::Zone:
      case Kind::Slot:
        if (IsClassAtom(c)) {
          ++f.count;
          return true;
        }
        if (f.kind == Kind::Zone && c == FormulaClose) return Pop();
        if (f.kind == Kind::Slot && c == f.closer) {
          // A slot needs at least one atom or structure; Placeholder is an atom and is enough. A
          // formula zone has no such test and may be empty.
          if (f.count == 0) return Fail("an empty slot");
          return Pop();
        }
        ++f.count;
        return OpenStructure(c);
      case Kind::Bracket:
        // States 1 and 3 follow a delimiter, 2 follows an element. Closing is possible only in 3,
        // so a bracket holds at least one element and ends with a delimiter.
        if ((f.state == 0 || f.state == 2) && IsDelimiter(c)) return Advance(f, f.state + 1);
        if ((f.state == 1 || f.state == 3) && c == ElementOpen) return PushSlot(f, 2, ElementClose);
        if (f.state == 3 && c == BracketClose) return Pop();
        return Fail("a bracket structure out of shape");
      case Kind::Decor:
        if (f.state == 0 && c == OverOpen) return PushSlot(f, 1, OverClose);
        // Any accent is accepted on either side of the base; whether it is an over or an under
        // accent is not tested.
        if (f.state == 0 && IsAccent(c)) return Advance(f, 1);
        if (f.state <= 1 && c == BaseOpen) return PushSlot(f, 2, BaseClose);
        if (f.state == 2 && c == UnderOpen) return PushSlot(f, 3, UnderClose);
        if (f.state == 2 && IsAccent(c)) return Advance(f, 3);
        if (f.state >= 2 && c == DecorClose) return Pop();
        return Fail("a decoration out of shape");
      case Kind::Fraction:
        if (f.state == 0 && c == NumeratorOpen) return PushSlot(f, 1, NumeratorClose);
        if (f.state == 1 && c == DenominatorOpen) return PushSlot(f, 2, DenominatorClose);
        if (f.state == 2 && c == Rule) return Advance(f, 3);
        if (f.state == 3 && c == FractionClose) return Pop();
        return Fail("a fraction out of shape");
      case Kind::Root:
        if (f.state == 0 && c == RootIndexOpen) return PushSlot(f, 1, RootIndexClose);
        if (f.state == 1 && c == RadicandOpen) return PushSlot(f, 2, RadicandClose);
        if (f.state == 2 && c == RadicalSign) return Advance(f, 3);
        if (f.state == 3 && c == Rule) return Advance(f, 4);
        if (f.state == 4 && c == RootClose) return Pop();
        return Fail("a root out of shape");
      case Kind::Indices:
        if (f.state == 0 && c == SuperscriptOpen) return PushSlot(f, 1, SuperscriptClose);
        if (f.state == 1 && c == SubscriptOpen) return PushSlot(f, 2, SubscriptClose);
        if (f.state == 2 && c == IndicesClose) return Pop();
        return Fail("a script pair out of shape");
      case Kind::Matrix:
        if (f.state <= 1 && IsDelimiter(c)) return Advance(f, f.state + 1);
        if (f.state >= 2 && c == ColumnOpen) {
          f.state = 3;
          return Push(Frame{Kind::Column});
        }
        if (f.state == 3 && c == MatrixClose) return Pop();
        return Fail("a matrix out of shape");
      case Kind::Column:
        if (c == EntryOpen) {
          ++f.count;
          return Push(Frame{Kind::Slot, 0, false, EntryClose});
        }
        if (c == ColumnClose) {
          if (f.count == 0) return Fail("a matrix column without entries");
          // The matrix frame lies directly below its column. The first column to close sets the
          // row count and later ones must match: columns of 2 and 3 entries fail at the second
          // ColumnClose.
          Frame& matrix = stack_[stack_.size() - 2];
          if (matrix.count == 0) matrix.count = f.count;
          if (matrix.count != f.count) return Fail("matrix columns of different lengths");
          return Pop();
        }
        return Fail("a matrix column out of shape");
    }
    return Fail("an unknown state");
  }

  bool Finish() {
    if (stack_.size() != 1) return Fail("a structure not closed at the line end");
    return true;
  }

 private:
  // An upper or lower index keeps the kind Slot and only gets a closer; the other structures get a
  // kind whose parts Step then checks.
  bool OpenStructure(CellCode c) {
    Frame f{Kind::Slot};
    switch (c) {
      case BracketOpen:
        f.kind = Kind::Bracket;
        break;
      case DecorOpen:
        f.kind = Kind::Decor;
        break;
      case FractionOpen:
        f.kind = Kind::Fraction;
        break;
      case RootOpen:
        f.kind = Kind::Root;
        break;
      case IndicesOpen:
        f.kind = Kind::Indices;
        break;
      case MatrixOpen:
        f.kind = Kind::Matrix;
        break;
      case UpperIndexOpen:
        f.closer = UpperIndexClose;
        break;
      case LowerIndexOpen:
        f.closer = LowerIndexClose;
        break;
      default:
        return Fail("a code out of place");
    }
    f.structure = true;
    // With a limit of 32 the 33rd nested structure fails. Parts such as a numerator are pushed
    // without the structure mark and do not count.
    if (maxDepth_ >= 0 && depth_ >= maxDepth_) return Fail("structures nested too deep");
    ++depth_;
    return Push(f);
  }

  bool PushSlot(Frame& f, uint8_t next, CellCode closer) {
    f.state = next;
    return Push(Frame{Kind::Slot, 0, false, closer});
  }
  static bool Advance(Frame& f, int next) {
    f.state = static_cast<uint8_t>(next);
    return true;
  }
  bool Push(const Frame& f) {
    stack_.push_back(f);
    return true;
  }
  bool Pop() {
    // The mark has to be read before the frame is removed.
    if (stack_.back().structure) --depth_;
    stack_.pop_back();
    return true;
  }
  bool Fail(const char* what) {
    if (why_) *why_ = what;
    return false;
  }

  std::vector<Frame>& stack_;
  int32_t depth_ = 0;
  int32_t maxDepth_;
  std::string* why_;
};

template <typename CodeAt>
bool Check(size_t count, int32_t maxDepth, std::string* why, CodeAt codeAt) {
  // The frames are kept from line to line: a letter is checked line by line.
  // The room of a very deep line is given back.
  thread_local std::vector<Frame> stack;
  // Clearing a vector keeps its capacity, so the memory is released by swapping with an empty one.
  // Being a destructor, this also runs on the early returns below.
  struct Trim {
    std::vector<Frame>& frames;
    ~Trim() {
      if (frames.capacity() > 4096) std::vector<Frame>().swap(frames);
    }
  } trim{stack};
  Checker checker(stack, maxDepth, why);
  for (size_t i = 0; i < count; ++i) {
    const CellCode c = codeAt(i);
    // Tested apart from the class, because LineEnd does have one and would pass HasClass.
    if (c == 0 || c == LineEnd) {
      if (why) *why = c == 0 ? "code 0 inside a line" : "a LineEnd inside a line";
      return false;
    }
    if (!HasClass(c)) {
      if (why) *why = "a code of no class";
      return false;
    }
    if (!checker.Take(c)) return false;
  }
  return checker.Finish();
}

}  // namespace

bool LineFollowsGrammar(const char16_t* codes, size_t count, int32_t maxDepth, std::string* why) {
  return Check(count, maxDepth, why, [codes](size_t i) { return static_cast<CellCode>(codes[i]); });
}

bool LineFollowsGrammar(const Cell* cells, size_t count, int32_t maxDepth, std::string* why) {
  return Check(count, maxDepth, why, [cells](size_t i) { return cells[i].code; });
}

}  // namespace vellumite
