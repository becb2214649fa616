// The folder door over real folders: a folder is made once and found again; a plain file
// or a missing parent by that path gives no folder and leaves the file alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "ports/ports.h"

namespace {

namespace fs = std::filesystem;

TEST(PosixFolders, MakesAFolderOnceAndNeverTakesAFileForOne) {
  std::string pattern = (fs::temp_directory_path() / "tirvan-folders-XXXXXX").string();
  ASSERT_NE(nullptr, mkdtemp(pattern.data()));
  const fs::path dir = pattern;
  UsePosixFiles();
  const std::string made = (dir / "replays").string();
  EXPECT_TRUE(MakeFolder(made.c_str()));
  EXPECT_TRUE(fs::is_directory(made));
  struct stat info;
  ASSERT_EQ(stat(made.c_str(), &info), 0);
  EXPECT_EQ(
      info.st_mode & 0777, 0755u &
                               ~[] {
                                 const mode_t mask = umask(0);
                                 umask(mask);
                                 return mask;
                               }())
      << "made with 0755 under the umask";
  EXPECT_TRUE(MakeFolder(made.c_str())) << "a folder made before is there";

  const std::string file = (dir / "file").string();
  std::ofstream(file) << "bytes";
  EXPECT_FALSE(MakeFolder(file.c_str()));
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(fs::file_size(file), 5u);
  EXPECT_FALSE(MakeFolder((dir / "missing" / "replays").string().c_str()));
  EXPECT_FALSE(MakeFolder(""));
  EXPECT_FALSE(MakeFolder(nullptr));

  SetFolderMaker(nullptr);  // the core's default: no folder can be made
  EXPECT_FALSE(MakeFolder((dir / "other").string().c_str()));
  EXPECT_FALSE(fs::exists(dir / "other"));
  SetFileDoor(nullptr, nullptr);
  fs::remove_all(dir);
}

}  // namespace
