// For the server's tests: certificates made by hand with OpenSSL, as
// another program (or an earlier version of this one) would have made them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace kestrova::uji {

inline X509* baca_x509(const std::string& pem) {
  BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  return x;
}

inline EVP_PKEY* baca_kunci(const std::string& pem) {
  BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* k = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  return k;
}

inline std::string pem_dari(X509* x) {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, x);
  char* p = nullptr;
  long n = BIO_get_mem_data(b, &p);
  std::string t(p, static_cast<size_t>(n));
  BIO_free(b);
  return t;
}

// A certificate for `kunci` signed by `kunci_penerbit` (self-signed when
// `penerbit` is none), with the extensions given in OpenSSL's notation;
// its subject the organisation `o` (when given), then `cn`.
inline X509* buat_sertifikat(EVP_PKEY* kunci, X509* penerbit, EVP_PKEY* kunci_penerbit, const char* cn,
                      const std::vector<std::pair<int, std::string>>& ekstensi, const char* o = nullptr) {
  X509* x = X509_new();
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 7);
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 30);
  if (o)
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(o), -1, -1, 0);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  X509* terbit = penerbit ? penerbit : x;
  X509_set_issuer_name(x, X509_get_subject_name(terbit));
  X509_set_pubkey(x, kunci);
  for (auto& [nid, nilai] : ekstensi) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, terbit, x, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, nilai.c_str());
    if (e) X509_add_ext(x, e, -1);
    X509_EXTENSION_free(e);
  }
  X509_sign(x, kunci_penerbit, EVP_sha256());
  return x;
}

inline std::string pem_kunci(EVP_PKEY* k) {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
  char* p = nullptr;
  long n = BIO_get_mem_data(b, &p);
  std::string t(p, static_cast<size_t>(n));
  BIO_free(b);
  return t;
}

// A certificate authority as an earlier version made it: no name
// constraints, so it vouches for any name. Its certificate and key as PEM.
inline std::pair<std::string, std::string> otoritas_tanpa_batasan() {
  EVP_PKEY* k = EVP_EC_gen("P-256");
  X509* x = buat_sertifikat(k, nullptr, k, "Otoritas kantor Kestrova",
                            {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                             {NID_key_usage, "critical,keyCertSign,cRLSign"}});
  std::pair<std::string, std::string> hasil{pem_dari(x), pem_kunci(k)};
  X509_free(x);
  EVP_PKEY_free(k);
  return hasil;
}

}  // namespace kestrova::uji
