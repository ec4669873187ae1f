#pragma once
// Folder names as IMAP servers spell them: modified UTF-7 (RFC 3501 5.1.3),
// printable ASCII as it is, "&" as "&-", anything else as "&" + the base64
// of its UTF-16 (with "," for "/") + "-".

#include <string>
#include <string_view>

namespace vellumite {

// The name's text; a run that is not valid modified UTF-7 is kept as its
// bytes (each as the character of that number), so no name reads as empty.
std::u16string DecodeFolderName(std::string_view name);
std::string EncodeFolderName(std::u16string_view text);

// The last part of `name` after `delimiter` (all of it for 0), decoded.
std::u16string FolderCaptionOf(std::string_view name, char delimiter);

}  // namespace vellumite
