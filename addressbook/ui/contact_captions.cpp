/*
 * Keeps the contact form's captions in one process-wide table. FillContactCaptions looks each text
 * up under "ContactDlg"; until it has run, readers of ContactCaptionTable see empty texts.
 */
#include "addressbook/ui/contact_captions.h"

#include <string_view>

#include "text/language_file.h"

namespace vellumite {

namespace {

ContactCaptions& Table() {
  static ContactCaptions table;
  return table;
}

// N ties the keys to the captions: a surplus key does not compile, but a missing one becomes an
// empty key.
template <size_t N>
void Fill(std::array<std::u16string, N>& target, const std::array<std::u16string_view, N>& keys) {
  for (size_t i = 0; i < N; ++i) target[i] = LangCaption(u"ContactDlg", keys[i]);
}

}  // namespace

void FillContactCaptions() {
  ContactCaptions& t = Table();
  t.title = LangCaption(u"ContactDlg", u"Title");
  Fill<3>(t.headers, {u"HeaderUser", u"HeaderPerson", u"HeaderWork"});
  Fill<ContactCaptions::kUserCount>(
      t.user, {u"UserLastName", u"UserFirstName", u"UserMiddleName", u"UserView", u"UserEmail"});
  Fill<ContactCaptions::kPersonCount>(
      t.person,
      {u"PersonAddress", u"PersonCity", u"PersonState", u"PersonZip", u"PersonCountry", u"PersonPhone",
       u"PersonMobile", u"PersonIcq", u"PersonWeb", u"PersonSex", u"PersonBirthday", u"PersonHobbies"});
  // Key order is field order, as the form pairs caption i with field i. Captions shared with the
  // person group reuse its keys.
  Fill<ContactCaptions::kWorkCount>(
      t.work, {u"PersonAddress", u"PersonCity", u"PersonState", u"PersonZip", u"PersonCountry",
               u"WorkCompany", u"WorkPost", u"WorkDep", u"WorkRoom", u"PersonPhone", u"WorkFax", u"WorkPager",
               u"PersonIcq", u"PersonWeb", u"WorkDuties"});
}

const ContactCaptions& ContactCaptionTable() { return Table(); }

}  // namespace vellumite
