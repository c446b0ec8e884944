// own_files_test.cpp -- the one way the programs change their own files: a lock that keeps every
// copy's change, a damaged file kept aside before a new one is written, links followed only to a
// regular file of this user's, and the clean-up of writes a kill cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/file_write.h"
#include "programs/common/xdg_files.h"

namespace {

// A fresh folder for one test, deleted with its contents when the object goes out of scope, which
// also happens when a failed ASSERT returns early from the test.
class Scratch {
 public:
  Scratch() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/varnox_own_files_XXXXXX";
    path_ = mkdtemp(name);
  }
  ~Scratch() { std::system(("rm -rf " + path_).c_str()); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Gives the raw bytes. A file that can't be opened reads as "", the same as an empty one.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held. The unnamed stream closes at the end of the statement, so the next
// line of a test already sees the text on file.
void Spit(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Appends one line to the file as it is now.
bool AppendLine(const std::string& path, const std::string& line) {
  std::string notice, error;
  // The new text is built from what the edit itself found, not from an earlier read; a copy that
  // added to an older reading would write over lines appended since.
  return EditOwnFile(path, 1 << 20, "stamp", [&](const FoundFile& found) {
    FileChange change;
    change.text = found.text + line + "\n";
    return change;
  }, notice, error);
}

// Six processes append 40 lines each to a file that doesn't exist at first, so 240 lines must
// remain. If two copies could read the same text and both write it back, one line would vanish and
// the count would fall short.
TEST(OwnFiles, CopiesChangingOneFileAtOnceKeepEveryChange) {
  Scratch scratch;
  const std::string path = scratch / "shared.txt";
  constexpr int COPIES = 6;
  constexpr int CHANGES = 40;
  std::vector<pid_t> children;
  for (int copy = 0; copy < COPIES; ++copy) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool ok = true;
      // The append stands before "&& ok", so an earlier failure doesn't stop the later appends,
      // yet still ends in exit status 1.
      for (int i = 0; i < CHANGES; ++i)
        ok = AppendLine(path, std::to_string(copy) + " " + std::to_string(i)) && ok;
      // _exit skips destructors and the rest of the test program. A normal return would run the
      // child's copy of ~Scratch and delete the folder under the other writers.
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  // Every child is waited for before the file is read, so the count is taken after the last
  // append.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream lines(Slurp(path));
  int count = 0;
  for (std::string line; std::getline(lines, line);) ++count;
  EXPECT_EQ(count, COPIES * CHANGES) << "changes were lost";
}

TEST(OwnFiles, ADamagedFileIsKeptAsideBeforeTheNewOneIsWritten) {
  Scratch scratch;
  const std::string path = scratch / "list.tsv";
  // The space ends the hex escape; without it the "da" of "damaged" would be read as more hex
  // digits.
  Spit(path, "\x01 damaged\n");
  std::string notice, error;
  // A fixed stamp makes the name of the kept file predictable: the path, ".damaged-", then the
  // stamp.
  ASSERT_TRUE(EditOwnFile(path, 1 << 20, "20261219-010203-004", [](const FoundFile& found) {
    FileChange change;
    change.keepAside = found.text.find('\x01') != std::string::npos;
    change.problem = "list.tsv has a control character";
    change.text = "good\n";
    return change;
  }, notice, error)) << error;
  EXPECT_EQ(Slurp(path + ".damaged-20261219-010203-004"), "\x01 damaged\n");
  EXPECT_EQ(Slurp(path), "good\n");
  EXPECT_EQ(notice, "list.tsv has a control character; kept it as " + path +
                        ".damaged-20261219-010203-004");
}

// A dotfiles repository's link keeps working; any other link is left alone and nothing is written.
TEST(OwnFiles, ALinkIsWrittenThroughOnlyToARegularFileOfYours) {
  Scratch scratch;
  const std::string path = scratch / "settings.ini";
  Spit(scratch / "repo.ini", "old\n");
  mkdir((scratch / "folder").c_str(), 0700);
  // A plain open of a fifo for reading waits for a writer, so following this link carelessly could
  // hang the test.
  mkfifo((scratch / "fifo").c_str(), 0600);
  Spit(scratch / "theirs.ini", "theirs\n");
  // Only root can give a file to another user. Other runs point the link at /etc/hostname instead,
  // a file they don't normally own.
  const bool root = geteuid() == 0;
  if (root) chown((scratch / "theirs.ini").c_str(), 65534, 65534);
  const std::vector<std::pair<std::string, bool>> cases = {
      {"repo.ini", true},
      {"folder", false},
      {"fifo", false},
      {"nowhere.ini", false},
      {root ? scratch / "theirs.ini" : "/etc/hostname", false},
  };
  // Relative targets resolve from the link's own folder, so "repo.ini" means the one in the
  // scratch folder.
  for (const auto& [target, followed] : cases) {
    SCOPED_TRACE(target);
    // Removes the link of the previous round, not its target; in the first round there is nothing
    // to remove.
    unlink(path.c_str());
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    std::string error;
    EXPECT_EQ(WriteOwnFile(path, "new\n", error), followed) << error;
    struct stat info;
    // lstat describes the link itself, where stat would follow it and fail on "nowhere.ini".
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
    if (followed) {
      EXPECT_EQ(Slurp(scratch / target), "new\n");
    } else {
      EXPECT_NE(error.find("is a link"), std::string::npos) << error;
    }
  }
  EXPECT_EQ(Slurp(scratch / "theirs.ini"), "theirs\n");
}

TEST(OwnFiles, OnlyOldTemporaryFilesOfWritesCutShortAreRemoved) {
  Scratch scratch;
  const time_t twoDaysAgo = time(nullptr) - 2 * 24 * 60 * 60;
  // The flag says whether the file must be gone afterwards. All but the young one are dated two
  // days back, so the last three survive on their names alone: "Ab3dE9x", for one, has seven
  // characters after "tmp-" instead of six.
  const std::vector<std::pair<std::string, bool>> files = {
      {".scores.tsv.tmp-Ab3dE9", true},        // a write killed two days ago
      {".settings.ini.tmp-QQ11zz", false},     // young: another copy may be writing it
      {"notes.tmp-abcdef", false},             // not a name the writes make
      {".scores.tsv.tmp-Ab3dE9x", false},
      {"scores.tsv", false},
  };
  for (const auto& [name, old] : files) {
    Spit(scratch / name, "x");
    const time_t when = name == ".settings.ini.tmp-QQ11zz" ? time(nullptr) : twoDaysAgo;
    const timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, (scratch / name).c_str(), times, 0);
  }
  RemoveStaleTemporaryFiles(scratch / "");
  // access gives nonzero once the file is gone, which is compared with the flag.
  for (const auto& [name, removed] : files)
    EXPECT_EQ(access((scratch / name).c_str(), F_OK) != 0, removed) << name;

  // The writes' own temporary names are the ones recognised.
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(scratch / "made", "x", error)) << error;
  EXPECT_TRUE(IsTemporaryFileName(".made.tmp-a1B2c3"));
  // Nothing stands between the leading dot and ".tmp-", so there is no target name and it doesn't
  // count.
  EXPECT_FALSE(IsTemporaryFileName(".tmp-a1B2c3"));
}

TEST(OwnFiles, AFolderOfOursIsARealOne) {
  Scratch scratch;
  std::string error;
  EXPECT_TRUE(MakeOwnFolder(scratch / "replays", error)) << error;
  mkdir((scratch / "elsewhere").c_str(), 0700);
  // The link leads to a real folder of this user and must still be refused.
  ASSERT_EQ(symlink((scratch / "elsewhere").c_str(), (scratch / "linked").c_str()), 0);
  Spit(scratch / "a_file", "x");
  for (const char* name : {"linked", "a_file"}) {
    error.clear();
    EXPECT_FALSE(IsOwnFolderOrMissing(scratch / name, error)) << name;
    EXPECT_FALSE(MakeOwnFolder(scratch / name, error)) << name;
    EXPECT_NE(error.find("not a folder of yours"), std::string::npos) << error;
  }
  // A missing folder passes this check, though a link or a plain file in its place does not.
  EXPECT_TRUE(IsOwnFolderOrMissing(scratch / "not_yet", error));
}

}  // namespace
