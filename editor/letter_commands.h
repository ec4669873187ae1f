#pragma once
// The window commands of the letter's Ctrl layer that act on the message:
// Send, Save As and Remove. The letter window calls them from its keyboard
// host; each answers what the window does next (close the frame or not), and
// the window sends the message-changed notification.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "document/model/document.h"

namespace vellumite {

class Message;

// Send: the message's To, Cc and Bcc as one list. Without any address
// warning 3, with an address that is not valid warning 4 (both under the
// delivery title), and false: the letter stays where it is. Otherwise the
// message gets its Message-ID (on the domain of `ownAddress`) unless it has
// one, moves to the outbox, saved, and the answer is true. The transport
// sends the outbox from the main window.
bool SendLetter(Message& message, std::u16string_view ownAddress = {});

// Remove: the message goes to the trash, or is removed when it is there
// already.
void RemoveLetter(Message& message);

// Save As: asks for a file name and writes the letter there. A name ending
// in ".fp" gets the letter file, any other the complete TeX document. The
// file is replaced by the safe write, so a failure (raised as 3003 or 3004)
// leaves what the name held before. Cancelling writes nothing.
void SaveLetterAs(QWidget* owner, const Document& letter);

// Writes the letter file or the TeX document by the name's extension.
void WriteLetterAs(const std::string& path, const Document& letter);

// The question for the file name: the save-file dialog with the filters
// "TeX (*.tex)" and "Vellumite (*.fp)" and an overwrite prompt; nothing when
// cancelled. Tests replace it; the previous one is returned.
using SaveFileQuestion = std::function<std::optional<std::string>(QWidget* owner)>;
SaveFileQuestion SetSaveFileQuestion(SaveFileQuestion question);

}  // namespace vellumite
