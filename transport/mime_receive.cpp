/*
 * Turns a raw mail into header fields, letter codes and files, and stores them as a message of a
 * folder. A Reader parses the mail and walks its part tree: text gathers in memory, while other
 * parts become numbered files in a work directory. Read then chooses the letter's source: the
 * exact letter part if it agrees with the plain text, else that text, else text drawn from HTML,
 * else the raw bytes. Damage noted on the way gathers in one list, and a single entry is enough
 * for Read to keep the original as a file. Storing moves the files beside the message and syncs
 * them before the folder index is saved.
 */
#include "transport/mime_receive.h"

#include <fcntl.h>
#include <gmime/gmime.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "attach/attachments.h"
#include "document/edit/clipboard_exchange.h"
#include "document/model/code_string.h"
#include "document/model/letter_limits.h"
#include "encoding/charset_text.h"
#include "encoding/header_line.h"
#include "store/date_text.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/safe_write.h"
#include "store/store.h"
#include "tex/tex_export.h"
#include "text/errors.h"
#include "text/first_nul.h"
#include "text/utf.h"
#include "transport/mime_compose.h"

namespace vellumite {
namespace {

// Shown as text when nothing else of a damaged message could be decoded.
constexpr size_t kRawTextLimit = 1 << 20;
// What a NUL and a bare CR of a text part are shown as.
constexpr char16_t kNulPicture = u'\u2400', kCarriageReturnPicture = u'\u240D';

// Both reading methods call this first. The once flag lets several threads begin reading at the
// same time while the library is set up a single time.
void InitGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// Takes over a reference the caller already holds and gives it back at the end of the scope, on
// early exits too. It adds no reference of its own, so a copy would release the same one twice;
// hence copying is deleted.
template <typename T>
struct GObjectRef {
  T* object = nullptr;
  explicit GObjectRef(T* o) : object(o) {}
  ~GObjectRef() {
    if (object != nullptr) g_object_unref(object);
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
};

// Holds the state of one mail. Both reading methods move the result out at the end, so a Reader
// serves for a single call.
class Reader {
 public:
  Reader(const std::string& rawPath, const std::string& workDirectory, CodePageConverter& converter)
      : rawPath_(rawPath), work_(workDirectory), converter_(converter) {}

  ReceivedMail Read();
  // The fields of a header alone, read from memory; no file is made.
  ReceivedMail ReadHeader(std::string_view header);

 private:
  void TakeFields(GMimeMessage* message);
  static void Warning(gint64 offset, GMimeParserWarning code, const gchar* item, gpointer self);
  void Walk(GMimeObject* object, int depth);
  void Alternative(GMimeMultipart* multipart, int depth);
  void Leaf(GMimePart* part);
  void SaveEmbedded(GMimeMessagePart* part);
  std::string DecodedBytes(GMimePart* part);
  void SavePart(GMimePart* part, std::u16string name);
  std::string NewWorkFile(int& fd);
  void CheckBase64(GMimePart* part);
  std::u16string TextOf(GMimePart* part);
  std::optional<std::u16string> Header(GMimeObject* object, const char* name);
  void Problem(std::string what) { mail_.problems.push_back(std::move(what)); }

  const std::string& rawPath_;
  const std::string& work_;
  CodePageConverter& converter_;
  ReceivedMail mail_;
  std::u16string text_;
  std::u16string htmlText_;
  // Tells an empty plain text part from none at all: once this is set, the HTML is not used as the
  // letter, even when text_ is empty.
  bool sawPlain_ = false;
  // Counts leaves and embedded messages, including text parts that make no file, so the numbers in
  // default names may have gaps.
  size_t partNumber_ = 0;
  // Counts the work file names tried, not the files made; a name already taken uses up a number
  // too.
  size_t fileNumber_ = 0;
  // The exact letter a part of our own type offers, and the file that keeps
  // that part until it is known to say what the text part says.
  std::optional<std::u16string> exactCandidate_;
  // Index into mail_.files, meaningful only while exactCandidate_ is set.
  size_t exactFile_ = SIZE_MAX;
};

// Static because the parser takes a plain C callback; Read passes the Reader itself as the last
// argument. Each warning becomes a problem, so even a slight one leads Read to keep the original.
void Reader::Warning(gint64 offset, GMimeParserWarning code, const gchar* item, gpointer self) {
  static_cast<Reader*>(self)->Problem("parser warning " + std::to_string(static_cast<int>(code)) + " at " +
                                      std::to_string(offset) +
                                      (item != nullptr ? std::string(": ") + item : ""));
}

// Gives back the path and, through fd, an open descriptor that the caller must close or hand to a
// stream. O_EXCL makes sure no existing file is overwritten: if part1 exists, the loop goes on to
// part2. Failures other than an existing name are raised, since trying more numbers would not
// help.
std::string Reader::NewWorkFile(int& fd) {
  for (;;) {
    std::string path = JoinPath(work_, "part" + std::to_string(++fileNumber_));
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return path;
    if (errno != EEXIST) RaiseFileError(kErrorFileCreate, path);
  }
}

// Returns nullopt when the header is absent but an empty string when it is there and blank, so
// callers can tell the two apart.
std::optional<std::u16string> Reader::Header(GMimeObject* object, const char* name) {
  GMimeHeaderList* list = g_mime_object_get_header_list(object);
  GMimeHeader* header = list != nullptr ? g_mime_header_list_get_header(list, name) : nullptr;
  if (header == nullptr) return std::nullopt;
  const char* raw = g_mime_header_get_raw_value(header);
  std::string line;
  // Folded lines are joined before decoding: the line breaks go and the blank that begins a
  // continuation stays, so "a", CR LF, " b" becomes "a b".
  for (const char* p = raw != nullptr ? raw : ""; *p != 0; ++p)
    if (*p != '\r' && *p != '\n') line += *p;
  std::u16string text = DecodeHeaderLine(line, converter_);
  const size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string::npos) return std::u16string();
  const size_t last = text.find_last_not_of(u" \t");
  // For " Hi " first is 1 and last is 2, so two characters are kept.
  return text.substr(first, last - first + 1);
}

std::string Reader::DecodedBytes(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) return {};
  GObjectRef<GMimeStream> memory(g_mime_stream_mem_new());
  // A failure is noted but not raised; whatever was decoded before it is still returned.
  if (g_mime_data_wrapper_write_to_stream(content, memory.object) < 0) Problem("undecodable part");
  // The array belongs to the memory stream, so its bytes are copied out before the stream is
  // released on return.
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.object));
  return std::string(reinterpret_cast<const char*>(array->data), array->len);
}

// Base64 that holds characters outside its alphabet decodes to something,
// but not surely to what was sent.
void Reader::CheckBase64(GMimePart* part) {
  if (g_mime_part_get_content_encoding(part) != GMIME_CONTENT_ENCODING_BASE64) return;
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  GMimeStream* stream = content != nullptr ? g_mime_data_wrapper_get_stream(content) : nullptr;
  if (stream == nullptr) return;
  // The stream is shared with the later decoding, so it is read from its start here and rewound on
  // each way out after reading.
  g_mime_stream_reset(stream);
  char buffer[65536];
  bool padded = false;
  for (;;) {
    const ssize_t n = g_mime_stream_read(stream, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(buffer[i]);
      const bool alphabet =
          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
      if (c == '=') {
        padded = true;
      } else if (alphabet && padded) {
        // Clearing the flag gives one report for each piece that follows padding, not one for each
        // character: "QQ==QQ==QQ==" is reported twice.
        padded = false;  // data after padding: parts glued together, or damage
        Problem("base64 data after padding");
      } else if (!alphabet && c != '\r' && c != '\n' && c != ' ' && c != '\t') {
        // One such character settles the matter, so the scan stops here instead of adding a
        // problem for every further one.
        Problem("base64 holds a character outside its alphabet");
        g_mime_stream_reset(stream);
        return;
      }
    }
  }
  g_mime_stream_reset(stream);
}

std::u16string Reader::TextOf(GMimePart* part) {
  CheckBase64(part);
  const std::string bytes = DecodedBytes(part);
  GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(part));
  const char* charset = type != nullptr ? g_mime_content_type_get_parameter(type, "charset") : nullptr;
  // A part that names no charset counts as us-ascii, the MIME default.
  const std::string name = charset != nullptr ? charset : "us-ascii";
  const bool eightBit = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
  // Decoding an empty string only asks whether the converter knows the name. The question is
  // skipped for purely 7-bit content, so an odd charset name on plain ASCII text raises no
  // problem.
  if (eightBit && !converter_.DecodeNamed(name, std::string_view()).has_value())
    Problem("unknown charset " + name);
  std::u16string text = DecodeCharsetText(name, bytes, converter_);
  // CR LF ends a line. A NUL or a CR on its own is no character of a letter:
  // it stays visible as its control picture instead of vanishing.
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      // Only the CR is skipped; the LF after it is copied in the next round. "a", CR, LF, "b", CR,
      // "c" thus gives a line "a" and a line holding "b", the CR picture and "c".
      if (i + 1 < text.size() && text[i + 1] == u'\n') continue;
      out += kCarriageReturnPicture;
    } else if (c == u'\0') {
      out += kNulPicture;
    } else {
      out += c;
    }
  }
  return out;
}

// Writes the content decoded, without the part's headers. The entry joins mail_.files only after
// the file has closed without error, so a listed file is a completely written one.
void Reader::SavePart(GMimePart* part, std::u16string name) {
  CheckBase64(part);
  int fd = -1;
  const std::string path = NewWorkFile(fd);
  GMimeStream* out = g_mime_stream_fs_new(fd);  // owns fd
  GObjectRef<GMimeStream> outRef(out);
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content != nullptr && g_mime_data_wrapper_write_to_stream(content, out) < 0)
    RaiseFileError(kErrorFileWrite, path);
  // Not flushed: the file stream writes at once, and its flush would sync
  // every part to the disk.
  if (g_mime_stream_close(out) != 0) RaiseFileError(kErrorFileWrite, path);
  mail_.files.push_back({std::move(name), path});
}

// Writes the enclosed message whole, with its own headers, and does not walk into it. Its text
// therefore never mixes with the text of the letter around it.
void Reader::SaveEmbedded(GMimeMessagePart* part) {
  int fd = -1;
  const std::string path = NewWorkFile(fd);
  GObjectRef<GMimeStream> out(g_mime_stream_fs_new(fd));
  GMimeMessage* message = g_mime_message_part_get_message(part);
  if (message != nullptr && g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, out.object) < 0)
    RaiseFileError(kErrorFileWrite, path);
  if (g_mime_stream_close(out.object) != 0) RaiseFileError(kErrorFileWrite, path);
  mail_.files.push_back({u"message" + Utf8ToUtf16(std::to_string(++partNumber_)) + u".eml", path});
}

// Gives a nameless part a name from its number and type: a PDF as the third part becomes
// "part3.pdf", and a type not listed here gets ".bin".
std::u16string DefaultName(GMimeContentType* type, size_t number) {
  std::string extension = ".bin";
  if (type != nullptr) {
    if (g_mime_content_type_is_type(type, "text", "plain")) extension = ".txt";
    if (g_mime_content_type_is_type(type, "text", "html")) extension = ".html";
    if (g_mime_content_type_is_type(type, "image", "png")) extension = ".png";
    if (g_mime_content_type_is_type(type, "image", "jpeg")) extension = ".jpg";
    if (g_mime_content_type_is_type(type, "image", "gif")) extension = ".gif";
    if (g_mime_content_type_is_type(type, "application", "pdf")) extension = ".pdf";
  }
  return Utf8ToUtf16("part" + std::to_string(number) + extension);
}

// Sends a single part to one of three places: the exact letter candidate, the text of the letter,
// or the files. The order of the tests matters, as the first two return early and whatever is left
// over is saved.
void Reader::Leaf(GMimePart* part) {
  GMimeObject* object = GMIME_OBJECT(part);
  GMimeContentType* type = g_mime_object_get_content_type(object);
  GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(object);
  const bool attachment = disposition != nullptr && g_mime_content_disposition_is_attachment(disposition);
  const char* fileName = g_mime_part_get_filename(part);
  ++partNumber_;
  // Only the first such part with any codes becomes the candidate; a later or empty one falls
  // through and is saved like other attachments.
  if (type != nullptr && !exactCandidate_ &&
      g_mime_content_type_is_type(type, "application", "x-vellumite")) {
    CheckBase64(part);
    const std::string bytes = DecodedBytes(part);
    // The codes up to their terminating 0.
    std::u16string codes = DecodeUtf16Le(bytes);
    // Codes 'a', 'b', 0, 'c' are cut to 'a', 'b'.
    codes.resize(UpToFirstNul(codes).size());
    if (!codes.empty()) {
      // Kept as a file until Read knows whether it is the letter.
      exactCandidate_ = RepairCodeString(codes);
      // Must be noted before SavePart, which appends the entry at just this index. Until Read
      // removes it, the list only grows at its end, so the index stays right.
      exactFile_ = mail_.files.size();
      SavePart(part, fileName != nullptr ? Utf8ToUtf16(fileName) : u"letter.vellumite");
      return;
    }
  }
  // A text part with a file name or marked as an attachment was sent as a file, so it is saved and
  // kept out of the letter.
  if (fileName == nullptr && !attachment && type != nullptr &&
      g_mime_content_type_is_type(type, "text", "plain")) {
    // Several text parts are joined, each begun on a new line: "one" and "two" become two lines,
    // not "onetwo".
    if (!text_.empty() && text_.back() != u'\n') text_ += u'\n';
    text_ += TextOf(part);
    sawPlain_ = true;
    return;
  }
  // There is no return here: the first HTML with any text is remembered in case no plain text
  // comes, and is also saved as a file below, since the text drawn from it loses its layout.
  if (fileName == nullptr && !attachment && type != nullptr &&
      g_mime_content_type_is_type(type, "text", "html") && htmlText_.empty())
    htmlText_ = TextOf(part);
  std::u16string name = fileName != nullptr ? Utf8ToUtf16(fileName) : std::u16string();
  if (name.empty()) name = DefaultName(type, partNumber_);
  SavePart(part, std::move(name));
}

// One alternative is the letter's text; the others show the same content and
// are left out, unless no plain text is among them.
void Reader::Alternative(GMimeMultipart* multipart, int depth) {
  const int count = g_mime_multipart_get_count(multipart);
  for (int i = 0; i < count; ++i) {
    GMimeObject* child = g_mime_multipart_get_part(multipart, i);
    GMimeContentType* type = g_mime_object_get_content_type(child);
    if (GMIME_IS_PART(child) && type != nullptr && g_mime_content_type_is_type(type, "text", "plain") &&
        g_mime_part_get_filename(GMIME_PART(child)) == nullptr) {
      Leaf(GMIME_PART(child));
      return;
    }
  }
  // Only direct children were searched above, so plain text nested in a further multipart is
  // reached through this walk, along with the other alternatives.
  for (int i = 0; i < count; ++i) Walk(g_mime_multipart_get_part(multipart, i), depth + 1);
}

// Visits the parts in the order of the mail, which is therefore the order of the joined text and
// of the saved files.
void Reader::Walk(GMimeObject* object, int depth) {
  if (object == nullptr) return;
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    GMimeContentType* type = g_mime_object_get_content_type(object);
    const int count = g_mime_multipart_get_count(multipart);
    if (count == 0) Problem("multipart without parts");
    if (type != nullptr && g_mime_content_type_is_type(type, "multipart", "alternative")) {
      Alternative(multipart, depth);
      return;
    }
    for (int i = 0; i < count; ++i) Walk(g_mime_multipart_get_part(multipart, i), depth + 1);
    return;
  }
  if (GMIME_IS_MESSAGE_PART(object)) {
    SaveEmbedded(GMIME_MESSAGE_PART(object));
    return;
  }
  if (GMIME_IS_PART(object)) Leaf(GMIME_PART(object));
}

// Drops all between '<' and '>' and starts a new line at tags beginning with "<br", "<p" or
// "<div": "a<br>b" gives two lines. The result serves only when the mail has no plain text part.
std::u16string CrudeTextOfHtml(std::u16string_view html) {
  std::u16string out;
  bool inTag = false;
  for (size_t i = 0; i < html.size(); ++i) {
    const char16_t c = html[i];
    if (c == u'<') {
      inTag = true;
      if (html.substr(i, 3) == u"<br" || html.substr(i, 2) == u"<p" || html.substr(i, 4) == u"<div")
        out += u'\n';
    } else if (c == u'>') {
      inTag = false;
    } else if (!inTag) {
      out += c;
    }
  }
  // The ampersand must come last: "&amp;lt;" stands for the text "&lt;", and replacing "&amp;"
  // first would turn it into "<". Searching on from at + 1 likewise keeps a character just put in
  // from being read again.
  static constexpr std::pair<std::u16string_view, std::u16string_view> kEntities[] = {
      {u"&lt;", u"<"},   {u"&gt;", u">"},  {u"&quot;", u"\""},
      {u"&nbsp;", u" "}, {u"&#39;", u"'"}, {u"&amp;", u"&"}};
  for (const auto& [entity, character] : kEntities)
    for (size_t at = out.find(entity); at != std::u16string::npos; at = out.find(entity, at + 1))
      out.replace(at, entity.size(), character);
  return out;
}

// The beginning of a letter too large for the engine, as much as fits with
// the notice that says it was cut.
std::u16string CutToLetter(std::u16string_view codes) {
  // The 2 leaves space for two line ends, one after a cut line and one after the notice.
  const size_t room = kMaxLetterCodes - kLetterCutNotice.size() - 2;
  size_t end = 0, lines = 0;
  for (size_t at = 0; at < codes.size() && at < room; ++at) {
    if (codes[at] != static_cast<char16_t>(LineEnd)) continue;
    // Cuts after a whole line where possible. With room for 100 codes and line ends at indexes 40,
    // 90 and 130, end becomes 91. Two lines of the limit are held back so that the notice still
    // fits.
    if (++lines > kMaxLetterLines - 2) break;
    end = at + 1;
  }
  // One line longer than a letter is cut where the room ends.
  std::u16string cut(codes.substr(0, end == 0 ? std::min(room, codes.size()) : end));
  if (end == 0) cut += static_cast<char16_t>(LineEnd);
  cut += kLetterCutNotice;
  cut += static_cast<char16_t>(LineEnd);
  return cut;
}

void Reader::TakeFields(GMimeMessage* message) {
  GMimeObject* top = GMIME_OBJECT(message);
  mail_.from = Header(top, "From");
  mail_.to = Header(top, "To");
  mail_.cc = Header(top, "Cc");
  mail_.subject = Header(top, "Subject");
  mail_.replyTo = Header(top, "Reply-To");
  mail_.messageId = Header(top, "Message-ID");
  mail_.references = Header(top, "References");
  // A missing or unreadable date falls back to the present time, so the message still has a place
  // in order of date.
  GDateTime* date = g_mime_message_get_date(message);
  mail_.date =
      DateText(date != nullptr ? static_cast<std::time_t>(g_date_time_to_unix(date)) : std::time(nullptr));
}

// No parser options are passed, so unlike in Read no warnings are gathered. If nothing can be
// parsed, the fields stay unset and only the date is filled in.
ReceivedMail Reader::ReadHeader(std::string_view header) {
  InitGMime();
  GObjectRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(header.data(), header.size()));
  GObjectRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.object));
  GObjectRef<GMimeMessage> message(g_mime_parser_construct_message(parser.object, nullptr));
  if (message.object != nullptr) TakeFields(message.object);
  if (mail_.date.empty()) mail_.date = DateTextNow();
  return std::move(mail_);
}

ReceivedMail Reader::Read() {
  InitGMime();
  GError* error = nullptr;
  GObjectRef<GMimeStream> stream(g_mime_stream_fs_open(rawPath_.c_str(), O_RDONLY, 0, &error));
  if (stream.object == nullptr) {
    if (error != nullptr) g_error_free(error);
    RaiseFileError(kErrorFileOpen, rawPath_);
  }
  GObjectRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.object));
  // Lets the parts refer to the file instead of being copied into memory, so the stream must stay
  // open while Walk decodes them.
  g_mime_parser_set_persist_stream(parser.object, TRUE);
  GMimeParserOptions* options = g_mime_parser_options_new();
  g_mime_parser_options_set_warning_callback(options, &Reader::Warning, this);
  GObjectRef<GMimeMessage> message(g_mime_parser_construct_message(parser.object, options));
  if (message.object == nullptr) {
    Problem("no message could be read");
  } else {
    TakeFields(message.object);
    Walk(g_mime_message_get_mime_part(message.object), 0);
  }
  g_mime_parser_options_free(options);
  if (mail_.date.empty()) mail_.date = DateTextNow();

  if (exactCandidate_) {
    // Our own part is the letter only when it says what the text part beside
    // it says: a part put there by anyone else could make the letter show
    // what the text does not. Otherwise it stays an attachment.
    auto comparable = [](std::u16string text) {
      // Line end form and closing empty lines may change in transport and say nothing about the
      // content, so they are left out of the comparison.
      std::erase(text, u'\r');
      while (!text.empty() && text.back() == u'\n') text.pop_back();
      return text;
    };
    // The size is tested first, so a letter beyond the limits is never exported to TeX.
    if (sawPlain_ && LetterFits(*exactCandidate_) &&
        comparable(ToTeX(*exactCandidate_)) == comparable(text_)) {
      mail_.codes = std::move(*exactCandidate_);
      mail_.exactLetter = true;
      ::unlink(mail_.files[exactFile_].path.c_str());
      // Erased only after the unlink, which still needs the path in this entry.
      mail_.files.erase(mail_.files.begin() + static_cast<std::ptrdiff_t>(exactFile_));
    } else {
      // The part's file stays in the list as an attachment, and this entry also makes the original
      // be kept.
      Problem("the letter part differs from the text part");
    }
  }
  if (!mail_.exactLetter) {
    std::u16string text = sawPlain_ ? text_ : CrudeTextOfHtml(htmlText_);
    // Without a problem an empty text is taken as it is: a mail may simply be empty.
    if (text.empty() && !mail_.problems.empty()) {
      // Nothing readable came out: show the message as it arrived.
      std::string raw;
      if (FILE* file = std::fopen(rawPath_.c_str(), "rb")) {
        raw.resize(kRawTextLimit);
        // Shrinks the buffer to what was read: a mail of 2000 bytes leaves 2000, a longer one than
        // the limit only its beginning.
        raw.resize(std::fread(raw.data(), 1, raw.size(), file));
        std::fclose(file);
      }
      text = DecodeCharsetText("utf-8", raw, converter_);
      mail_.rawShown = true;
    }
    mail_.codes = PlainTextCodes(text);
    if (!LetterFits(mail_.codes)) {
      mail_.codes = CutToLetter(mail_.codes);
      Problem("longer than a letter holds");
    }
  }
  // Must come after every step that can note a problem, the cutting above included.
  if (!mail_.problems.empty()) {
    // Kept whole, so that nothing the repairs may have cost is lost.
    int fd = -1;
    // Creating the file reserves a free name. A link cannot replace an existing file, so the empty
    // one is removed and the link made in its place. Being a hard link, it copies no data but
    // needs the work directory on the same file system as the raw mail.
    const std::string copy = NewWorkFile(fd);
    ::close(fd);
    if (::link(rawPath_.c_str(), copy.c_str()) != 0) {
      ::unlink(copy.c_str());
      if (::link(rawPath_.c_str(), copy.c_str()) != 0) RaiseFileError(kErrorFileCreate, copy);
    }
    mail_.files.push_back({u"original.eml", copy});
    mail_.originalKept = true;
  }
  // FillReceivedMail may still link to this file when a part is lost, so it must exist until the
  // message has been filled.
  mail_.rawPath = rawPath_;
  return std::move(mail_);
}

// The first name not yet used in the directory: "a.txt", "a (2).txt", ...,
// each cut so that the whole name, suffix and extension included, fits the
// file system. The counter of each name goes on from where it stopped, so
// many parts of one name cost one look each.
std::string DistinctName(const std::string& directory, const std::u16string& name,
                         std::map<std::u16string, uint32_t>& next) {
  struct stat info;
  uint32_t& n = next[name];
  // The map gives 0 for a new name, while numbering starts at 1, which stands for the name without
  // a suffix.
  if (n == 0) n = 1;
  for (;; ++n) {
    std::string candidate = Utf16ToUtf8(NumberedAttachmentName(name, n));
    if (::lstat(JoinPath(directory, candidate).c_str(), &info) != 0) {
      // Steps past the name just given, so the next file of that name starts its search one
      // further on.
      ++n;
      return candidate;
    }
  }
}

}  // namespace

ReceivedMail ParseReceivedMail(const std::string& rawPath, const std::string& workDirectory,
                               CodePageConverter& converter) {
  Reader reader(rawPath, workDirectory, converter);
  return reader.Read();
}

// Changes both arguments: the files leave the mail for the message's directory, and problems may
// be added. The paths put into unsynced are not yet surely on the disk; the caller has to sync
// them.
void FillReceivedMail(ReceivedMail& mail, Message& message, std::vector<std::string>& unsynced) {
  message.SetComposed(false);
  message.SetDate(mail.date);
  message.SetFrom(mail.from);
  message.SetTo(mail.to);
  message.SetCc(mail.cc);
  message.SetSubject(mail.subject);
  message.SetReplyTo(mail.replyTo);
  message.SetMessageId(mail.messageId);
  message.SetReferences(mail.references);
  message.SetBody(mail.codes);
  // The mail's own bytes are shown as they came; its text may be shown
  // with its TeX formulas read.
  message.SetOrigin(mail.exactLetter ? BodyOrigin::LetterPart
                    : mail.rawShown  ? BodyOrigin::Unrecorded
                                     : BodyOrigin::MailText);
  const std::string directory = message.AttachmentDirectory();
  AttachmentList& list = message.Attachments();  // listed before the files come: none yet
  bool madeDirectory = false;
  // Made only when the first file comes, so a mail without files leaves no empty directory.
  auto makeDirectory = [&] {
    if (madeDirectory) return;
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) RaiseFileError(kErrorFileCreate, directory);
    madeDirectory = true;
  };
  // Shared by the parts and the original below, so an attachment that is itself called
  // "original.eml" does not clash with it.
  std::map<std::u16string, uint32_t> next;
  std::vector<std::string> stored;
  bool lost = false;
  for (ReceivedFile& file : mail.files) {
    makeDirectory();
    const std::string target =
        JoinPath(directory, DistinctName(directory, SafeAttachmentName(file.name), next));
    // Moves the file without copying it. A rename would silently replace an existing target, which
    // is why DistinctName looks for a free name first.
    if (std::rename(file.path.c_str(), target.c_str()) != 0) {
      // This part is left out; the original below keeps it.
      mail.problems.push_back("a part could not be stored: " + target);
      lost = true;
      continue;
    }
    stored.push_back(target);
  }
  mail.files.clear();
  // If Read already kept the original, it was among the files above and needs no second link.
  if (lost && !mail.originalKept) {
    const std::string target = JoinPath(directory, DistinctName(directory, u"original.eml", next));
    if (::link(mail.rawPath.c_str(), target.c_str()) != 0) RaiseFileError(kErrorFileCreate, target);
    stored.push_back(target);
    mail.originalKept = true;
  }
  if (!stored.empty()) {
    for (const std::string& path : stored) list.push_back(std::make_unique<Attachment>(path));
    // Keeps the list in order of path, whatever order the parts had in the mail.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Path() < b->Path(); });
    unsynced.insert(unsynced.end(), stored.begin(), stored.end());
    // The directory is listed as well, because the new names are recorded there and not in the
    // files.
    unsynced.push_back(directory);
  }
}

ReceivedMail ParseReceivedHeader(std::string_view header, CodePageConverter& converter) {
  Reader reader({}, {}, converter);
  return reader.ReadHeader(header);
}

// The message is filled and marked unread before its file is written, so the file is written once
// with everything in it. Syncing and saving the index are left to the caller, which allows several
// mails to share them.
Message& AddReceivedMail(ReceivedMail& mail, Folder& inbox, std::u16string name,
                         std::vector<std::string>& unsynced) {
  Message& message = inbox.AddNewMessage(std::move(name));
  FillReceivedMail(mail, message, unsynced);
  inbox.SetUnread(*message.GetEntry());
  message.WriteNewMessageFile();
  unsynced.push_back(message.Path());
  return message;
}

Message& StoreReceivedMail(ReceivedMail& mail, Folder& inbox) {
  std::vector<std::string> unsynced;
  // The views hear of the new message once, as it stands when stored.
  Message* added = nullptr;
  inbox.GetStore().Batch(
      [&] { added = &AddReceivedMail(mail, inbox, inbox.GetStore().TakeMessageName(), unsynced); });
  Message& message = *added;
  // The new message file's name is an entry of this directory, so it has to reach the disk too.
  unsynced.push_back(message.GetStore().Directory());
  // The order matters: were the index saved first, a crash could leave it naming a message whose
  // files never reached the disk. If syncing fails, the index is not saved here.
  if (!SyncFiles(unsynced)) RaiseFileError(kErrorFileWrite, message.Path());
  if (!inbox.SaveFolderIndex()) RaiseFileError(kErrorFileWrite, inbox.IndexPath());
  return message;
}

}  // namespace vellumite
