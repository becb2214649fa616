// The language door as a shell plugs it in: the shipped catalogues offered in the order of
// po/LINGUAS, and a choice made with SelectLanguage and told on the test event channel.
#pragma once

void PlugLanguageDoor();
