// The sound command layer against a recording mixer: every command text the game sends
// reaches the mixer as the right alias and action, and everything else is ignored.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/sound/sound_commands.h"

namespace {

// Records each call as text; refuses to load the paths in failing.
class RecordingMixer final : public SoundMixer {
 public:
  // Holds the calls in the order they arrive. Tests compare the whole vector, so an extra, missing
  // or reordered call fails as surely as a wrong one.
  std::vector<std::string> calls;
  // Matched against the exact path text handed to Load. Tests add and clear entries between runs
  // to make the same file fail first and load later.
  std::set<std::string> failing;
  // The attempt is recorded before the result is decided, so a refused load still shows up in
  // calls.
  bool Load(int32_t slot, const char* path, bool effect) override {
    // The slot indexes SOUND_ALIASES unchecked here and in the methods below, so callers must pass
    // 0 to SOUND_SLOTS - 1.
    calls.push_back(std::string("load ") + SOUND_ALIASES[slot] + " " + path +
                    (effect ? " effect" : " stream"));
    return failing.count(path) == 0;
  }
  void Play(int32_t slot, bool repeat) override {
    calls.push_back(std::string("play ") + SOUND_ALIASES[slot] + (repeat ? " repeat" : ""));
  }
  void Stop(int32_t slot) override { calls.push_back(std::string("stop ") + SOUND_ALIASES[slot]); }
  void Pause(int32_t slot) override {
    calls.push_back(std::string("pause ") + SOUND_ALIASES[slot]);
  }
  void Resume(int32_t slot) override {
    calls.push_back(std::string("resume ") + SOUND_ALIASES[slot]);
  }
  void Release(int32_t slot) override {
    calls.push_back(std::string("release ") + SOUND_ALIASES[slot]);
  }
};

// The fourteen open commands of the window's creation step, in their order.
const char* const OPEN_COMMANDS[SOUND_SLOTS] = {"open data/00.wav type waveaudio alias cm",
                                                "open data/01.wav type waveaudio alias pm",
                                                "open data/02.wav type waveaudio alias ups",
                                                "open data/03.wav type waveaudio alias bmb1",
                                                "open data/03_2.wav type waveaudio alias bmb2",
                                                "open data/03_3.wav type waveaudio alias bmb3",
                                                "open data/04.wav type waveaudio alias chainbmb",
                                                "open data/05.wav type waveaudio alias vanish",
                                                "open data/06.wav type waveaudio alias wrn",
                                                "open data/07.wav type waveaudio alias gov",
                                                "open data/08.wav type waveaudio alias ppp",
                                                "open data/09.wav type waveaudio alias clear",
                                                "open data/bgm1.wma alias bgm1",
                                                "open data/bgm2.wma alias bgm2"};
// Shares its index with OPEN_COMMANDS and FILES: entry 6 is "close chainbmb" here, alias chainbmb
// there and data/04.wav below. Reordering one table means reordering all three.
const char* const CLOSE_COMMANDS[SOUND_SLOTS] = {
    "close cm",   "close pm",       "close ups",    "close bmb1", "close bmb2",
    "close bmb3", "close chainbmb", "close vanish", "close wrn",  "close gov",
    "close ppp",  "close clear",    "close bgm1",   "close bgm2"};
const char* const FILES[SOUND_SLOTS] = {
    "data/00.wav",   "data/01.wav", "data/02.wav",   "data/03.wav",  "data/03_2.wav",
    "data/03_3.wav", "data/04.wav", "data/05.wav",   "data/06.wav",  "data/07.wav",
    "data/08.wav",   "data/09.wav", "data/bgm1.wma", "data/bgm2.wma"};

// GoogleTest builds a new fixture object for each test, so the call log, the failing set and the
// record of open aliases start afresh and tests don't depend on their order.
class SoundCommandsTest : public ::testing::Test {
 protected:
  // Declared before commands so that it is destroyed after it, because commands keeps a plain
  // pointer to this object.
  RecordingMixer mixer;
  SoundCommands commands;
  void SetUp() override { commands.mixer = &mixer; }
  // Opens all the slots, then drops the load entries so that later expectations see only what
  // follows.
  void OpenAll() {
    for (const char* open : OPEN_COMMANDS) RunSoundCommand(commands, open);
    mixer.calls.clear();
  }
  // Clears the log first, so the result covers just these texts. What is open in commands carries
  // over: an alias opened in one Run can be played in the next.
  std::vector<std::string> Run(std::initializer_list<const char*> texts) {
    mixer.calls.clear();
    for (const char* text : texts) RunSoundCommand(commands, text);
    return mixer.calls;
  }
};

TEST_F(SoundCommandsTest, EachOpenCommandLoadsItsFileUnderItsAlias) {
  for (int32_t slot = 0; slot < SOUND_SLOTS; ++slot) {
    // Parsing alone must not touch the mixer. The log isn't cleared after this loop, so the
    // two-entry expectation at the end would fail if any of these parses had loaded a file.
    SoundRequest request = ParseSoundCommand(OPEN_COMMANDS[slot]);
    EXPECT_EQ(request.action, SoundAction::Open) << OPEN_COMMANDS[slot];
    EXPECT_EQ(request.slot, slot) << OPEN_COMMANDS[slot];
    EXPECT_STREQ(request.path, FILES[slot]);
    EXPECT_EQ(request.effect, slot < 12)
        << "effects name waveaudio; the music lets the file decide";
  }
  RunSoundCommand(commands, OPEN_COMMANDS[0]);
  RunSoundCommand(commands, OPEN_COMMANDS[12]);
  EXPECT_EQ(mixer.calls, (std::vector<std::string>{"load cm data/00.wav effect",
                                                   "load bgm1 data/bgm1.wma stream"}));
}

TEST_F(SoundCommandsTest, TheGameOpensAndClosesTheFourteenSoundsInTableOrder) {
  for (int32_t slot = 0; slot < SOUND_SLOTS; ++slot) {
    EXPECT_STREQ(SOUND_OPEN_COMMANDS[slot], OPEN_COMMANDS[slot]);
    EXPECT_STREQ(SOUND_CLOSE_COMMANDS[slot], CLOSE_COMMANDS[slot]);
  }
  // The expected logs are built from the alias and file tables in the recording mixer's own text
  // format. Slot 0 gives "load cm data/00.wav effect" and "release cm", slot 12 "load bgm1
  // data/bgm1.wma stream".
  std::vector<std::string> loads, releases;
  for (int32_t slot = 0; slot < SOUND_SLOTS; ++slot) {
    loads.push_back(std::string("load ") + SOUND_ALIASES[slot] + " " + FILES[slot] +
                    (slot < 12 ? " effect" : " stream"));
    releases.push_back(std::string("release ") + SOUND_ALIASES[slot]);
  }
  for (const char* open : SOUND_OPEN_COMMANDS) RunSoundCommand(commands, open);
  EXPECT_EQ(mixer.calls, loads);
  // Without this the fourteen loads would still stand before the releases and the comparison below
  // would fail.
  mixer.calls.clear();
  for (const char* close : SOUND_CLOSE_COMMANDS) RunSoundCommand(commands, close);
  EXPECT_EQ(mixer.calls, releases);
}

TEST_F(SoundCommandsTest, EveryCommandTheGameSendsReachesItsAlias) {
  OpenAll();
  struct Case {
    const char* text;
    const char* call;
  };
  // "from 0" leaves no trace in the recorded call, while "repeat" does. The order matters too:
  // bgm1 is stopped before it is paused and resumed, yet both calls are still expected, so
  // forwarding depends on the alias being open and not on whether it is sounding.
  const Case cases[] = {{"play cm from 0", "play cm"},
                        {"play pm from 0", "play pm"},
                        {"play ups from 0", "play ups"},
                        {"play bmb1 from 0", "play bmb1"},
                        {"play bmb2 from 0", "play bmb2"},
                        {"play bmb3 from 0", "play bmb3"},
                        {"play chainbmb from 0", "play chainbmb"},
                        {"play vanish from 0", "play vanish"},
                        {"play clear from 0", "play clear"},
                        {"play wrn from 0", "play wrn"},
                        {"play gov from 0", "play gov"},
                        {"play ppp from 0", "play ppp"},
                        {"play bgm1 from 0 repeat", "play bgm1 repeat"},
                        {"play bgm2 from 0 repeat", "play bgm2 repeat"},
                        {"stop bgm1", "stop bgm1"},
                        {"stop bgm2", "stop bgm2"},
                        {"pause bgm1", "pause bgm1"},
                        {"resume bgm1", "resume bgm1"},
                        {"pause bgm2", "pause bgm2"},
                        {"resume bgm2", "resume bgm2"}};
  for (const Case& c : cases) EXPECT_EQ(Run({c.text}), std::vector<std::string>{c.call}) << c.text;
  // Closing comes last because a closed alias no longer reaches the mixer, which would empty the
  // cases above.
  for (int32_t slot = 0; slot < SOUND_SLOTS; ++slot)
    EXPECT_EQ(Run({CLOSE_COMMANDS[slot]}),
              std::vector<std::string>{std::string("release ") + SOUND_ALIASES[slot]});
}

TEST_F(SoundCommandsTest, RepeatedPlaysEachRestartAndStopsOfSilentSoundsAreHarmless) {
  OpenAll();
  // Rotating in two frames running restarts "pm"; the music of a new game restarts too.
  EXPECT_EQ(Run({"play pm from 0", "play pm from 0", "play bgm1 from 0 repeat", "stop bgm1",
                 "stop bgm2", "play bgm1 from 0 repeat"}),
            (std::vector<std::string>{"play pm", "play pm", "play bgm1 repeat", "stop bgm1",
                                      "stop bgm2", "play bgm1 repeat"}));
}

TEST_F(SoundCommandsTest, UnknownAliasesAndMalformedTextsAreIgnored) {
  OpenAll();
  // Mostly near misses of valid commands, with a word missing, added or changed. "cmx" and "c"
  // show that an alias must match whole, and "from 5" that no start other than 0 is taken.
  const char* ignored[] = {"",
                           "   ",
                           "play",
                           "play nope from 0",
                           "play cm from 5",
                           "play cm from",
                           "play cm to 0",
                           "play cm from 0 repeat repeat",
                           "stop",
                           "stop cm now",
                           "stop nope",
                           "close",
                           "close cm pm",
                           "pause",
                           "pause nope",
                           "pause bgm1 now",
                           "resume",
                           "resume bgm1 from 0",
                           "seek cm to start",
                           "play cmx from 0",
                           "play c from 0",
                           "open data/00.wav type waveaudio",
                           "open data/00.wav type waveaudio alias nope",
                           "open data/00.wav alias",
                           "open alias cm",
                           "play cm from 0 from 0 from 0 from 0 from 0 from 0 from 0"};
  for (const char* text : ignored) {
    // Checked apart from the mixer because silence alone proves less: with all the slots open,
    // even a well-formed second open would be refused without a call.
    EXPECT_EQ(ParseSoundCommand(text).action, SoundAction::None) << '"' << text << '"';
    EXPECT_TRUE(Run({text}).empty()) << '"' << text << '"';
  }
  EXPECT_EQ(ParseSoundCommand(nullptr).action, SoundAction::None);
  // Used once as an alias and once as a path. The second text is otherwise well formed and its
  // path is relative, so its length alone has to make the parser refuse it.
  std::string huge(4000, 'a');
  EXPECT_EQ(ParseSoundCommand(("play " + huge).c_str()).action, SoundAction::None);
  EXPECT_EQ(ParseSoundCommand(("open " + huge + " alias cm").c_str()).action, SoundAction::None);
  // The media interface reads its words without regard to case or extra spaces.
  EXPECT_EQ(Run({"PLAY  Ppp   FROM 0"}), std::vector<std::string>{"play ppp"});
}

TEST_F(SoundCommandsTest, OnlyRelativePathsInsideTheWorkingFolderOpen) {
  struct Case {
    const char* path;
    bool safe;
  };
  // Two dots are refused as a whole path component but allowed inside a name, as in x..y.wav. A
  // leading slash, a colon and a backslash are refused as well.
  const Case cases[] = {{"data/00.wav", true},
                        {"./data/00.wav", true},
                        {"data/x..y.wav", true},
                        {"/etc/passwd", false},
                        {"../00.wav", false},
                        {"data/../../00.wav", false},
                        {"data/..", false},
                        {"http://host/x.wma", false},
                        {"file:data/00.wav", false},
                        {"data\\..\\x.wav", false},
                        {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeSoundPath(c.path), c.safe) << c.path;
    std::string open = std::string("open ") + c.path + " alias cm";
    // The empty path is checked through IsSafeSoundPath alone. In a command it would vanish
    // between two spaces, and the parser would see different words instead of an empty path.
    if (c.path[0] != '\0') {
      // Comparing two booleans checks both directions: accepted paths must parse as Open, and
      // refused ones must not.
      EXPECT_EQ(ParseSoundCommand(open.c_str()).action == SoundAction::Open, c.safe) << open;
    }
  }
  // The refused open must also leave cm closed, so the play after it is silent too.
  EXPECT_TRUE(Run({"open ../data/00.wav type waveaudio alias cm", "play cm from 0"}).empty());
}

TEST_F(SoundCommandsTest, CommandsReachOnlyAliasesThatAreOpen) {
  // Fourteen commands below yield four calls. The first play finds cm closed, the open of 01.wav
  // finds it taken, and the failed load leaves bmb1 closed, so its play, stop and close are
  // dropped. After "close cm" releases it, the second close and the last four commands do nothing.
  mixer.failing.insert("data/03.wav");
  // Before the open, a failed open, and after the close: silent; a second open is refused.
  EXPECT_EQ(Run({"play cm from 0", "open data/00.wav type waveaudio alias cm",
                 "open data/01.wav type waveaudio alias cm", "play cm from 0",
                 "open data/03.wav type waveaudio alias bmb1", "play bmb1 from 0", "stop bmb1",
                 "close bmb1", "close cm", "close cm", "play cm from 0", "stop cm", "pause cm",
                 "resume cm"}),
            (std::vector<std::string>{"load cm data/00.wav effect", "play cm",
                                      "load bmb1 data/03.wav effect", "release cm"}));
  // A failed file may be opened again once it is there.
  mixer.failing.clear();
  EXPECT_EQ(Run({"open data/03.wav type waveaudio alias bmb1", "play bmb1 from 0"}),
            (std::vector<std::string>{"load bmb1 data/03.wav effect", "play bmb1"}));
}

TEST_F(SoundCommandsTest, ReleasingAllClosesWhatIsOpenAndSilencesTheRest) {
  // Just slots 10 and 13 are opened, so a release for any other slot would show up as an extra
  // call.
  RunSoundCommand(commands, OPEN_COMMANDS[10]);
  RunSoundCommand(commands, OPEN_COMMANDS[13]);
  mixer.calls.clear();
  // Releases run in slot order, ppp before bgm2, and mark both aliases closed. That is why the
  // later "close ppp" brings no second release.
  ReleaseAllSounds(commands);
  EXPECT_EQ(mixer.calls, (std::vector<std::string>{"release ppp", "release bgm2"}));
  EXPECT_TRUE(Run({"play ppp from 0", "play bgm2 from 0 repeat", "close ppp"}).empty());
  commands.mixer = nullptr;  // no device: every command is silent
  // The recording mixer still exists and would log a call that reached it, so an empty log shows
  // that neither the open nor the play got through.
  EXPECT_TRUE(Run({OPEN_COMMANDS[0], "play cm from 0"}).empty());
}

}  // namespace
