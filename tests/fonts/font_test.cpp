// The text layer's choice of the Japanese face, seen in what it draws: a description box
// line of kana under fontconfig configurations that offer IPA Gothic, another Japanese
// font (VL Gothic, from fonts-vlgothic), or none; and the face picked for each language.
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

// Starts the layer with only the given font folders, picks the face for the language
// (none: the start-up choice), draws the text as the description box does (word-broken,
// 16-pixel cells; "あいう" in Shift-JIS by default) and shuts the layer down again.
Drawn DrawKana(const std::vector<const char*>& dirs, const char* language = nullptr,
               const char* text = "\x82\xa0\x82\xa2\x82\xa4") {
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
  if (language != nullptr) TextLayerUseLanguage(language);
  TextRun run{};
  run.height = 16;
  run.advance = 8;
  run.wordBreak = 1;
  run.clipRight = W;
  run.clipBottom = H;
  run.colour = Colour{255, 255, 255};
  run.text = text;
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

// Each language's box face is the Japanese face when fontconfig says it covers the
// language (English, Japanese), else the best face that does (Vietnamese: DejaVu).
TEST(LanguageFace, TheJapaneseFaceWhereItCoversTheLanguageElseOneThatDoes) {
  const char* latin = "Clear it";
  const Drawn ja = DrawKana({IPA_DIR, DEJAVU_DIR}, "ja", latin);
  const Drawn en = DrawKana({IPA_DIR, DEJAVU_DIR}, "en", latin);
  const Drawn vi = DrawKana({IPA_DIR, DEJAVU_DIR}, "vi", latin);
  const Drawn startup = DrawKana({IPA_DIR, DEJAVU_DIR}, nullptr, latin);
  EXPECT_GT(ja.Lit(), 40);
  EXPECT_EQ(en.pixels, ja.pixels) << "IPA Gothic covers English";
  EXPECT_EQ(startup.pixels, ja.pixels);
  EXPECT_GT(vi.Lit(), 40);
  EXPECT_NE(vi.pixels, ja.pixels) << "IPA Gothic lacks Vietnamese: another face draws it";
  const Drawn kana = DrawKana({IPA_DIR, DEJAVU_DIR}, "ja");
  EXPECT_EQ(kana.pixels, DrawKana({IPA_DIR, DEJAVU_DIR}).pixels) << "Japanese keeps IPA Gothic";
}

}  // namespace
