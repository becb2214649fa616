// The player's language through libintl (the C library's on the desktop, GNU libintl built in
// for the browser): the catalogue is chosen from the locale variables themselves, then read
// under the built-in C.UTF-8 messages locale with LANGUAGE naming the choice, so it works
// when the player's locale is not generated.
#include "platform/language.h"

#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/text_layer.h"
#include "ports/ports.h"

#ifndef TIRVAN_LANGUAGES
#error "the build defines TIRVAN_LANGUAGES from po/LINGUAS"
#endif
#ifndef TIRVAN_LOCALEDIR
#error "the build defines TIRVAN_LOCALEDIR, the installed share/locale"
#endif
#ifndef TIRVAN_LOCALE_FROM_GAME
#error "the build defines TIRVAN_LOCALE_FROM_GAME, share/locale relative to the game binary"
#endif

extern "C" int _nl_msg_cat_cntr;  // bumped when the language changes: libintl's cache note

namespace {
constexpr const char* DOMAIN = "tirvan";
constexpr const char* GAME_LANGUAGE = "ja";      // the game's own texts, shown under C
constexpr const char* FALLBACK_LANGUAGE = "en";  // the source texts' language
constexpr int32_t MAX_LANGUAGES = 32;
constexpr size_t PATH_BYTES = 4096;

char shippedText[] = TIRVAN_LANGUAGES;  // "en ja", split in place once
const char* shipped[MAX_LANGUAGES];
int32_t shippedCount = -1;
char selected[LANGUAGE_CODE_BYTES] = "";
char folder[PATH_BYTES] = "";
// LANGUAGE as the player set it, kept before the selection first sets it to its choice.
char playerLanguage[PATH_BYTES] = "";
bool playerLanguageKept = false;

void KeepPlayerLanguage() {
  if (playerLanguageKept) return;
  const char* value = std::getenv("LANGUAGE");
  std::snprintf(playerLanguage, sizeof playerLanguage, "%s", value != nullptr ? value : "");
  playerLanguageKept = true;
}

void SplitShipped() {
  if (shippedCount >= 0) return;
  shippedCount = 0;
  for (char* p = std::strtok(shippedText, " ,;"); p != nullptr && shippedCount < MAX_LANGUAGES;
       p = std::strtok(nullptr, " ,;"))
    shipped[shippedCount++] = p;
}

const char* Shipped(const char* code, size_t length) {
  SplitShipped();
  for (int32_t i = 0; i < shippedCount; ++i)
    if (std::strlen(shipped[i]) == length && std::strncmp(shipped[i], code, length) == 0)
      return shipped[i];
  return nullptr;
}

bool Empty(const char* value) { return value == nullptr || value[0] == '\0'; }

// The C library's own test: these names mean the untranslated, portable locale.
bool PortableLocale(const char* name, size_t length) {
  return (length == 1 && name[0] == 'C') || (length == 5 && std::strncmp(name, "POSIX", 5) == 0);
}

// A shipped language for one locale name "ll_CC.codeset@modifier": the whole "ll_CC"
// first, then "ll"; GAME_LANGUAGE for the portable locales (also C.UTF-8); nullptr else.
const char* ForLocaleName(const char* name, size_t length) {
  size_t base = 0;
  while (base < length && name[base] != '.' && name[base] != '@') ++base;
  if (PortableLocale(name, base)) return GAME_LANGUAGE;
  if (const char* hit = Shipped(name, base)) return hit;
  size_t language = 0;
  while (language < base && name[language] != '_') ++language;
  return language < base ? Shipped(name, language) : nullptr;
}

bool CatalogueAt(const char* where, const char* code) {
  char path[PATH_BYTES];
  const int n = std::snprintf(path, sizeof path, "%s/%s/LC_MESSAGES/%s.mo", where, code, DOMAIN);
  return n > 0 && static_cast<size_t>(n) < sizeof path && access(path, R_OK) == 0;
}

// The build tree keeps the catalogues beside the binary; an install keeps them in its
// share/locale, found relative to the binary so a moved prefix still finds them.
void FindFolder() {
  if (folder[0] != '\0') return;
  char self[PATH_BYTES];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = '\0';
    if (char* slash = std::strrchr(self, '/')) *slash = '\0';
    const char* tries[] = {"locale", TIRVAN_LOCALE_FROM_GAME};
    for (const char* relative : tries) {
      char candidate[PATH_BYTES];
      const int k = std::snprintf(candidate, sizeof candidate, "%s/%s", self, relative);
      if (k > 0 && static_cast<size_t>(k) < sizeof candidate &&
          CatalogueAt(candidate, GAME_LANGUAGE)) {
        std::snprintf(folder, sizeof folder, "%s", candidate);
        return;
      }
    }
  }
  std::snprintf(folder, sizeof folder, "%s", TIRVAN_LOCALEDIR);
}

const char* CatalogueText(const char* sourceText) { return dgettext(DOMAIN, sourceText); }

// A messages locale that exists on every glibc system and is not the C locale, under
// which libintl honours LANGUAGE; the player's own one when it is generated otherwise.
bool MessagesLocale() {
  for (const char* name : {"C.UTF-8", "C.utf8"})
    if (setlocale(LC_MESSAGES, name) != nullptr) return true;
  const char* own = setlocale(LC_MESSAGES, "");
  return own != nullptr && std::strcmp(own, "C") != 0 && std::strcmp(own, "POSIX") != 0;
}
}  // namespace

int32_t ShippedLanguageCount() {
  SplitShipped();
  return shippedCount;
}

const char* ShippedLanguage(int32_t index) {
  SplitShipped();
  return index >= 0 && index < shippedCount ? shipped[index] : nullptr;
}

bool LanguageShipped(const char* code) {
  return code != nullptr && Shipped(code, std::strlen(code)) != nullptr;
}

const char* PickLanguage(const char* language, const char* lcAll, const char* lcMessages,
                         const char* lang) {
  const char* locale = !Empty(lcAll) ? lcAll : !Empty(lcMessages) ? lcMessages : lang;
  if (Empty(locale) || PortableLocale(locale, std::strlen(locale))) return GAME_LANGUAGE;
  if (!Empty(language)) {
    // A list of names by preference, "de_AT:de:en"; the first shipped one wins.
    for (const char* p = language; *p != '\0';) {
      const char* end = std::strchr(p, ':');
      const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
      if (length > 0)
        if (const char* hit = ForLocaleName(p, length)) return hit;
      p += length + (end != nullptr ? 1 : 0);
    }
    return FALLBACK_LANGUAGE;
  }
  const char* hit = ForLocaleName(locale, std::strlen(locale));
  return hit != nullptr ? hit : FALLBACK_LANGUAGE;
}

bool SelectLanguage(const char* code) {
  KeepPlayerLanguage();
  if (code == nullptr)
    code = PickLanguage(playerLanguage, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                        std::getenv("LANG"));
  const char* known = code != nullptr ? Shipped(code, std::strlen(code)) : nullptr;
  FindFolder();
  if (known == nullptr || !CatalogueAt(folder, known) || !MessagesLocale()) {
    SetMessageSource(nullptr);
    selected[0] = '\0';
    TextLayerUseLanguage(FALLBACK_LANGUAGE);  // the texts as written
    return false;
  }
  // LANGUAGE is the one variable libintl reads per lookup; it names exactly our choice.
  setenv("LANGUAGE", known, 1);
  ++_nl_msg_cat_cntr;
  bindtextdomain(DOMAIN, folder);
  bind_textdomain_codeset(DOMAIN, "UTF-8");
  std::snprintf(selected, sizeof selected, "%s", known);
  SetMessageSource(CatalogueText);
  TextLayerUseLanguage(known);
  return true;
}

const char* SelectedLanguage() { return selected; }

void UseLocaleFolder(const char* where) {
  std::snprintf(folder, sizeof folder, "%s", where != nullptr ? where : "");
}

const char* LocaleFolder() {
  FindFolder();
  return folder;
}
