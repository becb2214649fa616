// The command line: which words set which option, and which are refused with a line that
// names the word.
#include "platform/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Rows that leave out the last two fields get their defaults, so scale must then come back as
// SCALE_AUTOMATIC and fullscreen as false. The expected settings are compared only when ok is
// true, and errorNames only when it is false.
struct Case {
  std::vector<const char*> words;   // after the program name
  bool ok;                          // parses
  bool help, version;               // what it sets
  const char* errorNames;           // a part of the error line, when refused
  int32_t scale = SCALE_AUTOMATIC;  // --scale
  bool fullscreen = false;          // --fullscreen
};

// The --scale rows probe both sides of the accepted range: 1 and 8 pass, 0 and 9 do not. "04" must
// read as 4, while "2x" and " 2" are refused because the whole word has to be the number. The
// twenty-digit value is larger than 64 bits can hold, so it must be refused and not wrap round to
// something in range.
TEST(Options, WordsSetOptionsOrAreRefused) {
  const Case cases[] = {
      {{}, true, false, false, ""},
      {{"--help"}, true, true, false, ""},
      {{"-h"}, true, true, false, ""},
      {{"--version"}, true, false, true, ""},
      {{"--version", "--help"}, true, true, true, ""},
      {{"--fly"}, false, false, false, "unknown option '--fly'"},
      {{"-x"}, false, false, false, "unknown option '-x'"},
      {{"a.tvr", "save.dat"}, false, false, false, "unexpected argument 'save.dat'"},
      {{"--help=yes"}, false, false, false, "--help takes no value"},
      {{"--"}, false, false, false, "unknown option '--'"},
      {{"--scale", "1"}, true, false, false, "", 1},
      {{"--scale", "8"}, true, false, false, "", 8},
      {{"--scale=3"}, true, false, false, "", 3},
      {{"--scale", "04"}, true, false, false, "", 4},
      {{"--scale", "2", "--fullscreen"}, true, false, false, "", 2, true},
      {{"--fullscreen"}, true, false, false, "", SCALE_AUTOMATIC, true},
      {{"--scale", "0"}, false, false, false, "bad value for --scale: '0'"},
      {{"--scale", "9"}, false, false, false, "bad value for --scale: '9'"},
      {{"--scale", "-2"}, false, false, false, "bad value for --scale: '-2'"},
      {{"--scale", "2x"}, false, false, false, "bad value for --scale: '2x'"},
      {{"--scale", " 2"}, false, false, false, "bad value for --scale: ' 2'"},
      {{"--scale="}, false, false, false, "bad value for --scale: ''"},
      {{"--scale", "99999999999999999999"}, false, false, false, "bad value for --scale"},
      {{"--scale"}, false, false, false, "--scale needs a value (N)"},
      {{"--fullscreen=yes"}, false, false, false, "--fullscreen takes no value"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"tirvan"};
    // Unlike the argv that main receives, this vector has no null pointer after the last word, so
    // the parser has to stop by the count. An empty row gives a count of 1.
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    // The first row has no words, so words[0] may be read only after the empty check.
    SCOPED_TRACE(testing::Message()
                 << argv.size() - 1 << " words, first " << (c.words.empty() ? "-" : c.words[0]));
    Options options;
    // The buffer starts uninitialised. Reading it as a string below relies on ParseOptions ending
    // it with a zero on success as well as on refusal.
    char error[OPTIONS_ERROR_BYTES];
    EXPECT_EQ(c.ok, ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error));
    if (c.ok) {
      EXPECT_EQ(c.help, options.help);
      EXPECT_EQ(c.version, options.version);
      EXPECT_EQ(c.scale, options.scale);
      EXPECT_EQ(c.fullscreen, options.fullscreen);
      EXPECT_STREQ("", error);
    } else {
      // A substring is enough, so the wording around it may change without breaking the row.
      EXPECT_NE(std::string(error).find(c.errorNames), std::string::npos) << error;
    }
  }
}

TEST(Options, TheUsageNamesEveryOption) {
  char* text = nullptr;
  size_t size = 0;
  // The stream allocates its own buffer, and text and size are dependable only after a flush or
  // close. Hence the order: close, copy into usage, then free the buffer.
  std::FILE* out = open_memstream(&text, &size);
  ASSERT_NE(out, nullptr);
  PrintUsage(out);
  std::fclose(out);
  const std::string usage(text, size);
  std::free(text);
  // The value placeholders are part of the search, so a usage text listing --scale without its N
  // would fail.
  for (const char* name : {"--help", "--version", "--scale N", "--fullscreen", "--verify FILE...",
                           "--export FILE OUT"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST(Options, AHugeWordIsCutInTheErrorLine) {
  // The word is 5002 characters long. The string has to outlive the parse because argv holds only
  // a pointer into it.
  const std::string huge = "--" + std::string(5000, 'a');
  const char* argv[] = {"tirvan", huge.c_str()};
  Options options;
  char error[OPTIONS_ERROR_BYTES];
  EXPECT_FALSE(ParseOptions(2, argv, options, error));
  // The limit covers the whole line, the fixed wording included: 99 characters at most, however
  // long the word was.
  EXPECT_LT(std::string(error).size(), 100u);
}

// A bare word counts as the file to play, just like the value of --replay. Repeating --replay
// keeps the last file, but a bare word after a file is already set is refused.
TEST(Options, ReplayTakesTheFileToPlayBack) {
  struct ReplayCase {
    std::vector<const char*> words;  // after the program name
    // This also stands for the expected result, so a row cannot describe a parse that succeeds
    // without a replay; the bare command line after the loop covers that.
    const char* replay;              // the file set, or nullptr when refused
    const char* errorNames;          // a part of the error line, when refused
  };
  const ReplayCase cases[] = {
      {{"--replay", "best-endless.tvr"}, "best-endless.tvr", ""},
      {{"--replay=replays/last-03.tvr"}, "replays/last-03.tvr", ""},
      {{"--replay", "a.tvr", "--replay", "b.tvr"}, "b.tvr", ""},
      {{"--replay", "--help"}, "--help", ""},  // a value may look like an option
      {{"--replay"}, nullptr, "--replay needs a value (FILE)"},
      {{"--replay="}, nullptr, "bad value for --replay"},
      {{"--replay", ""}, nullptr, "bad value for --replay"},
      {{"--replay", "a.tvr", "b.tvr"}, nullptr, "unexpected argument 'b.tvr'"},
      {{"best-endless.tvr"}, "best-endless.tvr", ""},  // what a file manager passes
      {{"--scale", "3", "/home/p/a b.tvr"}, "/home/p/a b.tvr", ""},
      {{"a.tvr", "b.tvr"}, nullptr, "unexpected argument 'b.tvr'"},
      {{"a.tvr", "--verify", "b.tvr"}, nullptr, "one at a time"},
  };
  for (const ReplayCase& c : cases) {
    std::vector<const char*> argv = {"tirvan"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    // words.back() needs at least one word, which each row here has.
    SCOPED_TRACE(testing::Message() << c.words.size() << " words, last " << c.words.back());
    Options options;
    char error[OPTIONS_ERROR_BYTES];
    const bool ok = ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    EXPECT_EQ(ok, c.replay != nullptr) << error;
    if (ok) {
      EXPECT_STREQ(options.replay, c.replay);
      // In the row "--replay --help" the second word is used up as the file name, so it must not
      // switch help on as well.
      EXPECT_FALSE(options.help);
    } else {
      // If a row that should pass is refused, its empty errorNames matches at once, and the
      // failure comes from the comparison of ok above, which prints the error line.
      EXPECT_NE(std::string(error).find(c.errorNames), std::string::npos) << error;
    }
  }
  Options none;
  const char* bare[] = {"tirvan"};
  char error[OPTIONS_ERROR_BYTES];
  ASSERT_TRUE(ParseOptions(1, bare, none, error));
  EXPECT_EQ(none.replay, nullptr) << "without --replay the game is played";

  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  PrintUsage(out);
  std::fclose(out);
  EXPECT_NE(std::string(text, size).find("--replay FILE"), std::string::npos) << text;
  std::free(text);
}

// --verify swallows the rest of the line, so "--verify a.tvr --help c d.tvr", with "c d.tvr" as
// one word, means three files and no help request. --export stops after two words and normal
// parsing resumes, so a following "--scale 3" still counts, while a further bare word is a second
// job and is refused.
TEST(Options, VerifyTakesEveryFileAfterItAndExportTakesTwo) {
  struct ListCase {
    std::vector<const char*> words;   // after the program name
    bool ok;                          // parses
    std::vector<const char*> verify;  // the files to verify
    const char* exportReplay;         // --export's replay, or nullptr
    const char* exportVideo;          // ...and its video
    const char* errorNames;           // a part of the error line, when refused
    int32_t scale = SCALE_AUTOMATIC;  // --scale
  };
  const ListCase cases[] = {
      {{"--verify", "a.tvr"}, true, {"a.tvr"}, nullptr, nullptr, ""},
      {{"--verify", "a.tvr", "--help", "c d.tvr"},
       true,
       {"a.tvr", "--help", "c d.tvr"},
       nullptr,
       nullptr,
       ""},
      {{"--verify"}, false, {}, nullptr, nullptr, "--verify needs at least one replay file"},
      {{"--export", "a.tvr", "a.webm"}, true, {}, "a.tvr", "a.webm", ""},
      {{"--export", "a.tvr", "a.mp4", "--scale", "3"}, true, {}, "a.tvr", "a.mp4", "", 3},
      {{"--scale=1", "--export", "a.tvr", "a.mp4"}, true, {}, "a.tvr", "a.mp4", "", 1},
      {{"--export", "a.tvr"}, false, {}, nullptr, nullptr, "needs a replay file and a video"},
      {{"--export", "a.tvr", "a.mp4", "b.tvr"}, false, {}, nullptr, nullptr, "one at a time"},
      {{"--replay", "b.tvr", "--export", "a.tvr", "a.mp4"},
       false,
       {},
       nullptr,
       nullptr,
       "one at a time"},
  };
  for (const ListCase& c : cases) {
    std::vector<const char*> argv = {"tirvan"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    SCOPED_TRACE(testing::Message() << c.words.size() << " words, last " << c.words.back());
    Options options;
    char error[OPTIONS_ERROR_BYTES];
    const bool ok = ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    // A mismatch ends the test here, because the checks below make sense only when the result is
    // the expected one.
    ASSERT_EQ(ok, c.ok) << error;
    if (!ok) {
      EXPECT_NE(std::string(error).find(c.errorNames), std::string::npos) << error;
      continue;
    }
    // The count is asserted before the loop, which indexes options.verify by the expected size and
    // could otherwise read past the files that were set. For --export rows both are 0 and the loop
    // does not run.
    ASSERT_EQ(options.verifyCount, static_cast<int32_t>(c.verify.size()));
    for (size_t i = 0; i < c.verify.size(); ++i) EXPECT_STREQ(options.verify[i], c.verify[i]);
    // Files given to --verify or --export must not also land in replay.
    EXPECT_EQ(options.replay, nullptr);
    if (c.exportReplay == nullptr) {
      EXPECT_EQ(options.exportReplay, nullptr);
    } else {
      EXPECT_STREQ(options.exportReplay, c.exportReplay);
      EXPECT_STREQ(options.exportVideo, c.exportVideo);
    }
    EXPECT_EQ(options.scale, c.scale);
  }
}

// --language takes a shipped catalogue's code and nothing else; --how-to-play takes no value.
TEST(Options, LanguageTakesAShippedCodeAndHowToPlayIsAFlag) {
  // A refused row has a null language and a false howToPlay; the loop derives the expected result
  // from that pair. Codes must match in case too: "en" passes and "EN" does not.
  struct LanguageCase {
    std::vector<const char*> words;  // after the program name
    const char* language;            // the code set, or nullptr when refused
    bool howToPlay;                  // --how-to-play seen
    const char* errorNames;          // a part of the error line, when refused
  };
  const LanguageCase cases[] = {
      {{"--language", "en"}, "en", false, ""},
      {{"--language=ja", "--how-to-play"}, "ja", true, ""},
      {{"--how-to-play", "--language", "en"}, "en", true, ""},
      {{"--language", "de"}, nullptr, false, "bad value for --language: 'de'"},
      {{"--language", "EN"}, nullptr, false, "bad value for --language"},
      {{"--language="}, nullptr, false, "bad value for --language"},
      {{"--language"}, nullptr, false, "--language needs a value (CODE)"},
      {{"--how-to-play=yes"}, nullptr, false, "--how-to-play takes no value"},
  };
  for (const LanguageCase& c : cases) {
    std::vector<const char*> argv = {"tirvan"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    SCOPED_TRACE(testing::Message() << c.words.size() << " words, first " << c.words.front());
    Options options;
    char error[OPTIONS_ERROR_BYTES];
    const bool ok = ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    EXPECT_EQ(ok, c.language != nullptr || c.howToPlay) << error;
    if (ok) {
      // EXPECT_STREQ treats two null pointers as equal and a null against a string as different,
      // so a language left unset is compared without being dereferenced.
      EXPECT_STREQ(options.language, c.language);
      EXPECT_EQ(options.howToPlay, c.howToPlay);
    } else {
      EXPECT_NE(std::string(error).find(c.errorNames), std::string::npos) << error;
    }
  }
  // A null language is how the caller can tell that no code was given, as opposed to one that was
  // chosen.
  Options none;
  const char* bare[] = {"tirvan"};
  char error[OPTIONS_ERROR_BYTES];
  ASSERT_TRUE(ParseOptions(1, bare, none, error));
  EXPECT_EQ(none.language, nullptr) << "without --language the locale decides";
  EXPECT_FALSE(none.howToPlay) << "the binary opens the title as it always did";
}

}  // namespace
