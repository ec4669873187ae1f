#pragma once
// Key scripts (tests/support/key_notation.h) played on the real widgets as
// Qt key events, each to the widget that has the keyboard focus at that
// moment, with the modifiers the held keys give and the text a keyboard
// would send.

#include <QWidget>
#include <string_view>

namespace vellumite::test {

// Plays the script; `fallback` gets the keys while no widget has the focus.
void PlayKeysOnWidgets(QWidget* fallback, std::string_view keys);

}  // namespace vellumite::test
