#pragma once
// The one dispatch point of the main window's commands: every menu item,
// button, key and notification that runs a command goes through RunCommand
// with its id and what the command acts on (command_target.h). A command is
// one row of the table in command_table.cpp: its id, the function that runs it
// (in a file of its own in this folder), and whether the settings are
// captured afterwards. Ids without a function do nothing.

#include "shell/commands/command_target.h"

namespace vellumite {

enum class Capture {
  No,         // the command saves what it needs itself, or changes nothing
  Yes,        // CaptureAndSaveSettings afterwards
  WhenActed,  // only when the function answers true
};

// Runs the command; true when it acted (a function answers false when, for
// example, there was no current message to act on).
using CommandFunction = bool (*)(const CommandTarget& target);

struct CommandRow {
  int id;
  CommandFunction run;  // nullptr: not built yet, does nothing
  Capture capture;
};

// The row of an id, or nullptr.
const CommandRow* FindCommand(int id);

// Runs the command with that id and captures the settings as its row says.
// Errors pass to the caller (the error boundary of the event loop).
void RunCommand(const CommandTarget& target, int id);

}  // namespace vellumite
