// The office listener's certificate authority and the server certificate it signs for this machine.
#include "server/src/lib/sertifikat.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <boost/asio/ssl/context.hpp>

#include "server/src/lib/kantor.hpp"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

// The authority outlives any installation of the program; the server
// certificate stays within the 825 days that Apple's devices accept from
// any authority, and is made again a month before it ends.
constexpr long HARI_OTORITAS = 20 * 365;
constexpr long HARI_SERTIFIKAT = 800;
constexpr long HARI_SISA_MINIMUM = 30;

struct HapusX509 {
  void operator()(X509* x) const { X509_free(x); }
};
struct HapusKunci {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct HapusBio {
  void operator()(BIO* b) const { BIO_free(b); }
};
using X509Ptr = std::unique_ptr<X509, HapusX509>;
using KunciPtr = std::unique_ptr<EVP_PKEY, HapusKunci>;
using BioPtr = std::unique_ptr<BIO, HapusBio>;

std::string galat_openssl() {
  unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (!e) return "kesalahan OpenSSL";
  char buf[256];
  ERR_error_string_n(e, buf, sizeof buf);
  return buf;
}

std::optional<std::string> baca_berkas(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return std::nullopt;
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Written whole under a temporary name, then renamed over the old one, so
// that a stop half-way never leaves half a key; `mode` from the start.
Bantu<void> tulis_berkas(const fs::path& p, const std::string& isi, mode_t mode) {
  fs::path sementara = p;
  sementara += ".baru";
  int fd = ::open(sementara.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  ::fchmod(fd, mode);
  size_t ditulis = 0;
  while (ditulis < isi.size()) {
    ssize_t n = ::write(fd, isi.data() + ditulis, isi.size() - ditulis);
    if (n <= 0) {
      int e = errno;
      ::close(fd);
      ::unlink(sementara.c_str());
      return std::unexpected(std::string(std::strerror(e)));
    }
    ditulis += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int e = errno;
    ::unlink(sementara.c_str());
    return std::unexpected(std::string(std::strerror(e)));
  }
  if (::rename(sementara.c_str(), p.c_str()) != 0) {
    int e = errno;
    ::unlink(sementara.c_str());
    return std::unexpected(std::string(std::strerror(e)));
  }
  return {};
}

X509Ptr baca_x509(const std::string& pem) {
  BioPtr b(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!b) return nullptr;
  return X509Ptr(PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr));
}

KunciPtr baca_kunci(const std::string& pem) {
  BioPtr b(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!b) return nullptr;
  return KunciPtr(PEM_read_bio_PrivateKey(b.get(), nullptr, nullptr, nullptr));
}

std::string pem_x509(X509* x) {
  BioPtr b(BIO_new(BIO_s_mem()));
  if (!b || PEM_write_bio_X509(b.get(), x) != 1) return {};
  char* p = nullptr;
  long n = BIO_get_mem_data(b.get(), &p);
  return std::string(p, static_cast<size_t>(n));
}

std::string pem_kunci(EVP_PKEY* k) {
  BioPtr b(BIO_new(BIO_s_mem()));
  if (!b || PEM_write_bio_PrivateKey(b.get(), k, nullptr, nullptr, 0, nullptr, nullptr) != 1) return {};
  char* p = nullptr;
  long n = BIO_get_mem_data(b.get(), &p);
  return std::string(p, static_cast<size_t>(n));
}

std::string sidik_jari(X509* x) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (X509_digest(x, EVP_sha256(), md, &n) != 1) return {};
  static constexpr char HEKS[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned int i = 0; i < n; ++i) {
    if (i) s += ':';
    s += HEKS[md[i] >> 4];
    s += HEKS[md[i] & 15];
  }
  return s;
}

bool tambah_ekstensi(X509* x, X509* penerbit, int nid, const char* nilai) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, penerbit, x, nullptr, nullptr, 0);
  X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, nilai);
  if (!e) return false;
  bool ok = X509_add_ext(x, e, -1) == 1;
  X509_EXTENSION_free(e);
  return ok;
}

bool nama_ip(const std::string& n) {
  return !n.empty() && n.find_first_not_of("0123456789.") == std::string::npos;
}

// What the authority may vouch for: the office's own addresses (the private
// ranges, the shared range 100.64.0.0/10 that VPN overlays give their
// computers, the link-local one a computer takes when no router gives it an
// address, and loopback) and the machine's own host names, each exactly: a
// DNS subtree is the name and every name under it, so the names under it
// are excluded again (a leading dot: only the names under it, as every
// verifier reads it). A certificate it signed for any other site is
// refused by every device that installed it.
constexpr const char* IP_KANTOR[] = {"10.0.0.0/255.0.0.0",      "172.16.0.0/255.240.0.0",
                                     "192.168.0.0/255.255.0.0", "100.64.0.0/255.192.0.0",
                                     "169.254.0.0/255.255.0.0", "127.0.0.0/255.0.0.0"};

// The organisation every certificate of the office names first in its
// subject.
constexpr const char* ORGANISASI = "Kestrova ERP Zozidazize";

std::string batasan_nama(const std::vector<std::string>& nama) {
  std::string t = "critical";
  for (const char* ip : IP_KANTOR) t += std::string(",permitted;IP:") + ip;
  for (const auto& n : nama)
    if (!nama_ip(n)) t += ",permitted;DNS:" + n + ",excluded;DNS:." + n;
  // Nobody's e-mail address or URI: only the reserved host "invalid",
  // which no mailbox or site can have, is permitted (verifiers that match
  // an empty constraint against nothing, as OpenSSL does, still refuse
  // every real one).
  t += ",permitted;email:invalid,permitted;URI:invalid";
  return t;
}

struct HapusBatasan {
  void operator()(NAME_CONSTRAINTS* n) const { NAME_CONSTRAINTS_free(n); }
};
using BatasanPtr = std::unique_ptr<NAME_CONSTRAINTS, HapusBatasan>;

bool tambah_subpohon(STACK_OF(GENERAL_SUBTREE) * tumpuk, int jenis, void* nilai) {
  GENERAL_SUBTREE* st = GENERAL_SUBTREE_new();
  GENERAL_NAME* g = GENERAL_NAME_new();
  if (!st || !g || !nilai) {
    GENERAL_SUBTREE_free(st);
    GENERAL_NAME_free(g);
    return false;
  }
  GENERAL_NAME_set0_value(g, jenis, nilai);
  GENERAL_NAME_free(st->base);
  st->base = g;
  if (sk_GENERAL_SUBTREE_push(tumpuk, st) <= 0) {
    GENERAL_SUBTREE_free(st);
    return false;
  }
  return true;
}

// The authority's critical name constraints: the office's addresses and
// names (`batasan_nama`), and what the text notation cannot say. An empty
// excluded e-mail address is every address to the verifiers that follow
// the web's rules (Chromium's) and the empty excluded URI makes them refuse
// any certificate naming a URI; directory names: only subjects under the
// program's own organisation, which its server certificates carry first
// (an empty excluded one would refuse every subject, its own too).
BatasanPtr batasan_otoritas(const std::vector<std::string>& nama) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, nullptr, nullptr, nullptr, nullptr, 0);
  X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, NID_name_constraints, batasan_nama(nama).c_str());
  if (!e) return nullptr;
  BatasanPtr nc(static_cast<NAME_CONSTRAINTS*>(X509V3_EXT_d2i(e)));
  X509_EXTENSION_free(e);
  if (!nc) return nullptr;
  if (!nc->excludedSubtrees && !(nc->excludedSubtrees = sk_GENERAL_SUBTREE_new_null())) return nullptr;
  for (int jenis : {GEN_EMAIL, GEN_URI}) {
    ASN1_IA5STRING* kosong = ASN1_IA5STRING_new();
    if (!tambah_subpohon(nc->excludedSubtrees, jenis, kosong)) return nullptr;
  }
  X509_NAME* organisasi = X509_NAME_new();
  if (!organisasi ||
      X509_NAME_add_entry_by_txt(organisasi, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(ORGANISASI),
                                 -1, -1, 0) != 1) {
    X509_NAME_free(organisasi);
    return nullptr;
  }
  if (!tambah_subpohon(nc->permittedSubtrees, GEN_DIRNAME, organisasi)) return nullptr;
  return nc;
}

BatasanPtr batasan_dari(X509* otoritas) {
  return BatasanPtr(static_cast<NAME_CONSTRAINTS*>(X509_get_ext_d2i(otoritas, NID_name_constraints, nullptr, nullptr)));
}

// Whether a DNS constraint takes the name: one with a leading dot the names
// under it only, any other the name itself too.
bool dns_cocok(const std::string& n, const GENERAL_NAME* g) {
  std::string dasar(reinterpret_cast<const char*>(ASN1_STRING_get0_data(g->d.dNSName)),
                    static_cast<size_t>(ASN1_STRING_length(g->d.dNSName)));
  if (dasar.empty()) return true;
  if (dasar.starts_with('.')) return n.size() > dasar.size() && n.ends_with(dasar);
  return n == dasar || n.ends_with("." + dasar);
}

bool ip_cocok(const unsigned char ip[4], const GENERAL_NAME* g) {
  if (ASN1_STRING_length(g->d.iPAddress) != 8) return false;
  const unsigned char* d = ASN1_STRING_get0_data(g->d.iPAddress);
  for (int b = 0; b < 4; ++b)
    if ((ip[b] & d[4 + b]) != (d[b] & d[4 + b])) return false;
  return true;
}

// Whether the authority's name constraints take the IPv4 address or DNS
// name: one of its permitted subtrees, none of its excluded ones (an
// authority without any takes everything).
bool diizinkan(const NAME_CONSTRAINTS* nc, const std::string& n) {
  if (!nc) return true;
  unsigned char ip[4];
  const bool adalah_ip = nama_ip(n) && inet_pton(AF_INET, n.c_str(), ip) == 1;
  auto cocok = [&](const GENERAL_SUBTREE* st) {
    const GENERAL_NAME* g = st->base;
    if (adalah_ip) return g->type == GEN_IPADD && ip_cocok(ip, g);
    return g->type == GEN_DNS && dns_cocok(n, g);
  };
  for (int i = 0; i < sk_GENERAL_SUBTREE_num(nc->excludedSubtrees); ++i)
    if (cocok(sk_GENERAL_SUBTREE_value(nc->excludedSubtrees, i))) return false;
  if (!nc->permittedSubtrees) return true;
  for (int i = 0; i < sk_GENERAL_SUBTREE_num(nc->permittedSubtrees); ++i)
    if (cocok(sk_GENERAL_SUBTREE_value(nc->permittedSubtrees, i))) return true;
  return false;
}

bool ada_subpohon(const STACK_OF(GENERAL_SUBTREE) * tumpuk, int jenis) {
  for (int i = 0; i < sk_GENERAL_SUBTREE_num(tumpuk); ++i)
    if (sk_GENERAL_SUBTREE_value(tumpuk, i)->base->type == jenis) return true;
  return false;
}

// An authority this version would make: for web servers only, constrained,
// the VPN range among its addresses, its host names exactly (no names under
// them), and no one's e-mail address, URI or directory name. One of an
// earlier version vouches for more, or not for the VPN addresses.
bool otoritas_kini(X509* x) {
  if (!(X509_get_extension_flags(x) & EXFLAG_XKUSAGE) || X509_get_extended_key_usage(x) != XKU_SSL_SERVER)
    return false;
  BatasanPtr batasan = batasan_dari(x);
  const NAME_CONSTRAINTS* nc = batasan.get();
  if (!nc || sk_GENERAL_SUBTREE_num(nc->excludedSubtrees) <= 0) return false;
  if (!ada_subpohon(nc->excludedSubtrees, GEN_EMAIL) || !ada_subpohon(nc->excludedSubtrees, GEN_URI) ||
      !ada_subpohon(nc->permittedSubtrees, GEN_EMAIL) || !ada_subpohon(nc->permittedSubtrees, GEN_URI) ||
      !ada_subpohon(nc->permittedSubtrees, GEN_DIRNAME))
    return false;
  const unsigned char vpn[4] = {100, 64, 0, 1};
  for (int i = 0; i < sk_GENERAL_SUBTREE_num(nc->permittedSubtrees); ++i) {
    const GENERAL_NAME* g = sk_GENERAL_SUBTREE_value(nc->permittedSubtrees, i)->base;
    if (g->type == GEN_DNS && ASN1_STRING_length(g->d.dNSName) > 0 &&
        !std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(g->d.dNSName)),
                          static_cast<size_t>(ASN1_STRING_length(g->d.dNSName)))
             .starts_with('.')) {
      // Each permitted name has its names-under excluded.
      bool ditutup = false;
      for (int j = 0; j < sk_GENERAL_SUBTREE_num(nc->excludedSubtrees); ++j) {
        const GENERAL_NAME* e = sk_GENERAL_SUBTREE_value(nc->excludedSubtrees, j)->base;
        if (e->type == GEN_DNS && ASN1_STRING_length(e->d.dNSName) == ASN1_STRING_length(g->d.dNSName) + 1 &&
            ASN1_STRING_get0_data(e->d.dNSName)[0] == '.' &&
            std::memcmp(ASN1_STRING_get0_data(e->d.dNSName) + 1, ASN1_STRING_get0_data(g->d.dNSName),
                        static_cast<size_t>(ASN1_STRING_length(g->d.dNSName))) == 0)
          ditutup = true;
      }
      if (!ditutup) return false;
    }
  }
  for (int i = 0; i < sk_GENERAL_SUBTREE_num(nc->permittedSubtrees); ++i) {
    const GENERAL_NAME* g = sk_GENERAL_SUBTREE_value(nc->permittedSubtrees, i)->base;
    if (g->type == GEN_IPADD && ip_cocok(vpn, g)) return true;
  }
  return false;
}

// A certificate for `kunci`, signed by `kunci_penerbit` (the authority's
// own when `penerbit` is none).
X509Ptr buat_x509(EVP_PKEY* kunci, X509* penerbit, EVP_PKEY* kunci_penerbit, const std::string& cn, long hari,
                  const std::vector<std::pair<int, std::string>>& ekstensi, NAME_CONSTRAINTS* batasan = nullptr) {
  X509Ptr x(X509_new());
  if (!x || X509_set_version(x.get(), 2) != 1) return nullptr;
  unsigned char acak[16];
  if (RAND_bytes(acak, sizeof acak) != 1) return nullptr;
  acak[0] &= 0x7f;  // a positive serial number
  BIGNUM* bn = BN_bin2bn(acak, sizeof acak, nullptr);
  if (!bn) return nullptr;
  bool serial_ok = BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x.get())) != nullptr;
  BN_free(bn);
  if (!serial_ok) return nullptr;
  // An hour back, for a device whose clock runs a little behind.
  if (!X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600)) return nullptr;
  if (!X509_time_adj_ex(X509_getm_notAfter(x.get()), static_cast<int>(hari), 0, nullptr)) return nullptr;
  X509_NAME* subjek = X509_get_subject_name(x.get());
  auto tambah_nama = [&](const char* f, const std::string& v) {
    return X509_NAME_add_entry_by_txt(subjek, f, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(v.c_str()),
                                      -1, -1, 0) == 1;
  };
  if (!tambah_nama("O", ORGANISASI) || !tambah_nama("CN", cn)) return nullptr;
  X509* terbit = penerbit ? penerbit : x.get();
  if (X509_set_issuer_name(x.get(), X509_get_subject_name(terbit)) != 1) return nullptr;
  if (X509_set_pubkey(x.get(), kunci) != 1) return nullptr;
  for (auto& [nid, nilai] : ekstensi)
    if (!tambah_ekstensi(x.get(), terbit, nid, nilai.c_str())) return nullptr;
  if (batasan && X509_add1_ext_i2d(x.get(), NID_name_constraints, batasan, 1, X509V3_ADD_DEFAULT) != 1)
    return nullptr;
  if (X509_sign(x.get(), kunci_penerbit, EVP_sha256()) <= 0) return nullptr;
  return x;
}

std::vector<std::string> nama_di_sertifikat(X509* x) {
  std::vector<std::string> hasil;
  auto* san = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(x, NID_subject_alt_name, nullptr, nullptr));
  if (!san) return hasil;
  for (int i = 0; i < sk_GENERAL_NAME_num(san); ++i) {
    const GENERAL_NAME* g = sk_GENERAL_NAME_value(san, i);
    if (g->type == GEN_DNS) {
      const unsigned char* d = ASN1_STRING_get0_data(g->d.dNSName);
      hasil.emplace_back(reinterpret_cast<const char*>(d), static_cast<size_t>(ASN1_STRING_length(g->d.dNSName)));
    } else if (g->type == GEN_IPADD && ASN1_STRING_length(g->d.iPAddress) == 4) {
      const unsigned char* d = ASN1_STRING_get0_data(g->d.iPAddress);
      hasil.push_back(std::to_string(d[0]) + "." + std::to_string(d[1]) + "." + std::to_string(d[2]) + "." +
                      std::to_string(d[3]));
    }
  }
  GENERAL_NAMES_free(san);
  std::sort(hasil.begin(), hasil.end());
  return hasil;
}

// The authority, loaded or made (key first, so that a certificate on disk
// always has its key beside it). One made by an earlier version vouches for
// more than the office's web server (any name, every name under the host
// name, e-mail, client and code-signing certificates) or not for its VPN
// addresses: it is replaced, once, by one of this version; its certificate
// is kept aside (for its fingerprint) and its key is gone.
Bantu<std::pair<X509Ptr, KunciPtr>> siapkan_otoritas(const fs::path& folder, const std::vector<std::string>& nama) {
  auto sert = baca_berkas(folder / BERKAS_OTORITAS);
  auto kunci = baca_berkas(folder / BERKAS_KUNCI_OTORITAS);
  bool ganti_lama = false;
  if (sert && kunci) {
    X509Ptr x = baca_x509(*sert);
    KunciPtr k = baca_kunci(*kunci);
    if (x && k && X509_check_private_key(x.get(), k.get()) == 1) {
      if (otoritas_kini(x.get())) return std::pair{std::move(x), std::move(k)};
      ganti_lama = true;
    }
    ERR_clear_error();
  }
  KunciPtr k(EVP_EC_gen("P-256"));
  if (!k) return std::unexpected(galat_openssl());
  std::vector<std::string> host = nama_host_mesin();
  std::string cn = "Otoritas kantor Kestrova" + (host.empty() || host[0] == "localhost" ? std::string() : " " + host[0]);
  BatasanPtr batasan = batasan_otoritas(nama);
  if (!batasan) return std::unexpected(galat_openssl());
  // Its extended key usage restricts every certificate it signs to web
  // servers (OpenSSL and Chromium hold a chain to its authorities' usages).
  X509Ptr x = buat_x509(k.get(), nullptr, k.get(), cn, HARI_OTORITAS,
                        {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                         {NID_key_usage, "critical,keyCertSign,cRLSign"},
                         {NID_ext_key_usage, "serverAuth"},
                         {NID_subject_key_identifier, "hash"}},
                        batasan.get());
  if (!x) return std::unexpected(galat_openssl());
  if (ganti_lama) PASTIKAN(tulis_berkas(folder / BERKAS_OTORITAS_LAMA, *sert, 0600));
  PASTIKAN(tulis_berkas(folder / BERKAS_KUNCI_OTORITAS, pem_kunci(k.get()), 0600));
  PASTIKAN(tulis_berkas(folder / BERKAS_OTORITAS, pem_x509(x.get()), 0600));
  return std::pair{std::move(x), std::move(k)};
}

Bantu<BahanSertifikat> siapkan_di(const fs::path& folder, const std::vector<std::string>& nama) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  auto [otoritas, kunci_otoritas] = COBA(siapkan_otoritas(folder, nama));
  BahanSertifikat b;
  b.otoritas_pem = pem_x509(otoritas.get());
  b.sidik_otoritas = sidik_jari(otoritas.get());
  if (auto lama = baca_berkas(folder / BERKAS_OTORITAS_LAMA))
    if (X509Ptr x = baca_x509(*lama)) b.sidik_otoritas_lama = sidik_jari(x.get());
  ERR_clear_error();
  b.nama = nama;
  // Only what the authority vouches for: a name it does not take (a public
  // address, a host name given after it was made) would make every device
  // refuse the whole certificate.
  std::vector<std::string> dimuat;
  {
    BatasanPtr nc = batasan_dari(otoritas.get());
    for (const auto& n : nama)
      if (diizinkan(nc.get(), n)) dimuat.push_back(n);
  }
  b.dimuat = dimuat;

  auto sert = baca_berkas(folder / BERKAS_SERTIFIKAT);
  auto kunci = baca_berkas(folder / BERKAS_KUNCI_SERTIFIKAT);
  if (sert && kunci) {
    X509Ptr x = baca_x509(*sert);
    KunciPtr k = baca_kunci(*kunci);
    int sisa_hari = 0, sisa_detik = 0;
    bool cocok = x && k && X509_check_private_key(x.get(), k.get()) == 1 &&
                 X509_verify(x.get(), kunci_otoritas.get()) == 1 && nama_di_sertifikat(x.get()) == dimuat &&
                 ASN1_TIME_diff(&sisa_hari, &sisa_detik, nullptr, X509_get0_notAfter(x.get())) == 1 &&
                 sisa_hari >= HARI_SISA_MINIMUM;
    ERR_clear_error();
    if (cocok) {
      b.sertifikat_pem = *sert;
      b.kunci_pem = *kunci;
      b.sidik_sertifikat = sidik_jari(x.get());
      return b;
    }
  }

  KunciPtr k(EVP_EC_gen("P-256"));
  if (!k) return std::unexpected(galat_openssl());
  std::string san;
  for (const auto& n : dimuat) {
    if (!san.empty()) san += ',';
    san += (nama_ip(n) ? "IP:" : "DNS:") + n;
  }
  std::vector<std::pair<int, std::string>> ekstensi = {
      {NID_basic_constraints, "critical,CA:FALSE"},
      {NID_key_usage, "critical,digitalSignature"},
      {NID_ext_key_usage, "serverAuth"},
      {NID_subject_key_identifier, "hash"},
      {NID_authority_key_identifier, "keyid:always"}};
  if (!san.empty()) ekstensi.push_back({NID_subject_alt_name, san});
  std::vector<std::string> host = nama_host_mesin();
  X509Ptr x = buat_x509(k.get(), otoritas.get(), kunci_otoritas.get(), host.empty() ? "localhost" : host[0],
                        HARI_SERTIFIKAT, ekstensi);
  if (!x) return std::unexpected(galat_openssl());
  b.sertifikat_pem = pem_x509(x.get());
  b.kunci_pem = pem_kunci(k.get());
  b.sidik_sertifikat = sidik_jari(x.get());
  PASTIKAN(tulis_berkas(folder / BERKAS_KUNCI_SERTIFIKAT, b.kunci_pem, 0600));
  PASTIKAN(tulis_berkas(folder / BERKAS_SERTIFIKAT, b.sertifikat_pem, 0600));
  return b;
}

Bantu<std::shared_ptr<boost::asio::ssl::context>> buat_konteks(const BahanSertifikat& b) {
  namespace ssl = boost::asio::ssl;
  auto ctx = std::make_shared<ssl::context>(ssl::context::tls_server);
  SSL_CTX* c = ctx->native_handle();
  if (SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION) != 1 ||
      // TLS 1.2 with forward secrecy and an AEAD cipher only; TLS 1.3's own
      // suites are all of that kind.
      SSL_CTX_set_cipher_list(c, "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
                                 "ECDHE-ECDSA-CHACHA20-POLY1305") != 1)
    return std::unexpected(galat_openssl());
  SSL_CTX_set_options(c, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
  // A thousand kept-alive browsers hold no read and write buffers of
  // 16 KiB and more each while they are idle.
  SSL_CTX_set_mode(c, SSL_MODE_RELEASE_BUFFERS);
  boost::system::error_code ec;
  std::string rantai = b.sertifikat_pem + b.otoritas_pem;
  ctx->use_certificate_chain(boost::asio::buffer(rantai), ec);
  if (!ec) ctx->use_private_key(boost::asio::buffer(b.kunci_pem), ssl::context::pem, ec);
  if (ec) return std::unexpected(ec.message());
  return ctx;
}

}  // namespace

std::vector<std::string> nama_host_mesin() {
  std::vector<std::string> hasil;
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) == 0) {
    std::string h = buf;
    for (auto& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!h.empty() && h.back() == '.') h.pop_back();
    // Only a name a network can carry goes into a certificate.
    bool sah = !h.empty() && h.size() <= 200 && h != "localhost" &&
               h.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") == std::string::npos &&
               !nama_ip(h);
    if (sah) {
      hasil.push_back(h);
      if (!h.ends_with(".local")) hasil.push_back(h + ".local");
    }
  }
  hasil.push_back("localhost");
  return hasil;
}

std::vector<std::string> nama_mesin() {
  std::vector<std::string> n = cari_ip_lan(true);
  n.push_back("127.0.0.1");
  for (auto& h : nama_host_mesin()) n.push_back(h);
  std::sort(n.begin(), n.end());
  n.erase(std::unique(n.begin(), n.end()), n.end());
  return n;
}

Bantu<BahanSertifikat> siapkan_sertifikat(const std::string& folder, const std::vector<std::string>& nama) {
  std::vector<std::string> urut = nama;
  std::sort(urut.begin(), urut.end());
  urut.erase(std::unique(urut.begin(), urut.end()), urut.end());
  auto b = siapkan_di(folder, urut);
  if (!b) return std::unexpected("Sertifikat server kantor tidak bisa dibuat: " + b.error());
  return b;
}

std::optional<std::string> sidik_jari_pem(const std::string& pem) {
  X509Ptr x = baca_x509(pem);
  ERR_clear_error();
  if (!x) return std::nullopt;
  std::string s = sidik_jari(x.get());
  if (s.empty()) return std::nullopt;
  return s;
}

bool pem_otoritas(const std::string& pem) {
  X509Ptr x = baca_x509(pem);
  if (!x) {
    ERR_clear_error();
    return false;
  }
  KunciPtr k(X509_get_pubkey(x.get()));
  bool ok = X509_check_ca(x.get()) == 1 && k && X509_verify(x.get(), k.get()) == 1;
  ERR_clear_error();
  return ok;
}

Bantu<std::shared_ptr<SertifikatKantor>> SertifikatKantor::buka(std::string folder, std::chrono::seconds jeda) {
  std::shared_ptr<SertifikatKantor> s(new SertifikatKantor());
  s->folder_ = std::move(folder);
  s->jeda_ = jeda;
  PASTIKAN(s->segarkan(true));
  return s;
}

Bantu<void> SertifikatKantor::segarkan(bool paksa) {
  auto sekarang = std::chrono::steady_clock::now();
  if (!paksa && sekarang - dilihat_ < jeda_) return {};
  dilihat_ = sekarang;
  std::vector<std::string> nama = nama_mesin();
  if (!paksa && nama == bahan_.nama) return {};
  auto b = COBA(siapkan_sertifikat(folder_, nama));
  auto ctx = buat_konteks(b);
  if (!ctx) return std::unexpected("Sertifikat server kantor tidak bisa dipakai: " + ctx.error());
  bahan_ = std::move(b);
  konteks_ = std::move(*ctx);
  return {};
}

std::shared_ptr<boost::asio::ssl::context> SertifikatKantor::konteks() {
  std::lock_guard g(kunci_);
  // A failure to remake keeps the certificate in use: the names it lacks
  // only cost a warning in the browser.
  (void)segarkan(false);
  return konteks_;
}

BahanSertifikat SertifikatKantor::bahan() {
  std::lock_guard g(kunci_);
  (void)segarkan(false);
  return bahan_;
}

}  // namespace kestrova
