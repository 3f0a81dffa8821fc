// The office listener's certificates as the data folder keeps them: the
// authority made once and kept, the server certificate kept while the
// machine's names stay, made again by the same authority when they change
// or when its files are damaged.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "server/src/lib/sertifikat.hpp"
#include "server/src/lib/uji_sertifikat.hpp"

using namespace kestrova;
using namespace kestrova::uji;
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
  // The files are for this user only.
  for (const char* k : {BERKAS_KUNCI_OTORITAS, BERKAS_KUNCI_SERTIFIKAT, BERKAS_OTORITAS, BERKAS_SERTIFIKAT}) {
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

// The authority vouches only for the office: its name constraints are
// critical and permit the private ranges, the VPN range, link-local,
// loopback and exactly the machine's names (the names under them
// excluded); a certificate it signs for any other site, or for a name under
// the host name, is refused against it, and a name it does not permit is
// left out of the server certificate rather than spoil it.
TEST_F(Sertifikat, OtoritasHanyaMenjaminAlamatKantor) {
  const std::vector<std::string> nama = {"10.1.2.3",     "100.100.7.8", "127.0.0.1",       "169.254.7.7",
                                         "172.20.0.9",   "192.168.1.10", "203.0.113.5",    "kantor-pc",
                                         "kantor-pc.local", "localhost"};
  auto a = siapkan_sertifikat(dir.string(), nama);
  ASSERT_TRUE(a) << a.error();
  X509* ca = baca_x509(a->otoritas_pem);
  ASSERT_TRUE(ca);
  int kritis = 0;
  auto* nc = static_cast<NAME_CONSTRAINTS*>(X509_get_ext_d2i(ca, NID_name_constraints, &kritis, nullptr));
  ASSERT_TRUE(nc);
  EXPECT_EQ(kritis, 1);
  // Each subtree as "type:value" (an IP address as address/mask).
  auto teks = [](const GENERAL_NAME* g) -> std::string {
    auto ia5 = [](const ASN1_IA5STRING* t) {
      return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(t)),
                         static_cast<size_t>(ASN1_STRING_length(t)));
    };
    switch (g->type) {
      case GEN_DNS: return ia5(g->d.dNSName);
      case GEN_EMAIL: return "email:" + ia5(g->d.rfc822Name);
      case GEN_URI: return "URI:" + ia5(g->d.uniformResourceIdentifier);
      case GEN_DIRNAME: {
        char buf[256];
        X509_NAME_oneline(g->d.directoryName, buf, sizeof buf);
        return std::string("dirName:") + buf;
      }
      default: return "jenis " + std::to_string(g->type);
    }
  };
  std::vector<std::string> tutup;
  for (int i = 0; i < sk_GENERAL_SUBTREE_num(nc->excludedSubtrees); ++i)
    tutup.push_back(teks(sk_GENERAL_SUBTREE_value(nc->excludedSubtrees, i)->base));
  std::sort(tutup.begin(), tutup.end());
  EXPECT_EQ(tutup, (std::vector<std::string>{".kantor-pc", ".kantor-pc.local", ".localhost", "URI:", "email:"}));
  std::vector<std::string> izin;
  for (int i = 0; i < sk_GENERAL_SUBTREE_num(nc->permittedSubtrees); ++i) {
    const GENERAL_NAME* g = sk_GENERAL_SUBTREE_value(nc->permittedSubtrees, i)->base;
    if (g->type != GEN_IPADD) {
      izin.push_back(teks(g));
    } else {
      ASSERT_EQ(ASN1_STRING_length(g->d.iPAddress), 8);
      const unsigned char* d = ASN1_STRING_get0_data(g->d.iPAddress);
      std::string t;
      for (int b = 0; b < 8; ++b) t += (b == 0 ? "" : b == 4 ? "/" : ".") + std::to_string(d[b]);
      izin.push_back(t);
    }
  }
  NAME_CONSTRAINTS_free(nc);
  std::sort(izin.begin(), izin.end());
  EXPECT_EQ(izin, (std::vector<std::string>{"10.0.0.0/255.0.0.0", "100.64.0.0/255.192.0.0", "127.0.0.0/255.0.0.0",
                                            "169.254.0.0/255.255.0.0", "172.16.0.0/255.240.0.0",
                                            "192.168.0.0/255.255.0.0", "URI:invalid",
                                            "dirName:/O=Kestrova ERP Zozidazize", "email:invalid", "kantor-pc",
                                            "kantor-pc.local", "localhost"}));

  // Every name the server certificate carries verifies; the public address
  // is not among them.
  std::vector<std::string> dimuat = nama;
  std::erase(dimuat, "203.0.113.5");
  EXPECT_EQ(a->dimuat, dimuat);
  for (const auto& n : dimuat) EXPECT_TRUE(sah_untuk(a->otoritas_pem, a->sertifikat_pem, n)) << n;
  EXPECT_FALSE(sah_untuk(a->otoritas_pem, a->sertifikat_pem, "203.0.113.5"));
  EXPECT_EQ(a->nama, nama);
  // Asked again with the same names, nothing is made anew.
  auto b = siapkan_sertifikat(dir.string(), nama);
  ASSERT_TRUE(b) << b.error();
  EXPECT_EQ(b->sidik_sertifikat, a->sidik_sertifikat);

  // Whoever reads the authority's key can sign a certificate for any
  // site: against the authority it is refused.
  EVP_PKEY* kunci_ca = baca_kunci(baca(dir / BERKAS_KUNCI_OTORITAS));
  ASSERT_TRUE(kunci_ca);
  EVP_PKEY* kunci = EVP_EC_gen("P-256");
  struct Asing {
    std::string san, nama;
  } asing[] = {{"DNS:bank-contoh.example", "bank-contoh.example"},
               {"IP:8.8.8.8", "8.8.8.8"},
               {"DNS:kantor-pc.example", "kantor-pc.example"},
               {"DNS:localhost,DNS:bank-contoh.example", "localhost"},
               // Names under the machine's own: on a host named after a
               // real domain they would be that domain's sites.
               {"DNS:www.kantor-pc", "www.kantor-pc"},
               {"DNS:a.b.kantor-pc.local", "a.b.kantor-pc.local"},
               {"DNS:evil.localhost", "evil.localhost"},
               {"DNS:printer.local", "printer.local"},
               {"IP:100.128.0.1", "100.128.0.1"}};
  for (const auto& c : asing) {
    X509* x = buat_sertifikat(kunci, ca, kunci_ca, "palsu",
                              {{NID_basic_constraints, "critical,CA:FALSE"}, {NID_subject_alt_name, c.san}});
    EXPECT_FALSE(sah_untuk(a->otoritas_pem, pem_dari(x), c.nama)) << c.san;
    X509_free(x);
  }
  // The same forgery for a name it permits does verify: the refusal above
  // is the constraint's.
  for (const char* n : {"kantor-pc", "kantor-pc.local"}) {
    X509* x = buat_sertifikat(kunci, ca, kunci_ca, "sah",
                              {{NID_basic_constraints, "critical,CA:FALSE"},
                               {NID_subject_alt_name, std::string("DNS:") + n}},
                              "Kestrova ERP Zozidazize");
    EXPECT_TRUE(sah_untuk(a->otoritas_pem, pem_dari(x), n)) << n;
    X509_free(x);
  }
  EVP_PKEY_free(kunci);
  EVP_PKEY_free(kunci_ca);
  X509_free(ca);
}

// An authority of an earlier version, without name constraints, is
// replaced once: a new fingerprint, the old one kept to be shown, its key
// gone from the folder.
TEST_F(Sertifikat, OtoritasLamaTanpaBatasanDigantiSekali) {
  fs::create_directories(dir);
  const auto [pem_lama, kunci_lama_pem] = otoritas_tanpa_batasan();
  std::ofstream(dir / BERKAS_KUNCI_OTORITAS, std::ios::binary) << kunci_lama_pem;
  std::ofstream(dir / BERKAS_OTORITAS, std::ios::binary) << pem_lama;
  const auto sidik_lama = sidik_jari_pem(pem_lama);
  ASSERT_TRUE(sidik_lama);

  const std::vector<std::string> nama = {"127.0.0.1", "192.168.1.10", "localhost"};
  auto a = siapkan_sertifikat(dir.string(), nama);
  ASSERT_TRUE(a) << a.error();
  EXPECT_NE(a->sidik_otoritas, *sidik_lama);
  EXPECT_EQ(a->sidik_otoritas_lama, *sidik_lama);
  EXPECT_EQ(sidik_jari_pem(baca(dir / BERKAS_OTORITAS_LAMA)), sidik_lama);
  EXPECT_NE(baca(dir / BERKAS_KUNCI_OTORITAS), kunci_lama_pem);
  EXPECT_TRUE(sah_untuk(a->otoritas_pem, a->sertifikat_pem, "192.168.1.10"));
  EXPECT_FALSE(sah_untuk(pem_lama, a->sertifikat_pem, "192.168.1.10"));
  X509* ca = baca_x509(a->otoritas_pem);
  EXPECT_GE(X509_get_ext_by_NID(ca, NID_name_constraints, -1), 0);
  X509_free(ca);

  // Once: the next start keeps the new one.
  auto b = siapkan_sertifikat(dir.string(), nama);
  ASSERT_TRUE(b) << b.error();
  EXPECT_EQ(b->sidik_otoritas, a->sidik_otoritas);
  EXPECT_EQ(b->sidik_otoritas_lama, *sidik_lama);
  EXPECT_EQ(b->sidik_sertifikat, a->sidik_sertifikat);
}

// Authorities of earlier versions, each replaced once and the new one then
// kept: the one that permits the host name's whole subtree and no VPN
// address, and the last release's, constrained to the office's names but
// with no extended key usage and no e-mail, URI or directory-name
// constraint (it vouches for mail and client certificates).
TEST_F(Sertifikat, OtoritasVersiLamaDigantiSekali) {
  const std::string TANPA_SUBPOHON = "critical,permitted;IP:192.168.0.0/255.255.0.0,permitted;DNS:local,permitted;DNS:vm";
  const std::string RILIS_LALU =
      "critical,permitted;IP:10.0.0.0/255.0.0.0,permitted;IP:172.16.0.0/255.240.0.0,permitted;IP:192.168.0.0/"
      "255.255.0.0,permitted;IP:100.64.0.0/255.192.0.0,permitted;IP:169.254.0.0/255.255.0.0,permitted;IP:127.0.0.0/"
      "255.0.0.0,permitted;DNS:localhost,excluded;DNS:.localhost,permitted;DNS:vm,excluded;DNS:.vm,permitted;DNS:vm."
      "local,excluded;DNS:.vm.local";
  for (const std::string& batasan : {TANPA_SUBPOHON, RILIS_LALU}) {
    SCOPED_TRACE(batasan);
    fs::remove_all(dir);
    fs::create_directories(dir);
    EVP_PKEY* k = EVP_EC_gen("P-256");
    X509* lama = buat_sertifikat(k, nullptr, k, "Otoritas kantor Kestrova vm",
                                 {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                                  {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                  {NID_name_constraints, batasan}},
                                 "Kestrova ERP Zozidazize");
    const std::string pem_lama = pem_dari(lama);
    std::ofstream(dir / BERKAS_KUNCI_OTORITAS, std::ios::binary) << pem_kunci(k);
    std::ofstream(dir / BERKAS_OTORITAS, std::ios::binary) << pem_lama;
    X509_free(lama);
    EVP_PKEY_free(k);

    const std::vector<std::string> nama = {"100.101.1.2", "127.0.0.1", "192.168.1.10", "localhost", "vm", "vm.local"};
    auto a = siapkan_sertifikat(dir.string(), nama);
    ASSERT_TRUE(a) << a.error();
    EXPECT_NE(a->sidik_otoritas, sidik_jari_pem(pem_lama));
    EXPECT_EQ(a->sidik_otoritas_lama, sidik_jari_pem(pem_lama));
    EXPECT_EQ(a->dimuat, nama);
    EXPECT_TRUE(sah_untuk(a->otoritas_pem, a->sertifikat_pem, "100.101.1.2"));
    auto b = siapkan_sertifikat(dir.string(), nama);
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(b->sidik_otoritas, a->sidik_otoritas);
    EXPECT_EQ(b->sidik_sertifikat, a->sidik_sertifikat);
  }
}

// Whether `openssl verify` takes the certificate for the purpose against
// the authority alone (and, when given, for the IP address).
bool openssl_terima(const fs::path& dir, const std::string& otoritas, const std::string& sertifikat,
                    const std::string& tujuan, const std::string& ip = "") {
  std::ofstream(dir / "ca.pem", std::ios::binary | std::ios::trunc) << otoritas;
  std::ofstream(dir / "daun.pem", std::ios::binary | std::ios::trunc) << sertifikat;
  std::string perintah = "openssl verify -no-CApath -no-CAstore -purpose " + tujuan +
                         (ip.empty() ? "" : " -verify_ip " + ip) + " -CAfile '" + (dir / "ca.pem").string() + "' '" +
                         (dir / "daun.pem").string() + "' >/dev/null 2>&1";
  return std::system(perintah.c_str()) == 0;
}

// The authority vouches for the office's web server and nothing else:
// whoever takes its key and signs a certificate for mail, for signing in
// as a client, for code or for a URI gets one that `openssl verify`
// refuses against it, while the same certificate signed by an authority
// without limits passes (the refusal is this authority's). Its own server
// certificate passes as a web server's.
TEST_F(Sertifikat, OtoritasHanyaUntukServerWeb) {
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "tanpa perintah openssl";
  auto a = siapkan_sertifikat(dir.string(), {"127.0.0.1", "192.168.1.10", "localhost"});
  ASSERT_TRUE(a) << a.error();
  EXPECT_TRUE(openssl_terima(dir, a->otoritas_pem, a->sertifikat_pem, "sslserver", "192.168.1.10"));
  X509* leaf = baca_x509(a->sertifikat_pem);
  ASSERT_TRUE(leaf);
  EXPECT_EQ(X509_get_extended_key_usage(leaf), static_cast<uint32_t>(XKU_SSL_SERVER));
  X509_free(leaf);

  X509* ca = baca_x509(a->otoritas_pem);
  EVP_PKEY* kunci_ca = baca_kunci(baca(dir / BERKAS_KUNCI_OTORITAS));
  ASSERT_TRUE(ca && kunci_ca);
  const auto [pem_bebas, kunci_bebas_pem] = otoritas_tanpa_batasan();
  X509* bebas = baca_x509(pem_bebas);
  EVP_PKEY* kunci_bebas = baca_kunci(kunci_bebas_pem);
  EVP_PKEY* kunci = EVP_EC_gen("P-256");
  const char* KAMI = "Kestrova ERP Zozidazize";
  struct Palsu {
    const char* untuk;
    const char* o;  // the subject's organisation
    std::vector<std::pair<int, std::string>> ekstensi;
    const char* tujuan;
  } palsu[] = {
      {"surel", KAMI,
       {{NID_key_usage, "critical,digitalSignature,keyEncipherment"},
        {NID_ext_key_usage, "emailProtection"},
        {NID_subject_alt_name, "email:direktur@bank.example"}},
       "smimesign"},
      // The address alone, whatever the purpose.
      {"surel", KAMI, {{NID_subject_alt_name, "email:direktur@bank.example"}}, "any"},
      {"klien tanpa organisasi", nullptr,
       {{NID_key_usage, "critical,digitalSignature"}, {NID_ext_key_usage, "clientAuth"}},
       "sslclient"},
      {"klien", KAMI, {{NID_key_usage, "critical,digitalSignature"}, {NID_ext_key_usage, "clientAuth"}}, "sslclient"},
      {"tanda tangan kode", "Penerbit Perangkat Lunak",
       {{NID_key_usage, "critical,digitalSignature"}, {NID_ext_key_usage, "codeSigning"}},
       "any"},
      {"URI", KAMI, {{NID_subject_alt_name, "URI:https://bank.example/masuk"}}, "any"},
  };
  for (const auto& p : palsu) {
    auto ekstensi = p.ekstensi;
    ekstensi.insert(ekstensi.begin(), {NID_basic_constraints, "critical,CA:FALSE"});
    X509* x = buat_sertifikat(kunci, ca, kunci_ca, "direktur", ekstensi, p.o);
    X509* y = buat_sertifikat(kunci, bebas, kunci_bebas, "direktur", ekstensi, p.o);
    EXPECT_FALSE(openssl_terima(dir, a->otoritas_pem, pem_dari(x), p.tujuan)) << p.untuk << " " << p.tujuan;
    EXPECT_TRUE(openssl_terima(dir, pem_bebas, pem_dari(y), p.tujuan)) << p.untuk << " " << p.tujuan;
    X509_free(x);
    X509_free(y);
  }
  EVP_PKEY_free(kunci);
  EVP_PKEY_free(kunci_bebas);
  X509_free(bebas);
  EVP_PKEY_free(kunci_ca);
  X509_free(ca);
}

TEST_F(Sertifikat, FolderTakBisaDitulisGagalDenganPesan) {
  fs::create_directories(dir);
  std::ofstream(dir / "berkas") << "x";
  auto r = siapkan_sertifikat((dir / "berkas").string(), {"127.0.0.1"});
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("Sertifikat server kantor tidak bisa dibuat: ")) << r.error();
}

}  // namespace
