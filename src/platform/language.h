// The player's language: which shipped message catalogue the game reads its texts from,
// chosen from the locale variables (or asked for by name), and the door Tr reads through.
#pragma once
#include <cstdint>

constexpr int32_t LANGUAGE_CODE_BYTES = 16;  // room for a code such as "pt_BR"

// The languages whose catalogues ship with the game ("en", "ja", ...), in the order of po/LINGUAS.
int32_t ShippedLanguageCount();
const char* ShippedLanguage(int32_t index);
bool LanguageShipped(const char* code);

// The language a desktop program would show for these values of LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG (nullptr = unset), among the shipped ones: the C and POSIX locales
// (or none) show Japanese, the game's own texts, and ignore LANGUAGE as the C library
// does; otherwise the first LANGUAGE entry, or else the locale's language, that has a
// catalogue; English when none has. No locale has to be installed for any of this.
const char* PickLanguage(const char* language, const char* lcAll, const char* lcMessages,
                         const char* lang);

// Selects the catalogue of a shipped language (nullptr: the one the environment picks) and
// makes Tr read from it; only the messages' locale changes, never the numeric one. False
// when the code is not shipped or its catalogue cannot be read (texts then show as
// written, in English).
bool SelectLanguage(const char* code);
const char* SelectedLanguage();  // the code in use, "" before any selection

// Where the compiled catalogues are looked for: next to the game binary in the build tree
// (locale/), else the install's share/locale. Tests name the folder themselves.
void UseLocaleFolder(const char* folder);
const char* LocaleFolder();
