// Where F12's screenshots go: the desktop's pictures folder, ~/Pictures, or
// the start folder; and how the desktop is asked.
#include "window/pictures_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/scratch_home.h"
#include "support/temp_folder.h"

namespace pp {
namespace {

// The folder check is passed in as a function, so each row describes its own existing folders
// without creating them on disk. "Bilder" is listed as existing and still loses, because it is
// relative.
TEST(PicturesFolder, TheDesktopsFolderThenPicturesInTheHomeThenTheStartFolder) {
  struct Case {
    const char* what;
    std::optional<std::string> answer;
    // Matched as exact strings: for the answer "/home/u/Bilder/" the set holds only
    // "/home/u/Bilder", so the slash must be gone before the check, or the result would be ".".
    std::set<std::string> folders;
    const char* chosen;
  };
  const Case cases[] = {
      {"the desktop's folder",
       "/home/u/Bilder",
       {"/home/u/Bilder", "/home/u/Pictures"},
       "/home/u/Bilder"},
      {"a trailing slash", "/home/u/Bilder/", {"/home/u/Bilder"}, "/home/u/Bilder"},
      {"no such folder", "/home/u/Bilder", {"/home/u/Pictures"}, "/home/u/Pictures"},
      {"only the home: none set", "/home/u", {"/home/u", "/home/u/Pictures"}, "/home/u/Pictures"},
      {"a relative answer", "Bilder", {"Bilder", "/home/u/Pictures"}, "/home/u/Pictures"},
      {"no program", std::nullopt, {"/home/u/Pictures"}, "/home/u/Pictures"},
      {"no pictures folder at all", std::nullopt, {"/home/u"}, "."},
      {"only the home, nothing else", "/home/u", {"/home/u"}, "."},
  };
  for (const Case& c : cases) {
    const auto is_folder = [&](const std::string& path) { return c.folders.count(path) > 0; };
    EXPECT_EQ(choosePicturesFolder(c.answer, "/home/u", is_folder), c.chosen) << c.what;
  }
  // This check accepts every path, so only the empty home can lead to "."; joining it blindly
  // would give "/Pictures".
  EXPECT_EQ(choosePicturesFolder(std::nullopt, "", [](const std::string&) { return true; }), ".")
      << "no home";
}

// The program found on PATH is run straight with the one argument PICTURES;
// a relative folder of PATH is never looked in.
class DesktopAnswer : public ::testing::Test {
 protected:
  TempFolder temp;
  ScratchHome home;
  // Built from temp, so it must stay declared after it.
  std::string bin = temp.file("bin");

  void SetUp() override { std::filesystem::create_directories(bin); }
  void program(const std::string& folder, const std::string& body) {
    const std::string path = folder + "/xdg-user-dir";
    // The unnamed stream closes at the end of this statement, so the script is complete before
    // anything runs it.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
  }
};

TEST_F(DesktopAnswer, TheProgramOnPathIsAskedForPictures) {
  // Each argument is written with a | after it, so an extra or split argument would show in the
  // file.
  program(bin, "printf '%s|' \"$@\" > \"" + temp.file("arguments") + "\"\necho /srv/shots");
  home.set("PATH", "relative:" + bin + ":/usr/bin:/bin");
  EXPECT_EQ(findOnPath("xdg-user-dir"), bin + "/xdg-user-dir");
  EXPECT_EQ(askDesktopForPictures(), "/srv/shots");
  std::ifstream arguments(temp.file("arguments"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(arguments), {}), "PICTURES|");
}

TEST_F(DesktopAnswer, NoAnswerFromAMissingFailingOrSilentProgram) {
  struct Case {
    const char* what;
    const char* body;  // nullptr: no program
  };
  // The failing program does print a path, but its exit status 3 voids it. With exec, sleep takes
  // over the shell's own process instead of becoming a second one.
  for (const Case& c : {Case{"missing", nullptr}, Case{"failing", "echo /x; exit 3"},
                        Case{"hanging", "exec /bin/sleep 30"}}) {
    std::filesystem::remove(bin + "/xdg-user-dir");
    if (c.body != nullptr) program(bin, c.body);
    // With bin alone on PATH, an installed xdg-user-dir cannot answer in the missing case.
    home.set("PATH", bin);
    EXPECT_EQ(askDesktopForPictures(), std::nullopt) << c.what;
  }
  // A program in the folder the game was started from is never run.
  const std::filesystem::path started_in = std::filesystem::current_path();
  program(temp.str(), "echo /nope");
  std::filesystem::current_path(temp.str());
  home.set("PATH", ".:bin");
  EXPECT_EQ(findOnPath("xdg-user-dir"), "");
  // The current folder belongs to the whole process, so later tests would inherit the change.
  std::filesystem::current_path(started_in);
}

}  // namespace
}  // namespace pp
