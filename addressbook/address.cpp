#include "addressbook/address.h"

#include <algorithm>

namespace vellumite {
namespace {

std::u16string WithoutNul(std::u16string_view text) {
  std::u16string out(text);
  out.erase(std::remove(out.begin(), out.end(), u'\0'), out.end());
  return out;
}

// Copies one part of an address text between `open` and `close`, as the
// mailbox and the display name are both read.
std::u16string ReadPart(std::u16string_view text, char16_t open, char16_t close) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  if (i < text.size() && text[i] == open) ++i;
  std::u16string out;
  bool closed = false;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c == close) {
      closed = true;
      break;
    }
    if (c == u'(') {
      const size_t end = text.find(u')', i + 1);
      const size_t stop = end == std::u16string_view::npos ? text.size() : end + 1;
      out.append(text.substr(i, stop - i));
      i = stop;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  if (!closed)
    while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

// The index just past the comment that starts at `i` (at a "("), or the end.
size_t SkipComment(std::u16string_view text, size_t i) {
  const size_t end = text.find(u')', i + 1);
  return end == std::u16string_view::npos ? text.size() : end + 1;
}

// The index just past the quoted part that starts at `i` (at a double quote),
// or i + 1 when the quote is never closed: an unclosed quote protects nothing.
size_t SkipQuoted(std::u16string_view text, size_t i) {
  const size_t end = text.find(u'"', i + 1);
  return end == std::u16string_view::npos ? i + 1 : end + 1;
}

// The "@" of the mailbox: the first one outside comments and closed quoted
// parts, so that a display name repeating the address ("a@b.c" <a@b.c>) is not
// taken for the mailbox; when every "@" is quoted, the first outside comments.
size_t FindMailboxAt(std::u16string_view s) {
  size_t at = 0;
  while (at < s.size() && s[at] != u'@')
    at = s[at] == u'(' ? SkipComment(s, at) : s[at] == u'"' ? SkipQuoted(s, at) : at + 1;
  if (at < s.size()) return at;
  at = 0;
  while (at < s.size() && s[at] != u'@') at = s[at] == u'(' ? SkipComment(s, at) : at + 1;
  return at;
}

}  // namespace

void SetAddressText(Address& record, OptionalTextView text) {
  record.formatted_.reset();
  record.key_.reset();
  record.address_ = text ? ReadPart(WithoutNul(*text), u'<', u'>') : std::u16string();
}

void SetNameText(Address& record, OptionalTextView text) {
  record.formatted_.reset();
  record.name_ = text ? ReadPart(WithoutNul(*text), u'"', u'"') : std::u16string();
}

void ParseAddress(Address& record, OptionalTextView text) {
  record.formatted_.reset();
  record.name_.reset();
  record.address_.reset();
  record.key_.reset();
  if (!text) return;
  const std::u16string whole = WithoutNul(*text);
  const std::u16string_view s(whole);

  const size_t at = FindMailboxAt(s);

  if (at < s.size()) {
    // Walk back from the "@" to the blank, quote or "<" that starts the mailbox.
    ptrdiff_t j = static_cast<ptrdiff_t>(at) - 1;
    while (j >= 0) {
      const char16_t c = s[static_cast<size_t>(j)];
      if (c == u' ' || c == u'"' || c == u'<') break;
      if (c == u')') {
        const size_t open = s.rfind(u'(', static_cast<size_t>(j));
        j = open == std::u16string_view::npos ? -1 : static_cast<ptrdiff_t>(open) - 1;
        continue;
      }
      --j;
    }
    if (j < 0) {
      SetNameText(record, u"");
      SetAddressText(record, s);
      return;
    }
    const size_t k = static_cast<size_t>(j);
    switch (s[k]) {
      case u' ':
        SetNameText(record, s.substr(0, k));
        SetAddressText(record, s.substr(k + 1));
        break;
      case u'"':
        SetNameText(record, s.substr(0, k + 1));
        SetAddressText(record, s.substr(k + 1));
        break;
      default:  // "<"
        SetNameText(record, s.substr(0, k));
        SetAddressText(record, s.substr(k));
        break;
    }
    return;
  }

  size_t k = 0;
  while (k < s.size() && s[k] != u'<' && s[k] != u'>') k = s[k] == u'(' ? SkipComment(s, k) : k + 1;
  if (k == s.size()) {
    SetNameText(record, s);
    SetAddressText(record, u"");
  } else if (s[k] == u'<') {
    SetNameText(record, s.substr(0, k));
    SetAddressText(record, s.substr(k));
  } else {
    SetNameText(record, u"");
    SetAddressText(record, s);
  }
}

const std::u16string& AddressKey(const Address& record) {
  if (record.key_) return *record.key_;
  const std::u16string_view s =
      record.address_ ? std::u16string_view(*record.address_) : std::u16string_view();
  std::u16string key;
  size_t i = 0;
  for (;;) {
    if (i < s.size() && s[i] == u'(') i = SkipComment(s, i);
    if (i < s.size() && s[i] == u'"') {
      const size_t end = s.find(u'"', i + 1);
      i = end == std::u16string_view::npos ? s.size() : end + 1;
    }
    if (i >= s.size()) break;
    key.push_back(s[i++]);
  }
  record.key_ = std::move(key);
  return *record.key_;
}

const std::u16string& FormatAddress(const Address& record) {
  if (record.formatted_) return *record.formatted_;
  const std::u16string address = record.address_.value_or(u"");
  if (!record.name_ || record.name_->empty()) {
    record.formatted_ = address;
  } else {
    std::u16string text = u"\"" + *record.name_ + u"\"";
    if (!address.empty()) text += u" <" + address + u">";
    record.formatted_ = std::move(text);
  }
  return *record.formatted_;
}

bool IsValidAddress(const Address& record) {
  const std::optional<std::u16string>& address = record.Mailbox();
  if (!address || address->empty()) return false;
  // A control character would end the text or forge a header line in the mail.
  for (char16_t c : *address)
    if (c < 32 || c == 127) return false;
  const std::u16string& key = AddressKey(record);
  const size_t at = key.find(u'@');
  if (at == std::u16string::npos || key.find(u'@', at + 1) != std::u16string::npos) return false;
  return key.find(u'.', 1) != std::u16string::npos;
}

}  // namespace vellumite
