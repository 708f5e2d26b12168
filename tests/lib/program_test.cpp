// The program's one option and where it finds the files it ships.
#include "lib/program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lib/version.h"

namespace nivakha {
namespace {

TEST(Program, DataFilesLieUnderTheSharedFolderOfThePrefix) {
  struct Case {
    const char* program;
    const char* folder;
  };
  const Case cases[] = {
      {"/usr/bin/nivakha", "/usr/share/nivakha"},
      {"/usr/lib/nivakha/nivakha-host", "/usr/share/nivakha"},
      {"/opt/nivakha/bin/nivakha", "/opt/nivakha/share/nivakha"},
      {"/tmp/root/usr/lib/nivakha/nivakha-host", "/tmp/root/usr/share/nivakha"},
      // The build tree: programs in <build>/src.
      {"/home/x/build/src/nivakha-host", "/home/x/build/share/nivakha"},
      // Only a folder named nivakha inside lib is the program's own.
      {"/usr/lib/nivakha-host", "/usr/share/nivakha"},
      {"/srv/nivakha/nivakha", "/srv/share/nivakha"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data_files_folder(c.program), std::filesystem::path(c.folder)) << c.program;
  }
}

TEST(Program, VersionIsAskedByItsOptionAnywhereAndByNothingElse) {
  auto asked = [](std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return version_asked(static_cast<int>(argv.size()), argv.data());
  };
  EXPECT_TRUE(asked({"nivakha", "--version"}));
  EXPECT_TRUE(asked({"nivakha", "--automation", "--version"}));
  EXPECT_FALSE(asked({"nivakha"}));
  EXPECT_FALSE(asked({"--version"}));  // the program's own name is no option
  EXPECT_FALSE(asked({"nivakha", "-v"}));
  EXPECT_FALSE(asked({"nivakha", "--version=1"}));
}

TEST(Program, TheHostPrintsItsVersionAndEndsWithoutReadingInput) {
  // Input left open would keep a host that ignored the option waiting; the
  // test's time limit would then end it.
  std::FILE* pipe = ::popen(NIVAKHA_HOST_PATH " --version", "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(out, std::string("nivakha-host ") + kVersion + "\n");
}

}  // namespace
}  // namespace nivakha
