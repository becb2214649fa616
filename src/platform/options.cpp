// The command line's options, each a row of one table: its name, whether it takes a value,
// and what it sets. "--name value" and "--name=value" both work.
#include "platform/options.h"

#include <cstring>

#include "platform/language.h"

#ifndef TIRVAN_VERSION
#error "the build defines TIRVAN_VERSION"
#endif

namespace {

// ParseOptions checks valueName before it calls set, so set gets a null value exactly when
// valueName is null. A new option needs only a new row here: parsing and the usage text both walk
// the table.
struct OptionRow {
  const char* name;         // "--help"
  const char* shortName;    // "-h", or nullptr
  const char* valueName;    // "N" when the option takes a value, else nullptr
  const char* description;  // one line of the usage
  // Sets the option from its value (nullptr when it takes none); false for a bad value.
  bool (*set)(Options& options, const char* value);
};

// A whole number SCALE_MIN..SCALE_MAX written as plain decimal digits.
bool ParseScale(const char* value, int32_t& scale) {
  // The n > SCALE_MAX test runs before each further digit, so a long number cannot overflow. "123"
  // reaches 12 and is refused at the 3, while "12" gets through the loop and fails the range check
  // below. Leading zeros pass: "007" gives 7. scale is written only on success.
  int32_t n = 0;
  if (value[0] == '\0') return false;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || n > SCALE_MAX) return false;
    n = n * 10 + (*p - '0');
  }
  if (n < SCALE_MIN || n > SCALE_MAX) return false;
  scale = n;
  return true;
}

// The rows print in this order in the usage. A row that takes no value returns the result of its
// own assignment, which is true, so it cannot fail.
const OptionRow OPTION_ROWS[] = {
    {"--help", "-h", nullptr, "show this help and exit",
     [](Options& o, const char*) { return o.help = true; }},
    {"--version", nullptr, nullptr, "show the version and exit",
     [](Options& o, const char*) { return o.version = true; }},
    {"--scale", nullptr, "N", "show each pixel as N x N, 1 to 8 (default: to fit)",
     [](Options& o, const char* v) { return ParseScale(v, o.scale); }},
    {"--fullscreen", nullptr, nullptr, "start in fullscreen (F11 or Alt+Enter toggles it)",
     [](Options& o, const char*) { return o.fullscreen = true; }},
    {"--replay", nullptr, "FILE", "play a recorded game (a .tvr file) back and exit",
     [](Options& o, const char* value) {
       // Stored before it is checked, so an empty "--replay=" leaves options changed. That is why
       // options count only when ParseOptions returns true.
       o.replay = value;
       return value[0] != '\0';
     }},
    {"--settings", nullptr, "FILE", "read and keep the settings in FILE (settings.ini)",
     [](Options& o, const char* value) {
       o.settings = value;
       return value[0] != '\0';
     }},
    {"--language", nullptr, "CODE", "show the texts in language CODE (default: the locale's)",
     [](Options& o, const char* value) {
       o.language = value;
       // Refuses a code without a catalogue while parsing, before any window opens.
       return LanguageShipped(value);
     }},
    {"--how-to-play", nullptr, nullptr, "open HOW TO PLAY before the title",
     [](Options& o, const char*) { return o.howToPlay = true; }},
};

// The options that take more than one value, parsed by ParseOptions itself; their usage lines
// follow the table's.
struct ListRow {
  const char* name;         // "--verify"
  const char* valueName;    // "FILE..."
  const char* description;  // one line of the usage
};
// Named once because the parser's comparison, its error text and the usage row must all agree.
constexpr const char* VERIFY = "--verify";
constexpr const char* EXPORT = "--export";
const ListRow LIST_ROWS[] = {
    {VERIFY, "FILE...", "check that replays reproduce their scores, no window"},
    {EXPORT, "FILE OUT", "write a replay as a video: OUT.mp4 or OUT.webm"},
};

// The word need not end at length, so "--scale=3" is looked up with length 7. Comparing lengths
// first keeps a mere beginning such as "--sc" from matching.
const OptionRow* FindOption(const char* word, size_t length) {
  for (const OptionRow& row : OPTION_ROWS) {
    if (std::strlen(row.name) == length && std::strncmp(row.name, word, length) == 0) return &row;
    if (row.shortName != nullptr && std::strlen(row.shortName) == length &&
        std::strncmp(row.shortName, word, length) == 0)
      return &row;
  }
  return nullptr;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& options,
                  char (&error)[OPTIONS_ERROR_BYTES]) {
  // Starts from the defaults, whatever the caller passed in. The text fields set below point into
  // argv without copying, so argv must outlive options.
  options = Options{};
  error[0] = '\0';
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, VERIFY) == 0) {
      if (i + 1 >= argc) {
        std::snprintf(error, sizeof error, "%s needs at least one replay file", VERIFY);
        return false;
      }
      // The rest of argv becomes the file list as it stands, even words starting with '-', so
      // other options must come before --verify. The break still leads to the check for
      // conflicting requests after the loop.
      options.verify = argv + i + 1;
      options.verifyCount = argc - i - 1;
      break;
    }
    if (std::strcmp(word, EXPORT) == 0) {
      if (i + 2 >= argc) {
        std::snprintf(error, sizeof error, "%s needs a replay file and a video file", EXPORT);
        return false;
      }
      // Takes the next two words whatever they look like; the test above guarantees they exist.
      options.exportReplay = argv[++i];
      options.exportVideo = argv[++i];
      continue;
    }
    // A file alone is a replay to watch: what a file manager passes.
    if (word[0] != '-' && word[0] != '\0' && options.replay == nullptr) {
      options.replay = word;
      continue;
    }
    // Splits "--scale=3" into a name of 7 characters and the value "3". Only the first '=' counts,
    // so a value may contain others.
    const char* equals = std::strchr(word, '=');
    const size_t length =
        equals != nullptr ? static_cast<size_t>(equals - word) : std::strlen(word);
    // A second lone file, or an empty word, gets here without a row and is reported as an
    // unexpected argument.
    const OptionRow* row = word[0] == '-' ? FindOption(word, length) : nullptr;
    if (row == nullptr) {
      std::snprintf(error, sizeof error, "%s '%.64s'",
                    word[0] == '-' ? "unknown option" : "unexpected argument", word);
      return false;
    }
    const char* value = nullptr;
    if (row->valueName != nullptr) {
      if (equals != nullptr) {
        value = equals + 1;
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        std::snprintf(error, sizeof error, "%s needs a value (%s)", row->name, row->valueName);
        return false;
      }
    } else if (equals != nullptr) {
      std::snprintf(error, sizeof error, "%s takes no value", row->name);
      return false;
    }
    // Only rows with a value can fail, so value is not null when the message prints it.
    if (!row->set(options, value)) {
      std::snprintf(error, sizeof error, "bad value for %s: '%.64s'", row->name, value);
      return false;
    }
  }
  // Checked after the loop so that the order of the options does not matter: "a.tvr --verify
  // b.tvr" counts 2 and is refused.
  const int32_t asked = (options.replay != nullptr ? 1 : 0) + (options.verifyCount > 0 ? 1 : 0) +
                        (options.exportReplay != nullptr ? 1 : 0);
  if (asked > 1) {
    std::snprintf(error, sizeof error, "a replay to watch, --verify and --export go one at a time");
    return false;
  }
  return true;
}

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "Usage: tirvan [OPTION]... [FILE.tvr]\n");
  std::fprintf(out, "A puzzle game: turn panels, close rings around empty cells, chain them.\n\n");
  for (const OptionRow& row : OPTION_ROWS) {
    char left[64];
    // Four spaces stand in for a missing "-h, ", which lines up the long names. The longest left
    // side, "    --export FILE OUT", has 21 characters and fits the 22-wide column; a longer one
    // would push its description out of line.
    std::snprintf(left, sizeof left, "%s%s%s%s%s", row.shortName ? row.shortName : "",
                  row.shortName ? ", " : "    ", row.name, row.valueName ? " " : "",
                  row.valueName ? row.valueName : "");
    std::fprintf(out, "  %-22s %s\n", left, row.description);
  }
  for (const ListRow& row : LIST_ROWS) {
    char left[64];
    std::snprintf(left, sizeof left, "    %s %s", row.name, row.valueName);
    std::fprintf(out, "  %-22s %s\n", left, row.description);
  }
  std::fprintf(out,
               "\nThe game keeps its records in save.dat, records every game into replays/ and\n"
               "reads its sounds from data/, all in the folder it runs in; started from the\n"
               "menu or as the installed command, that folder is ~/.local/share/tirvan. See\n"
               "tirvan(6).\n");
}

void PrintVersion(std::FILE* out) {
  std::fprintf(out, "tirvan %s\n", TIRVAN_VERSION);
  std::fprintf(out, "Copyright (c) 2026 The TIRVAN developers, under the MIT licence.\n");
}
