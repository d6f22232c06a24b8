#include "environment/platform/translation.hpp"

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "environment/platform/utf8_text.hpp"
#include "vorlix/number_text.hpp"

// Last, and setlocale unqualified: a Windows libintl.h defines setlocale as
// a macro for its own, which also picks the catalogues' language there, and
// <clocale> would undefine it.
#include <libintl.h>
#include <locale.h>

namespace vorlix_gui {

namespace {

constexpr const char* text_domain = "vorlix_app";

}  // namespace

void install_translation(const std::string& bundle_dir) {
    if (setlocale(LC_ALL, "") == nullptr) setlocale(LC_ALL, "C");
    const auto catalogue_dir = path_from_utf8(bundle_dir) / "locale";
#if defined(_WIN32)
    // The narrow form would be read in the ANSI code page.
    const bool bound = wbindtextdomain(text_domain, catalogue_dir.wstring().c_str()) != nullptr;
#else
    const bool bound = bindtextdomain(text_domain, catalogue_dir.string().c_str()) != nullptr;
#endif
    if (!bound || bind_textdomain_codeset(text_domain, "UTF-8") == nullptr || textdomain(text_domain) == nullptr)
        throw std::runtime_error("Cannot install the message catalogues of vorlix_app");
}

std::string _(const std::string& msgid) {
    // gettext("") would answer with the catalogue's header.
    if (msgid.empty()) return msgid;
    return dgettext(text_domain, msgid.c_str());
}

std::string catalogue_language() {
    // The empty msgid is the catalogue's header, or "" without one.
    const char* const header_msgid = "";
    const std::string header = dgettext(text_domain, header_msgid);
    constexpr std::string_view key = "Language: ";
    const auto at = header.find(key);
    if (at == std::string::npos) return {};
    const auto start = at + key.size();
    return header.substr(start, header.find('\n', start) - start);
}

std::string n_(const std::string& singular, const std::string& plural, unsigned long n) {
    return dngettext(text_domain, singular.c_str(), plural.c_str(), n);
}

std::string with_values(const std::string& pattern, const std::vector<std::string>& values) {
    return vorlix::with_values(pattern, values);
}

}  // namespace vorlix_gui
