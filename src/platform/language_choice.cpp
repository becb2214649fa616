// The language door of the shells: the core's choice (from the options, the settings or
// the command line) selects the catalogue at once, and the tests of the real window read
// "language CODE" (or "language none") once it is in use.
#include "platform/language_choice.h"

#include "platform/language.h"
#include "platform/test_events.h"
#include "ports/ports.h"

namespace {
bool ChooseAndTell(const char* code) {
  const bool chosen = SelectLanguage(code);
  TestEvent("language %s", chosen ? SelectedLanguage() : "none");
  return chosen;
}
}  // namespace

void PlugLanguageDoor() { SetLanguageDoor(ShippedLanguageCount, ShippedLanguage, ChooseAndTell); }
