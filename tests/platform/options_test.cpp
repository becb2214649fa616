// The command line: which words set which option, and which are refused with a line that
// names the word.
#include "platform/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  std::vector<const char*> words;  // after the program name
  bool ok;                         // parses
  bool help, version;              // what it sets
  const char* errorNames;          // a part of the error line, when refused
};

TEST(Options, WordsSetOptionsOrAreRefused) {
  const Case cases[] = {
      {{}, true, false, false, ""},
      {{"--help"}, true, true, false, ""},
      {{"-h"}, true, true, false, ""},
      {{"--version"}, true, false, true, ""},
      {{"--version", "--help"}, true, true, true, ""},
      {{"--fly"}, false, false, false, "unknown option '--fly'"},
      {{"-x"}, false, false, false, "unknown option '-x'"},
      {{"save.dat"}, false, false, false, "unexpected argument 'save.dat'"},
      {{"--help=yes"}, false, false, false, "--help takes no value"},
      {{"--"}, false, false, false, "unknown option '--'"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"tirvan"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    SCOPED_TRACE(testing::Message() << argv.size() - 1 << " words, first "
                                    << (c.words.empty() ? "-" : c.words[0]));
    Options options;
    char error[OPTIONS_ERROR_BYTES];
    EXPECT_EQ(c.ok, ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error));
    if (c.ok) {
      EXPECT_EQ(c.help, options.help);
      EXPECT_EQ(c.version, options.version);
      EXPECT_STREQ("", error);
    } else {
      EXPECT_NE(std::string(error).find(c.errorNames), std::string::npos) << error;
    }
  }
}

TEST(Options, AHugeWordIsCutInTheErrorLine) {
  const std::string huge = "--" + std::string(5000, 'a');
  const char* argv[] = {"tirvan", huge.c_str()};
  Options options;
  char error[OPTIONS_ERROR_BYTES];
  EXPECT_FALSE(ParseOptions(2, argv, options, error));
  EXPECT_LT(std::string(error).size(), 100u);
}

}  // namespace
