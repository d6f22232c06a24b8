/* Declarations of GNU libintl as a Windows build of it has them, for the
   syntax check only: Debian ships no libintl for MinGW. */
#ifndef VORLIX_WINDOWS_CHECK_LIBINTL_H
#define VORLIX_WINDOWS_CHECK_LIBINTL_H

#include <locale.h>
#include <wchar.h>

#ifndef LC_MESSAGES
#define LC_MESSAGES 1729
#endif

#ifdef __cplusplus
extern "C" {
#endif

char* gettext(const char* msgid);
char* dgettext(const char* domainname, const char* msgid);
char* dcgettext(const char* domainname, const char* msgid, int category);
char* ngettext(const char* msgid, const char* msgid_plural, unsigned long n);
char* dngettext(const char* domainname, const char* msgid, const char* msgid_plural, unsigned long n);
char* textdomain(const char* domainname);
char* bindtextdomain(const char* domainname, const char* dirname);
wchar_t* wbindtextdomain(const char* domainname, const wchar_t* dirname);
char* bind_textdomain_codeset(const char* domainname, const char* codeset);

#ifdef __cplusplus
}
#endif

#endif
