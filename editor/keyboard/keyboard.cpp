/*
 * Turns key presses, releases and typed characters into layer changes, edits and host calls. A
 * letter-area event goes from Key through AreaKey to one of four handlers, picked by press or
 * release and by the system flag; the handler updates the layer with ComputeLayer and compares it
 * with the layer before the event to decide what the key means. The Greek, symbol and delimiter
 * layers share one key sequence, with owner_ telling which layer began it, and act on it when a
 * modifier comes up. Commands add what they changed to effect_, which the entry point hands to its
 * caller.
 */
#include "editor/keyboard/keyboard.h"

#include <algorithm>
#include <utility>

#include "document/edit/action.h"
#include "document/edit/bracket_menu.h"
#include "document/edit/delete_selection.h"
#include "document/edit/matrix_menu.h"
#include "document/edit/selection.h"
#include "document/edit/templates.h"
#include "document/edit/typing.h"
#include "document/model/queries.h"
#include "platform/api/caps_lock.h"

namespace vellumite {
namespace {

// A caret past the last cell of its line, or outside the document, counts as not on a delimiter,
// so callers may ask at any caret position.
bool OnDelimiterGlyph(const EditContext& ctx) {
  const Document& doc = ctx.Doc();
  if (ctx.cursorLine < 0 || static_cast<uint32_t>(ctx.cursorLine) >= doc.LineCount()) return false;
  const Line& line = doc.lines[ctx.cursorLine];
  if (ctx.cursorColumn < 0 || static_cast<uint32_t>(ctx.cursorColumn) >= line.Count()) return false;
  return IsDelimiter(line.cells[ctx.cursorColumn].code);
}

bool OnFrameDelimiter(const EditContext& ctx) {
  return IsFrameDelimiter(ctx.Doc(), ctx.cursorLine, ctx.cursorColumn);
}

// Whether Caps Lock opens a structure layer where the caret stands.
bool CapsLockApplies(const EditContext& ctx) {
  // These are the three tests ComputeLayer makes for Caps Lock. Keep the two in step: a place
  // accepted here but not there would swallow the Caps Lock press without opening a layer.
  return OnDelimiterGlyph(ctx) || InBracketElement(ctx) || InMatrixEntry(ctx);
}

// The first match wins. The result points into the table, so the table must outlive its use.
const PlainKey* FindPlainKey(std::span<const PlainKey> table, KeyCode key) {
  for (const PlainKey& plain : table) {
    if (plain.key == key) return &plain;
  }
  return nullptr;
}

// An unknown key yields Nothing, which RunStructureKey checks for and the Ctrl layer runs as a
// command like the others.
KeyCommand FindBinding(std::span<const KeyBinding> table, KeyCode key) {
  for (const KeyBinding& binding : table) {
    if (binding.key == key) return binding.command;
  }
  return KeyCommand::Nothing;
}

// The glyphs typed for four characters whose plain forms the letter draws
// differently from the symbol a formula needs.
CellCode TypedCode(char16_t c) {
  switch (c) {
    case u'*':
      return GlyphAsterisk;
    case u'<':
      return GlyphLess;
    case u'>':
      return GlyphGreater;
    case u'~':
      return GlyphTilde;
    default:
      return c;
  }
}

}  // namespace

// Opens no action itself: EndSymbolLayer wraps the call in RunAction. The switch has no default,
// so a kind added without a case here inserts nothing.
void InsertMnemonic(EditContext& ctx, const Mnemonic& m) {
  switch (m.kind) {
    case MnemonicKind::Symbol:
      TypeCode(ctx, m.code);
      break;
    case MnemonicKind::Fraction:
      InsertFraction(ctx);
      break;
    case MnemonicKind::Root:
      InsertRoot(ctx);
      break;
    case MnemonicKind::UpperIndex:
      InsertUpperIndex(ctx);
      break;
    case MnemonicKind::LowerIndex:
      InsertLowerIndex(ctx);
      break;
    case MnemonicKind::Indices:
      InsertIndices(ctx);
      break;
    case MnemonicKind::OverSet:
      InsertOverSet(ctx);
      break;
    case MnemonicKind::UnderSet:
      InsertUnderSet(ctx);
      break;
    case MnemonicKind::OverUnderSet:
      InsertOverUnderSet(ctx);
      break;
    case MnemonicKind::Brackets: {
      const CellCode delimiters[] = {m.left, m.right};
      InsertBrackets(ctx, 1, delimiters);
      break;
    }
    case MnemonicKind::Matrix:
      InsertMatrix(ctx, m.left, m.right, m.rows, m.columns);
      break;
    case MnemonicKind::AccentOver:
      InsertAccentOver(ctx, m.code);
      break;
    case MnemonicKind::AccentUnder:
      InsertAccentUnder(ctx, m.code);
      break;
  }
}

Keyboard& Keyboard::Shared() {
  static Keyboard keyboard;
  return keyboard;
}

// Alt, Ctrl and Caps Lock set their held flags. Another key, Esc apart, leaves the flags alone, so
// a call with it works out the layer afresh for the caret's present place. From rest, Ctrl gives
// 109, Alt added to it gives 107, and Ctrl let go leaves 130.
int32_t Keyboard::ComputeLayer(KeyboardHost& host, KeyCode key, bool pressed) {
  if (key == vk::Esc) {
    ToRest(&host);
    return 0;
  }
  if (key == vk::Alt) alt_ = pressed;
  if (key == vk::Ctrl) ctrl_ = pressed;
  if (key == vk::CapsLock) caps_ = pressed;

  int32_t layer = layer::None;
  // Caps Lock outranks Ctrl and Alt: while it is held away from any structure the layer is None,
  // even with Ctrl down.
  if (caps_) {
    const EditContext& ctx = host.Context();
    // The glyph is tested first, so a delimiter standing inside a matrix entry opens the delimiter
    // layer and not the matrix one.
    if (OnDelimiterGlyph(ctx)) {
      layer = layer::Delimiter;
    } else if (InBracketElement(ctx)) {
      layer = layer::BracketElement;
    } else if (InMatrixEntry(ctx)) {
      layer = layer::Matrix;
    }
  } else if (alt_ && ctrl_) {
    layer = layer::Symbol;
  } else if (alt_) {
    layer = layer::Greek;
  } else if (ctrl_) {
    layer = layer::Command;
  }
  // The host is called on a change alone, so an auto-repeated modifier does not show the panel
  // again.
  if (layer != shownLayer_) {
    const bool grab = layer == layer::Symbol;
    if (grab != grabbed_) {
      grabbed_ = grab;
      host.GrabKeyboard(grab);
    }
    shownLayer_ = layer;
    host.ShowPanel(layer);
  }
  return layer;
}

// Forgets the held modifiers and the sequence, so a caller that still needs the keys copies them
// first. A modifier physically down counts as up until its next press arrives. capsDown_ is left
// alone: after Esc, the release of Caps Lock must still put the lock back.
void Keyboard::ToRest(KeyboardHost* host) {
  alt_ = ctrl_ = caps_ = false;
  heldCount_ = 0;
  shownLayer_ = 0;
  areaLayer_ = 0;
  owner_ = 0;
  length_ = 0;
  sequence_.fill(0);
  if (host != nullptr) {
    if (grabbed_) host->GrabKeyboard(false);
    host->ShowPanel(0);
  }
  grabbed_ = false;
}

// Also drops the flags ToRest keeps, since Shift or a field's Ctrl may be let go where the
// keyboard does not hear of it.
void Keyboard::Reset(KeyboardHost* host) {
  ToRest(host);
  shift_ = false;
  headerCtrl_ = 0;
  keyUnderAlt_ = false;
}

// The zero fill matters: after a single key, sequence_[1] reads 0 and not a key of an earlier
// sequence.
void Keyboard::StartSequence(KeyCode key, int32_t owner) {
  sequence_.fill(0);
  sequence_[0] = key;
  length_ = 1;
  owner_ = owner;
}

void Keyboard::Append(KeyCode key) {
  // Keys beyond the fifteenth are ignored: no mnemonic is that long.
  if (length_ >= kSequenceUnits - 1) return;
  // length_ stops at 15 of the 16 units, so the last unit stays 0.
  sequence_[length_++] = key;
}

// effect_ is cleared first because RunCommand, called directly, leaves its effect there; the
// exchange leaves it empty for the next key.
KeyResult Keyboard::Key(KeyboardHost& host, KeyCode key, bool pressed, bool system) {
  effect_ = kNoEffect;
  const KeyOutcome outcome = AreaKey(host, key, pressed, system);
  return {outcome, std::exchange(effect_, kNoEffect)};
}

KeyOutcome Keyboard::AreaKey(KeyboardHost& host, KeyCode key, bool pressed, bool system) {
  if (pressed) {
    // Pressing Alt starts the watch anew, and another press while alt_ is set marks it. AreaKey
    // reads the mark when Alt comes up.
    if (key == vk::Alt) {
      keyUnderAlt_ = false;
    } else if (alt_) {
      keyUnderAlt_ = true;
    }
    // capsDown_ keeps auto-repeated presses from reading the lock again. With the lock off before,
    // the press finds it on and stores false, and the release sets it off again.
    if (key == vk::CapsLock && !capsDown_) {
      capsDown_ = true;
      // The platform has just toggled the lock: it was the other way before.
      if (capsLock_ != nullptr) lockBeforePress_ = !capsLock_->Locked();
    }
    return system ? AreaSystemKeyPressed(host, key) : AreaKeyPressed(host, key);
  }
  // Alt released after another key went down while it was held is an
  // ordinary release: the Greek layer ends on it.
  if (key == vk::Alt && system && keyUnderAlt_) system = false;
  return system ? AreaSystemKeyReleased(host, key) : AreaKeyReleased(host, key);
}

// The layer before the press is kept in previous. A press that has just opened a layer is
// swallowed; a key acts in a layer when that layer was already in force.
KeyOutcome Keyboard::AreaKeyPressed(KeyboardHost& host, KeyCode key) {
  EditContext& ctx = host.Context();
  const int32_t previous = areaLayer_;
  lastKey_ = key;
  if (key == vk::Shift) shift_ = true;
  // Tested ahead of the frame delimiter check below, so Caps Lock can open its layer on a frame
  // delimiter too.
  if (key == vk::CapsLock && CapsLockApplies(ctx)) {
    areaLayer_ = ComputeLayer(host, vk::CapsLock, true);
    return KeyOutcome::Handled;
  }
  if (key == vk::Esc) {
    // Esc always rests the keyboard, on a frame delimiter too.
    areaLayer_ = ComputeLayer(host, key, true);
    // Esc is used up if it ended a layer; at rest the widget gets it.
    return previous != layer::None ? KeyOutcome::Handled : KeyOutcome::Default;
  }
  // On a frame delimiter the modifiers are not taken in: no new layer opens there, and one already
  // in force stays.
  if (!OnFrameDelimiter(ctx)) areaLayer_ = ComputeLayer(host, key, true);
  const int32_t layer = areaLayer_;

  if (layer == layer::None) {
    // The layer has just ended, for instance because the caret left the structure while Caps Lock
    // is held. The key is dropped rather than typed as text.
    if (previous != layer::None) return KeyOutcome::Handled;
    const PlainKey* plain = FindPlainKey(PlainKeys(), key);
    // Default lets the widget send the characters of the press on to Character.
    if (plain == nullptr) return KeyOutcome::Default;
    if (!shift_ && (key == vk::Delete || key == vk::Backspace) && OnFrameDelimiter(ctx)) {
      return KeyOutcome::Handled;
    }
    RunPlainKey(host, *plain);
    return KeyOutcome::Handled;
  }
  if (layer == layer::BracketElement && previous == layer::BracketElement) {
    RunStructureKey(host, BracketElementKeys(), key);
    return KeyOutcome::Handled;
  }
  if (layer == layer::Matrix && previous == layer::Matrix) {
    RunStructureKey(host, MatrixKeys(), key);
    return KeyOutcome::Handled;
  }
  if (layer == layer::Delimiter) {
    if (vk::IsModifier(key)) return KeyOutcome::Handled;
    // Keys are gathered as they go down and applied when Caps Lock comes up. A sequence begun by
    // another layer is replaced here, not continued.
    if (previous == layer::Delimiter) {
      if (owner_ == layer::Delimiter) {
        Append(key);
      } else {
        StartSequence(key, layer::Delimiter);
      }
    } else if (owner_ == previous) {
      Append(key);
    }
    return KeyOutcome::Handled;
  }
  // The press is just noted; the key joins the sequence on its release or when the layer ends.
  if (layer == layer::Symbol && previous == layer::Symbol && !vk::IsModifier(key)) {
    HoldSymbolKey(key);
    return KeyOutcome::Handled;
  }
  if (layer == layer::Command && previous == layer::Command && !vk::IsModifier(key)) {
    if (OnDelimiterGlyph(ctx)) return KeyOutcome::Handled;
    // This table is searched before the command table, so a key found in both acts as a plain key,
    // with the selection handling of RunPlainKey.
    if (const PlainKey* plain = FindPlainKey(CommandPlainKeys(), key)) {
      RunPlainKey(host, *plain);
      return KeyOutcome::Handled;
    }
    // Every command key runs again at each press while Ctrl is held,
    // auto-repeat too, and a key the layer does not know does nothing.
    return RunChosen(host, FindBinding(CommandKeys(), key), shift_);
  }
  return KeyOutcome::Handled;
}

KeyOutcome Keyboard::RunChosen(KeyboardHost& host, KeyCommand command, bool shift) {
  // With Shift, Paste pastes the text as it stands (Ctrl+Shift+V).
  if (command == KeyCommand::Paste && shift) command = KeyCommand::PastePlainText;
  // Looked up after the swap above, so the row is that of the plain paste when Shift is held.
  const KeyCommandRow& row = CommandRow(command);
  // A command that takes the keyboard elsewhere (a dialog, the subject
  // field, the window's end) rests the layer first.
  if (row.leavesWindow || row.command == KeyCommand::Send || row.command == KeyCommand::EditSubject) {
    // If focus moves away, the release of Ctrl may never arrive here; without this ctrl_ would
    // stay set and the next key would be read as a command.
    ToRest(&host);
    host.ClosePanel();
  }
  return Run(host, row.command);
}

KeyResult Keyboard::PanelCommand(KeyboardHost& host, KeyCommand command, bool shift) {
  effect_ = kNoEffect;
  const KeyOutcome outcome = RunChosen(host, command, shift);
  return {outcome, std::exchange(effect_, kNoEffect)};
}

// As on a press, previous is compared with the new layer. A layer that ends here acts on the keys
// it gathered.
KeyOutcome Keyboard::AreaKeyReleased(KeyboardHost& host, KeyCode key) {
  EditContext& ctx = host.Context();
  const int32_t previous = areaLayer_;
  lastKey_ = key;
  // Comes before the layer and frame delimiter checks, so Tab moves the focus whatever layer is in
  // force.
  if (key == vk::Tab) {
    host.CycleFocus();
    return KeyOutcome::Handled;
  }
  if (key == vk::Shift) shift_ = false;
  if (key == vk::CapsLock) {
    areaLayer_ = ComputeLayer(host, vk::CapsLock, false);
    // The length is saved before it is cleared. The keys themselves stay in sequence_, where
    // ApplyDelimiterChoice reads the first two.
    const int32_t length = length_;
    owner_ = 0;
    length_ = 0;
    if (previous == layer::Delimiter && length >= 2) ApplyDelimiterChoice(host);
    RestoreCapsLock();
    return KeyOutcome::Handled;
  }
  // At rest an ordinary release means nothing here, but Alt, Ctrl and Shift must go on so that
  // their flags are brought up to date.
  if (previous == layer::None && key != vk::Alt && key != vk::Ctrl && key != vk::Shift) {
    return KeyOutcome::Default;
  }
  if (OnFrameDelimiter(ctx)) return KeyOutcome::Handled;
  areaLayer_ = ComputeLayer(host, key, false);
  const int32_t layer = areaLayer_;

  // Must come before the length test. In a quick chord of Ctrl, Alt and A with Alt let go first,
  // the sequence is still empty; taking the held A makes its length 1 and the mnemonic is looked
  // up.
  if (previous == layer::Symbol && layer != layer::Symbol) TakeHeldSymbolKeys();
  if (previous == layer::Symbol && layer != layer::Symbol && length_ > 0) {
    EndSymbolLayer(host);
    return KeyOutcome::Handled;
  }
  if (previous == layer::Symbol && layer == layer::Symbol) {
    // Modifiers are no part of a mnemonic.
    if (vk::IsModifier(key)) return KeyOutcome::Handled;
    // Taken off the held list before it is recorded, or it would join the sequence a second time
    // when the layer ends.
    ReleaseSymbolKey(key);
    RecordSymbolKey(key);
    return KeyOutcome::Handled;
  }
  if (previous == layer::Greek && layer == layer::None && sequence_[0] != 0) {
    // Both keys are copied because ToRest zeroes the sequence. With one key gathered, second is 0.
    const KeyCode first = sequence_[0];
    const KeyCode second = sequence_[1];
    ToRest(&host);
    const std::optional<CellCode> letter = GreekLetter(first, second);
    if (letter && !host.LetterReadOnly()) {
      RunAction(ctx, [&] { TypeCode(ctx, *letter); });
      effect_ |= kLetterChanged;
    }
    return KeyOutcome::Handled;
  }
  return KeyOutcome::Handled;
}

// Gathers the Greek sequence: one of the two case keys first, then the letter key. The letter is
// typed later, when AreaKeyReleased sees Alt come up.
KeyOutcome Keyboard::AreaSystemKeyPressed(KeyboardHost& host, KeyCode key) {
  EditContext& ctx = host.Context();
  const int32_t previous = areaLayer_;
  lastKey_ = key;
  if (OnFrameDelimiter(ctx)) return KeyOutcome::Handled;
  areaLayer_ = ComputeLayer(host, key, true);
  if (areaLayer_ == layer::Greek) {
    if (previous == layer::Greek && !vk::IsModifier(key)) {
      if ((length_ == 0 && (key == kGreekCapitalKey || key == kGreekSmallKey) && owner_ == 0) ||
          owner_ == layer::Symbol) {
        StartSequence(key, layer::Greek);
        return KeyOutcome::Handled;
      }
      if (length_ == 1 && (sequence_[0] == kGreekCapitalKey || sequence_[0] == kGreekSmallKey) &&
          owner_ == layer::Greek) {
        Append(key);
        return KeyOutcome::Handled;
      }
    } else if (previous != layer::Greek && owner_ == 0) {
      // A fresh Alt clears what an earlier delimiter choice left in sequence_. AreaKeyReleased
      // tests sequence_[0], so a leftover key would otherwise be taken for a Greek one.
      length_ = 0;
      sequence_.fill(0);
    }
  }
  // The widget may go on to send characters, but Character drops them while areaLayer_ is not 0.
  return KeyOutcome::Default;
}

KeyOutcome Keyboard::AreaSystemKeyReleased(KeyboardHost& host, KeyCode key) {
  EditContext& ctx = host.Context();
  const int32_t previous = areaLayer_;
  lastKey_ = key;
  if (OnFrameDelimiter(ctx)) return KeyOutcome::Handled;
  areaLayer_ = ComputeLayer(host, key, false);
  if (previous == layer::Symbol && areaLayer_ != layer::Symbol) TakeHeldSymbolKeys();
  if (previous == layer::Symbol && areaLayer_ != layer::Symbol && length_ > 0) {
    EndSymbolLayer(host);
    return KeyOutcome::Handled;
  }
  // Alt tapped alone is used up here, so the widget does not act on it.
  if (previous == layer::Greek && length_ == 0) return KeyOutcome::Handled;
  return KeyOutcome::Default;
}

// While a layer is in force its characters are swallowed. Control codes go back to the widget:
// Enter, for example, arrives as 13, which is not above 31.
KeyResult Keyboard::Character(KeyboardHost& host, char16_t c) {
  EditContext& ctx = host.Context();
  lastKey_ = c;
  if (areaLayer_ != 0) return {KeyOutcome::Handled, kNoEffect};
  if (c <= 31 || OnFrameDelimiter(ctx)) return {KeyOutcome::Default, kNoEffect};
  if (host.LetterReadOnly()) return {KeyOutcome::Handled, kNoEffect};
  // A character typed over a selection replaces it, as one action.
  RunAction(ctx, [&] {
    if (!ctx.Doc().selection.Empty()) DeleteSelection(ctx);
    TypeCode(ctx, TypedCode(c));
  });
  ClearSelection(ctx.Doc());
  return {KeyOutcome::Handled, kTyped};
}

KeyResult Keyboard::HeaderKey(KeyboardHost& host, KeyCode key, bool pressed) {
  effect_ = kNoEffect;
  const KeyOutcome outcome = FieldKey(host, key, pressed);
  return {outcome, std::exchange(effect_, kNoEffect)};
}

// Works with headerCtrl_ and the shown panel; the results of ComputeLayer are dropped, so
// areaLayer_ keeps the letter area's value.
KeyOutcome Keyboard::FieldKey(KeyboardHost& host, KeyCode key, bool pressed) {
  if (pressed) {
    if (key == vk::Ctrl) {
      if (headerCtrl_ == 0) {
        headerCtrl_ = vk::Ctrl;
        ComputeLayer(host, vk::Ctrl, true);
      }
      return KeyOutcome::Default;
    }
    if (headerCtrl_ == vk::Ctrl) {
      // The first key after Ctrl uses it up: flag and panel go before the command runs.
      headerCtrl_ = 0;
      ComputeLayer(host, vk::Ctrl, false);
      switch (key) {
        case 'A':
        case 'C':
        case 'V':
        case 'X':
        case 'Y':
        case 'Z':
          return KeyOutcome::Default;  // the field's own clipboard and undo
        default: {
          // Every other Ctrl key is the letter's: the line edit must not see
          // it (its own bindings would edit the field).
          const KeyOutcome outcome = RunCommand(host, key);
          return outcome == KeyOutcome::Closed ? outcome : KeyOutcome::Handled;
        }
      }
    }
    return KeyOutcome::Default;
  }
  if (key == vk::Tab) {
    host.CycleFocus();
    return KeyOutcome::Handled;
  }
  if (key == vk::Ctrl) {
    headerCtrl_ = 0;
    ComputeLayer(host, vk::Ctrl, false);
  }
  return KeyOutcome::Default;
}

// Goes straight to Run, without the Paste swap and the resting of RunChosen. The effect stays in
// effect_ for the calling entry point to collect.
KeyOutcome Keyboard::RunCommand(KeyboardHost& host, KeyCode key) {
  return Run(host, FindBinding(CommandKeys(), key));
}

KeyOutcome Keyboard::Run(KeyboardHost& host, KeyCommand command) {
  // A refused command still counts as handled, adds no effect and reaches neither the row nor the
  // host.
  if (host.LetterReadOnly() && ChangesMessage(command)) return KeyOutcome::Handled;
  const KeyCommandRow& row = CommandRow(command);
  // Callers other than RunChosen have not rested the keyboard, so Ctrl is let go here before the
  // window is left.
  if (row.leavesWindow) ComputeLayer(host, vk::Ctrl, false);
  const bool closing = row.run(host);
  effect_ |= row.effect;
  return closing ? KeyOutcome::Closed : KeyOutcome::Handled;
}

void Keyboard::RunPlainKey(KeyboardHost& host, const PlainKey& key) {
  // The selection and caret steps below follow even when Run refused the command for a read-only
  // letter.
  Run(host, shift_ ? key.shifted : key.plain);
  // Every plain key ends with the selection cleared (unless Shift extends
  // it) and the caret in view.
  if (!shift_) ClearSelection(host.Context().Doc());
  effect_ |= kCaretMoved;
}

void Keyboard::RunStructureKey(KeyboardHost& host, std::span<const KeyBinding> table, KeyCode key) {
  if (!vk::IsLetter(key)) return;
  const KeyCommand command = FindBinding(table, key);
  if (command == KeyCommand::Nothing) return;
  Run(host, command);
  // The caret may have left the structure: the panel follows it.
  if (caps_) areaLayer_ = ComputeLayer(host, vk::CapsLock, true);
}

// When another layer owns the sequence the key is dropped, so a begun Greek sequence is not mixed
// with symbol keys.
void Keyboard::RecordSymbolKey(KeyCode key) {
  if (owner_ == 0) {
    StartSequence(key, layer::Symbol);
  } else if (owner_ == layer::Symbol) {
    Append(key);
  }
}

// Holds at most four keys. A fifth is not held, yet its own release still records it; it is lost
// just when the layer ends first.
void Keyboard::HoldSymbolKey(KeyCode key) {
  // An auto-repeated press is the key already held.
  const auto end = heldSymbolKeys_.begin() + heldCount_;
  if (std::find(heldSymbolKeys_.begin(), end, key) != end) return;
  if (heldCount_ < static_cast<int32_t>(heldSymbolKeys_.size())) heldSymbolKeys_[heldCount_++] = key;
}

// Closes the gap to keep the order of presses: A, B, C without B becomes A, C and the count drops
// to 2.
void Keyboard::ReleaseSymbolKey(KeyCode key) {
  const auto end = heldSymbolKeys_.begin() + heldCount_;
  const auto it = std::find(heldSymbolKeys_.begin(), end, key);
  if (it == end) return;
  std::copy(it + 1, end, it);
  --heldCount_;
}

// With A and B down and A let go first, A is already recorded; ending the layer adds B, giving A,
// B.
void Keyboard::TakeHeldSymbolKeys() {
  // In the order they went down.
  for (int32_t i = 0; i < heldCount_; ++i) RecordSymbolKey(heldSymbolKeys_[i]);
  heldCount_ = 0;
}

void Keyboard::EndSymbolLayer(KeyboardHost& host) {
  // Copied because ToRest empties the sequence. Resting comes before the read-only test, so the
  // layer and the keyboard grab end for such a letter too.
  std::array<KeyCode, kSequenceUnits> keys = sequence_;
  const int32_t length = length_;
  ToRest(&host);
  EditContext& ctx = host.Context();
  if (host.LetterReadOnly()) return;
  if (const Mnemonic* mnemonic = FindMnemonic(std::span<const KeyCode>(keys.data(), length))) {
    RunAction(ctx, [&] { InsertMnemonic(ctx, *mnemonic); });
  }
  // Reported even when no mnemonic matches the keys.
  effect_ |= kLetterChanged;
}

void Keyboard::ApplyDelimiterChoice(KeyboardHost& host) {
  EditContext& ctx = host.Context();
  const std::optional<CellCode> chosen = ChosenDelimiter(sequence_[0], sequence_[1]);
  if (!chosen || !OnDelimiterGlyph(ctx) || host.LetterReadOnly()) return;
  const CellCode before = ctx.Doc().lines[ctx.cursorLine].cells[ctx.cursorColumn].code;
  // Choosing the glyph already there starts no action, so the undo history gets no step that
  // changes nothing.
  if (before == *chosen) return;
  RunAction(ctx, [&] { ReplaceAtCursor(ctx, *chosen); });
  effect_ |= kLetterChanged;
}

void Keyboard::RestoreCapsLock() {
  const bool wasDown = capsDown_;
  // Cleared before the early return, so the next press reads the lock anew even when no
  // CapsLockState is set.
  capsDown_ = false;
  if (!wasDown || capsLock_ == nullptr) return;
  if (capsLock_->Locked() != lockBeforePress_) capsLock_->SetLocked(lockBeforePress_);
}

}  // namespace vellumite
