/*
 * Plays a written key script against the shared Keyboard and a host that records what happens.
 * PlayKeys resets the keyboard, the list of panels and the held modifiers, then hands over to
 * MoreKeys, which can also be called alone to go on from the state the last script left. Each
 * stroke is parsed, looked up and sent as a press, a release or text, and its effect reaches the
 * host before the next one is sent. The modifiers are globals of this file, so scripts must run
 * one after another.
 */
#include "tests/keyboard/key_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "tests/document_edit/script.h"
#include "tests/support/key_notation.h"

namespace vellumite::test {
namespace {

struct KeyName {
  KeyCode key;
  char16_t plain;  // the character its default handling types, 0 for none
  char16_t shifted;
};

// Named keys come from the table, capital letters and digits from their ASCII codes: "A" gives key
// 'A', 'a' plain and 'A' with Shift. Other names throw, so a misspelt script fails instead of
// sending nothing.
KeyName Lookup(const std::string& name) {
  static const std::map<std::string, KeyName> kNames = {
      {"Ctrl", {vk::Ctrl, 0, 0}},
      {"Alt", {vk::Alt, 0, 0}},
      {"Shift", {vk::Shift, 0, 0}},
      {"Caps", {vk::CapsLock, 0, 0}},
      {"Esc", {vk::Esc, 0, 0}},
      {"Enter", {vk::Enter, 0, 0}},
      {"Tab", {vk::Tab, 0, 0}},
      {"Del", {vk::Delete, 0, 0}},
      {"Bksp", {vk::Backspace, 0, 0}},
      {"Left", {vk::Left, 0, 0}},
      {"Right", {vk::Right, 0, 0}},
      {"Up", {vk::Up, 0, 0}},
      {"Down", {vk::Down, 0, 0}},
      {"Home", {vk::Home, 0, 0}},
      {"End", {vk::End, 0, 0}},
      {"PgUp", {vk::PageUp, 0, 0}},
      {"PgDn", {vk::PageDown, 0, 0}},
      {"Ins", {vk::Insert, 0, 0}},
      {"F5", {vk::F5, 0, 0}},
      {"F6", {vk::F6, 0, 0}},
      {"F7", {vk::F7, 0, 0}},
      {"Mul", {vk::NumpadMultiply, u'*', u'*'}},
      {";", {vk::Semicolon, u';', u':'}},
      {"=", {vk::Equals, u'=', u'+'}},
      {",", {vk::Comma, u',', u'<'}},
      {"-", {vk::Minus, u'-', u'_'}},
      {".", {vk::Period, u'.', u'>'}},
      {"`", {vk::Grave, u'`', u'~'}},
      {"[", {vk::LeftBracket, u'[', u'{'}},
      {"\\", {vk::Backslash, u'\\', u'|'}},
      {"]", {vk::RightBracket, u']', u'}'}},
      {"'", {vk::Apostrophe, u'\'', u'"'}},
  };
  if (auto it = kNames.find(name); it != kNames.end()) return it->second;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    return {static_cast<KeyCode>(name[0]), static_cast<char16_t>(name[0] - 'A' + 'a'),
            static_cast<char16_t>(name[0])};
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    // Digits have 0 for the shifted character, so Shift with a digit sends the key but types
    // nothing.
    return {static_cast<KeyCode>(name[0]), static_cast<char16_t>(name[0]), 0};
  }
  throw std::invalid_argument("unknown key " + name);
}

// Decodes UTF-8: the lead byte gives the number of further bytes, each of which adds six bits. For
// C3 A9 that is (3 << 6) | 0x29 = 0xE9.
std::u16string Utf16(std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) cp = (cp << 6) | (text[i] & 0x3F);
    out.push_back(static_cast<char16_t>(cp));
  }
  return out;
}

}  // namespace

FakeHost::FakeHost(std::string_view marked) : ctx(ContextOf(marked)) {}

bool FakeHost::WindowCommand(KeyCommand command) {
  switch (command) {
    case KeyCommand::Send:
      return Command("Send", sendCloses);
    case KeyCommand::SaveAs:
      return Command("SaveAs", false);
    case KeyCommand::Close:
      return Command("Close", true);
    case KeyCommand::Remove:
      return Command("Remove", true);
    case KeyCommand::EditAddress:
      return Command("EditAddresses", false);
    case KeyCommand::EditAttach:
      return Command("EditAttachments", false);
    case KeyCommand::EditSubject:
      return Command("FocusSubject", false);
    case KeyCommand::ZoomIn:
      return Command("ZoomIn", false);
    case KeyCommand::ZoomOut:
      return Command("ZoomOut", false);
    case KeyCommand::ZoomReset:
      return Command("ZoomReset", false);
    default:
      return Command("Unknown window command", false);
  }
}

void FakeHost::Apply(const KeyEffect& effect) {
  using Scroll = KeyEffect::Scroll;
  switch (effect.scroll) {
    case Scroll::HalfPageUp:
      Log("ScrollUp");
      break;
    case Scroll::HalfPageDown:
      Log("ScrollDown");
      break;
    case Scroll::HalfPageLeft:
      Log("ScrollLeft");
      break;
    case Scroll::HalfPageRight:
      Log("ScrollRight");
      break;
    case Scroll::PageUp:
    case Scroll::PageDown:
      // Page scrolls change `scroll` and are not logged, unlike the half-page ones. The position
      // is worked out from the view height and the caret and is kept from going below 0.
      scroll = std::max(PageScrollPosition(effect.scroll, scroll, ctx->viewHeight, caretY), 0);
      break;
    case Scroll::None:
      break;
  }
  if (effect.repaint) Log("Paint");
}

void FakeHost::ShowPanel(int32_t layer) {
  panel = layer;
  panels.push_back(layer);
}

namespace {
// The modifiers the script holds down, as the widget tracks them.
bool alt = false;
bool ctrl = false;
bool shift = false;
}  // namespace

KeyOutcome PlayKeys(FakeHost& host, std::string_view keys, bool header) {
  Keyboard::Shared().Reset(nullptr);
  host.panels.clear();
  alt = ctrl = shift = false;
  return MoreKeys(host, keys, header);
}

KeyOutcome MoreKeys(FakeHost& host, std::string_view keys, bool header) {
  Keyboard& keyboard = Keyboard::Shared();
  KeyOutcome outcome = KeyOutcome::Handled;
  // The effect of each key is applied as the window applies it.
  const auto apply = [&](const KeyResult& result) {
    // A result of Closed has its effect dropped, and a tap then skips its release too.
    if (result.outcome != KeyOutcome::Closed) host.Apply(result.effect);
    return result.outcome;
  };
  const auto send = [&](const KeyName& name, bool pressed) {
    // A press is a system key when Alt is down after it without Ctrl; a
    // release when Alt was down before it without Ctrl.
    const bool altBefore = alt;
    // The earlier states are needed because the modifiers change before the test: releasing Alt
    // sets `alt` to false, yet `altBefore` still makes it a system key. With Ctrl held as well,
    // neither press nor release is one.
    const bool ctrlBefore = ctrl;
    if (name.key == vk::Alt) alt = pressed;
    if (name.key == vk::Ctrl) ctrl = pressed;
    if (name.key == vk::Shift) shift = pressed;
    const bool system = pressed ? (alt && !ctrl) : (altBefore && !ctrlBefore);
    // Header keys go through HeaderKey, without the system flag and with no character after them.
    if (header) {
      outcome = apply(keyboard.HeaderKey(host, name.key, pressed));
      return;
    }
    outcome = apply(keyboard.Key(host, name.key, pressed, system));
    // A character follows only a press that the keyboard left to default handling, with Alt and
    // Ctrl up. Shift and ";" thus type ':', and the outcome becomes that of the character.
    if (pressed && outcome == KeyOutcome::Default && !alt && !ctrl) {
      const char16_t c = shift ? name.shifted : name.plain;
      if (c != 0) outcome = apply(keyboard.Character(host, c));
    }
  };
  for (const KeyStroke& stroke : ParseKeyScript(keys)) {
    switch (stroke.kind) {
      case KeyStroke::Kind::Text:
        for (char16_t c : Utf16(stroke.name)) outcome = apply(keyboard.Character(host, c));
        break;
      case KeyStroke::Kind::Down:
        send(Lookup(stroke.name), true);
        break;
      case KeyStroke::Kind::Up:
        send(Lookup(stroke.name), false);
        break;
      case KeyStroke::Kind::Tap: {
        const KeyName name = Lookup(stroke.name);
        send(name, true);
        // The outcome of a tap is that of its press; the release would otherwise overwrite it.
        const KeyOutcome pressed = outcome;
        if (outcome != KeyOutcome::Closed) send(name, false);
        outcome = pressed;
        break;
      }
    }
  }
  return outcome;
}

std::string Marked(const FakeHost& host) { return MarkedNotation(*host.ctx); }

}  // namespace vellumite::test
