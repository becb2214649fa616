// The player's language in the browser: the page ships no message catalogue, so every text
// shows as written (the English source texts) and no language can be asked for by name.
#include "platform/language.h"

int32_t ShippedLanguageCount() { return 0; }
const char* ShippedLanguage(int32_t) { return nullptr; }
bool LanguageShipped(const char*) { return false; }
