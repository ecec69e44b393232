// The tree's image: every file's bytes at its offset in the one file the
// system sends from, and no offset for bytes that are not wholly one file's.
#include "web/tree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tl::tree {
namespace {

// Backing bytes in one buffer, so that views into it lie side by side in
// memory as the generated tree's arrays may.
const std::string kBytes = "first-file|second|third file bytes";
const Entry kTree[] = {
    {"a", {}, true},
    {"a/one", std::string_view(kBytes).substr(0, 10), false},
    {"a/three", std::string_view(kBytes).substr(18), false},
    {"a/two", std::string_view(kBytes).substr(11, 6), false},
    {"empty", std::string_view(kBytes).substr(10, 0), false},
};

std::string readAt(std::intptr_t file, std::int64_t at, std::size_t n) {
  std::string out(n, '\0');
  return ::pread(static_cast<int>(file), out.data(), n, at) == static_cast<ssize_t>(n) ? out : "(short read)";
}

TEST(TreeImage, EveryFileIsAtItsOffset) {
  Image image(kTree);
  ASSERT_GE(image.file(), 0) << "Linux offers a file to send from";
  for (const Entry& e : kTree) {
    if (e.folder || e.data.empty()) continue;
    std::int64_t at = image.offset(e.data);
    ASSERT_GE(at, 0) << e.name;
    EXPECT_EQ(readAt(image.file(), at, e.data.size()), e.data) << e.name;
    // A part of a file is found inside it.
    std::string_view tail = e.data.substr(2);
    EXPECT_EQ(image.offset(tail), at + 2) << e.name;
    EXPECT_EQ(readAt(image.file(), image.offset(tail), tail.size()), tail) << e.name;
  }
}

TEST(TreeImage, BytesThatAreNotOneFileHaveNoOffset) {
  Image image(kTree);
  std::string other = "first-file";
  std::string_view all = kBytes;
  struct Row {
    const char* name;
    std::string_view bytes;
  } rows[] = {
      {"a copy of a file's bytes elsewhere", other},
      {"two files and the byte between them", all.substr(0, 17)},
      {"a file running on past its end", all.substr(11, 8)},
      {"the byte between two files", all.substr(10, 1)},
      {"nothing", all.substr(3, 0)},
  };
  for (const Row& r : rows) EXPECT_EQ(image.offset(r.bytes), -1) << r.name;
}

TEST(TreeImage, TheFileCannotBeChanged) {
  Image image(kTree);
  ASSERT_GE(image.file(), 0);
  EXPECT_EQ(::pwrite(static_cast<int>(image.file()), "X", 1, 0), -1) << "sealed against writes";
  EXPECT_NE(::ftruncate(static_cast<int>(image.file()), 1), 0) << "sealed against shrinking";
  EXPECT_EQ(readAt(image.file(), image.offset(kTree[1].data), 10), "first-file");
}

// The image lies on the cache folder's file system when it has one, in a
// sealed in-memory file when not; either way it holds every file's bytes,
// has no name to be opened by and cannot be written through.
TEST(TreeImage, OnTheCacheFoldersFileSystemOrInMemory) {
  namespace fs = std::filesystem;
  fs::path base = fs::temp_directory_path() / ("tree-image-" + std::to_string(::getpid()));
  fs::create_directories(base / "cache");
  const char* was = std::getenv("XDG_CACHE_HOME");
  std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
  struct Row {
    const char* name;
    fs::path folder;
    bool onDisk;
  } rows[] = {
      {"a cache folder", base / "cache", true},
      {"no cache folder", base / "missing", false},
  };
  for (const Row& r : rows) {
    ::setenv("XDG_CACHE_HOME", r.folder.c_str(), 1);
    Image image(kTree);
    int fd = static_cast<int>(image.file());
    ASSERT_GE(fd, 0) << r.name;
    for (const Entry& e : kTree) {
      if (e.folder || e.data.empty()) continue;
      EXPECT_EQ(readAt(fd, image.offset(e.data), e.data.size()), e.data) << r.name;
    }
    struct stat file {}, folder {};
    ASSERT_EQ(::fstat(fd, &file), 0);
    EXPECT_EQ(file.st_nlink, 0u) << r.name << ": no name in any folder";
    EXPECT_EQ(::stat(base.c_str(), &folder) == 0 && file.st_dev == folder.st_dev, r.onDisk) << r.name;
    EXPECT_EQ(::pwrite(fd, "X", 1, 0), -1) << r.name;
    EXPECT_NE(::ftruncate(fd, 1), 0) << r.name;
    EXPECT_EQ(readAt(fd, image.offset(kTree[1].data), 10), "first-file") << r.name;
    ::close(fd);
  }
  if (saved) ::setenv("XDG_CACHE_HOME", saved->c_str(), 1);
  else ::unsetenv("XDG_CACHE_HOME");
  fs::remove_all(base);
}

} // namespace
} // namespace tl::tree
