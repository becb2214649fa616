// The text layer's choice of the Japanese face, seen in what it draws: a description box
// line of kana under fontconfig configurations that offer IPA Gothic, another Japanese
// font (VL Gothic, from fonts-vlgothic), or none.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/text.h"
#include "platform/text_layer.h"
#include "ports/pixels.h"

namespace {

constexpr const char* IPA_DIR = "/usr/share/fonts/opentype/ipafont-gothic";
constexpr const char* VL_DIR = "/usr/share/fonts/truetype/vlgothic";
constexpr const char* DEJAVU_DIR = "/usr/share/fonts/truetype/dejavu";
constexpr int32_t W = 120, H = 24;  // the drawing, pixels

struct Drawn {
  std::vector<uint32_t> pixels;  // W x H
  std::string said;              // what the layer printed on stderr
  int32_t Lit() const {
    int32_t n = 0;
    for (uint32_t p : pixels) n += p != 0;
    return n;
  }
};

// Starts the layer with only the given font folders, draws "あいう" as the description
// box does (Shift-JIS, word-broken, 16-pixel cells) and shuts the layer down again.
Drawn DrawKana(const std::vector<const char*>& dirs) {
  const auto folder =
      std::filesystem::temp_directory_path() /
      ("tirvan-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       std::to_string(dirs.size()));
  std::filesystem::create_directories(folder / "cache");
  const auto conf = folder / "fonts.conf";
  FILE* f = std::fopen(conf.c_str(), "w");
  std::fprintf(f,
               "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n");
  for (const char* dir : dirs) std::fprintf(f, "  <dir>%s</dir>\n", dir);
  std::fprintf(f, "  <cachedir>%s</cachedir>\n</fontconfig>\n", (folder / "cache").c_str());
  std::fclose(f);
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);

  Drawn d;
  d.pixels.assign(W * H, 0);
  Surface target{d.pixels.data(), W, H};
  ::testing::internal::CaptureStderr();
  TextLayerStartup();
  TextRun run{};
  run.height = 16;
  run.advance = 8;
  run.wordBreak = 1;
  run.clipRight = W;
  run.clipBottom = H;
  run.colour = Colour{255, 255, 255};
  run.text = "\x82\xa0\x82\xa2\x82\xa4";  // あいう
  DrawTextRun(target, run);
  TextLayerShutdown();
  d.said = ::testing::internal::GetCapturedStderr();
  unsetenv("FONTCONFIG_FILE");
  std::filesystem::remove_all(folder);
  return d;
}

TEST(JapaneseFace, IpaGothicFirstAnyOtherJapaneseFontOtherwiseAPackageNamedWithoutOne) {
  for (const char* dir : {IPA_DIR, VL_DIR, DEJAVU_DIR})
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir << " (tools/deps-*.txt install it)";
  const Drawn ipa = DrawKana({IPA_DIR, DEJAVU_DIR});
  const Drawn both = DrawKana({VL_DIR, IPA_DIR, DEJAVU_DIR});
  const Drawn vl = DrawKana({VL_DIR, DEJAVU_DIR});
  const Drawn none = DrawKana({DEJAVU_DIR});

  EXPECT_GT(ipa.Lit(), 40) << "IPA Gothic draws the kana";
  EXPECT_EQ(ipa.said, "");
  EXPECT_EQ(both.pixels, ipa.pixels) << "with both installed, IPA Gothic is taken";
  EXPECT_GT(vl.Lit(), 40) << "another Japanese font draws the kana";
  EXPECT_NE(vl.pixels, ipa.pixels) << "and it is that font, not IPA Gothic";
  EXPECT_EQ(vl.said, "");
  EXPECT_EQ(none.Lit(), 0) << "the Latin face has no kana";
  EXPECT_EQ(none.said,
            "tirvan: no Japanese font found; install the Debian package fonts-ipafont-gothic\n");
}

}  // namespace
