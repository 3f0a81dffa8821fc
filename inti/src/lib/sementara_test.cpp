// Temporary copies of uploads: private to this user, and gone on every way
// out, including a stop of the process that runs no destructors.
#include "inti/src/lib/sementara.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own with TMPDIR pointing at it, so an empty `dir_` proves that
// nothing was left behind.
class Sementara : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resolved before TMPDIR changes, so the folder lies in the real temporary directory; the
    // process id keeps parallel runs apart.
    dir_ = fs::temp_directory_path() / ("sementara-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Copied, since setenv may invalidate getenv's pointer; empty means TMPDIR was unset, and
    // TearDown unsets it again.
    if (const char* t = std::getenv("TMPDIR")) lama_ = t;
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (lama_) setenv("TMPDIR", lama_->c_str(), 1);
    else unsetenv("TMPDIR");
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::optional<std::string> lama_;
};

TEST_F(Sementara, DitulisPribadiDanHilangBersamaObjeknya) {
  std::string jalur;
  {
    // The length is given because a bare literal would end at the NUL: 3 + 1 + 6 = 10 bytes.
    auto b = BerkasSementara::tulis(std::string("isi\0berkas", 10), "uji-");
    ASSERT_TRUE(b) << b.error();
    BerkasSementara pindah = std::move(*b);  // the moved-from one removes nothing
    jalur = pindah.jalur();
    EXPECT_EQ(fs::path(jalur).parent_path(), dir_);
    EXPECT_TRUE(fs::path(jalur).filename().string().starts_with("uji-"));
    std::ifstream in(jalur, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("isi\0berkas", 10));
    struct stat st {};
    ASSERT_EQ(::stat(jalur.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // What SQLite may leave beside it goes too.
    std::ofstream(jalur + "-wal") << "x";
    std::ofstream(jalur + "-shm") << "x";
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(Sementara, BerhentiMendadakMenghapusYangMasihAda) {
  auto a = BerkasSementara::tulis("a", "uji-");
  auto b = BerkasSementara::tulis("b", "uji-");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->jalur(), b->jalur());
  // Both objects are still alive here, so the empty folder is this call's work and not their
  // destructors'.
  hapus_semua_berkas_sementara();
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(Sementara, FolderTakAdaDitolak) {
  // This subfolder is never created, so creating a file in it must fail; TearDown puts TMPDIR
  // back.
  setenv("TMPDIR", (dir_ / "tidak-ada").c_str(), 1);
  auto b = BerkasSementara::tulis("a", "uji-");
  EXPECT_FALSE(b);
}

}  // namespace
}  // namespace kestrova
