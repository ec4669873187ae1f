#pragma once
// The attachments dialog of a letter window: for a letter composed here the
// user adds, removes and opens files; for a received letter they open the
// attachments and save copies of them.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vellumite {

class Message;

// Runs the dialog of the message, owned by `owner` (the letter window's
// frame). For a composed letter the message is saved afterwards, whatever
// the user chose, and the answer is true: the caller sends the
// message-changed notification. A received letter's dialog changes no file
// and answers false. File errors of adding and removing pass out.
bool AttachmentsDialog(QWidget* owner, Message& message);

// The size of a row: whole kilobytes with a space between groups of three
// digits, then "Kb"; up to 1024 bytes "1Kb" from 512 bytes on, else "0Kb".
std::u16string SizeText(uint64_t bytes);

// What the dialog asks of the desktop. Tests replace them; each setter
// returns the previous one (an empty function restores the desktop's).
struct AttachmentDesktop {
  // The open-file dialog: the chosen file, or nothing.
  std::function<std::optional<std::string>(QWidget* owner)> chooseFile;
  // The save-file dialog with a proposed name (overwrite prompt).
  std::function<std::optional<std::string>(QWidget* owner, const std::string& proposedName)> chooseTarget;
  // Opens a file with the desktop's program; failures are not reported.
  std::function<void(const std::string& path)> open;
};
AttachmentDesktop SetAttachmentDesktop(AttachmentDesktop desktop);

}  // namespace vellumite
