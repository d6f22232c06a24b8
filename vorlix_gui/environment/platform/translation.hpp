#pragma once

// The window's texts in the user's language, from the GNU gettext
// catalogues of the domain "vorlix_app" under <bundle_dir>/locale.

#include <string>
#include <vector>

namespace vorlix_gui {

// Takes the locale from the environment (LC_ALL, LC_MESSAGES, LANG; LANGUAGE
// picks among catalogues but glibc ignores it under the "C" locale). An
// environment naming a locale that the system lacks leaves the "C" locale,
// so texts stay untranslated.
void install_translation(const std::string& bundle_dir);

// The translated text, or msgid unchanged when the catalogue has none.
std::string _(const std::string& msgid);

// The language of the catalogue the texts come from, as its header names
// it ("de"); empty while they stay untranslated.
std::string catalogue_language();

// The translated singular or plural form for the count n.
std::string n_(const std::string& singular, const std::string& plural, unsigned long n);

// The pattern with each "%s" replaced by the next value, in order ("%%"
// gives "%"); translated patterns keep their values in C format, so the
// catalogue compiler checks that a translation has as many.
std::string with_values(const std::string& pattern, const std::vector<std::string>& values);

// Marks a text for extraction into the catalogues where it is stored before
// it is translated, e.g. in a constant that later goes through _.
constexpr const char* N_(const char* msgid) { return msgid; }

}  // namespace vorlix_gui
