// The office listener's certificates as the data folder keeps them: the
// authority made once and kept, the server certificate kept while the
// machine's names stay, made again by the same authority when they change
// or when its files are damaged.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "server/src/lib/sertifikat.hpp"

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

std::string baca(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Whether `sertifikat` chains to `otoritas` alone and is valid for the
// IP address or host name.
bool sah_untuk(const std::string& otoritas, const std::string& sertifikat, const std::string& nama) {
  auto x509 = [](const std::string& pem) {
    BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return x;
  };
  X509* ca = x509(otoritas);
  X509* x = x509(sertifikat);
  X509_STORE* simpan = X509_STORE_new();
  X509_STORE_add_cert(simpan, ca);
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, simpan, x, nullptr);
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
  if (nama.find_first_not_of("0123456789.") == std::string::npos) X509_VERIFY_PARAM_set1_ip_asc(param, nama.c_str());
  else X509_VERIFY_PARAM_set1_host(param, nama.c_str(), 0);
  X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
  bool ok = X509_verify_cert(ctx) == 1;
  X509_STORE_CTX_free(ctx);
  X509_STORE_free(simpan);
  X509_free(x);
  X509_free(ca);
  return ok;
}

class Sertifikat : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("uji-sertifikat-" + std::to_string(getpid()));
  void SetUp() override { fs::remove_all(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(Sertifikat, OtoritasTetapSertifikatServerMengikutiNama) {
  const std::vector<std::string> nama = {"192.168.1.10", "127.0.0.1", "kantor-pc", "localhost"};
  auto a = siapkan_sertifikat(dir.string(), nama);
  ASSERT_TRUE(a) << a.error();
  EXPECT_TRUE(pem_otoritas(a->otoritas_pem));
  EXPECT_FALSE(pem_otoritas(a->sertifikat_pem));
  EXPECT_EQ(a->sidik_otoritas, sidik_jari_pem(baca(dir / BERKAS_OTORITAS)));
  EXPECT_EQ(a->sidik_otoritas.size(), 32u * 3 - 1);
  EXPECT_EQ(a->nama, (std::vector<std::string>{"127.0.0.1", "192.168.1.10", "kantor-pc", "localhost"}));
  for (const char* n : {"192.168.1.10", "127.0.0.1", "kantor-pc", "localhost"})
    EXPECT_TRUE(sah_untuk(a->otoritas_pem, a->sertifikat_pem, n)) << n;
  for (const char* n : {"192.168.1.11", "jahat.example"})
    EXPECT_FALSE(sah_untuk(a->otoritas_pem, a->sertifikat_pem, n)) << n;
  // The keys are for this user only.
  for (const char* k : {BERKAS_KUNCI_OTORITAS, BERKAS_KUNCI_SERTIFIKAT}) {
    struct stat st{};
    ASSERT_EQ(::stat((dir / k).c_str(), &st), 0) << k;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << k;
  }

  // The same names, in another order: both kept as they are.
  auto b = siapkan_sertifikat(dir.string(), {"localhost", "kantor-pc", "127.0.0.1", "192.168.1.10"});
  ASSERT_TRUE(b) << b.error();
  EXPECT_EQ(b->sidik_otoritas, a->sidik_otoritas);
  EXPECT_EQ(b->sidik_sertifikat, a->sidik_sertifikat);

  // A new address: a new server certificate from the same authority, so a
  // device that installed the authority (or a client that pinned it) goes on.
  auto c = siapkan_sertifikat(dir.string(), {"192.168.1.23", "127.0.0.1", "kantor-pc", "localhost"});
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->sidik_otoritas, a->sidik_otoritas);
  EXPECT_NE(c->sidik_sertifikat, a->sidik_sertifikat);
  EXPECT_TRUE(sah_untuk(a->otoritas_pem, c->sertifikat_pem, "192.168.1.23"));
  EXPECT_FALSE(sah_untuk(a->otoritas_pem, c->sertifikat_pem, "192.168.1.10"));
  EXPECT_EQ(baca(dir / BERKAS_SERTIFIKAT), c->sertifikat_pem);

  // A damaged server key: made again; a damaged authority: a new one.
  std::ofstream(dir / BERKAS_KUNCI_SERTIFIKAT) << "rusak";
  auto d = siapkan_sertifikat(dir.string(), c->nama);
  ASSERT_TRUE(d) << d.error();
  EXPECT_EQ(d->sidik_otoritas, a->sidik_otoritas);
  EXPECT_NE(d->sidik_sertifikat, c->sidik_sertifikat);
  std::ofstream(dir / BERKAS_OTORITAS) << "rusak";
  auto e = siapkan_sertifikat(dir.string(), c->nama);
  ASSERT_TRUE(e) << e.error();
  EXPECT_NE(e->sidik_otoritas, a->sidik_otoritas);
  EXPECT_TRUE(sah_untuk(e->otoritas_pem, e->sertifikat_pem, "192.168.1.23"));
}

TEST_F(Sertifikat, FolderTakBisaDitulisGagalDenganPesan) {
  fs::create_directories(dir);
  std::ofstream(dir / "berkas") << "x";
  auto r = siapkan_sertifikat((dir / "berkas").string(), {"127.0.0.1"});
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("Sertifikat server kantor tidak bisa dibuat: ")) << r.error();
}

}  // namespace
