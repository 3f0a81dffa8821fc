// The office listener's certificates: the program's own certificate
// authority (made once, kept in the data folder) and a server certificate
// it signs for this machine's current LAN addresses and host names, made
// again when those change. Nothing here needs the network.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "inti/src/lib/db.hpp"

namespace boost::asio::ssl {
class context;
}

namespace kestrova {

// File names inside the data folder.
inline constexpr const char* BERKAS_OTORITAS = "otoritas-kantor.pem";
inline constexpr const char* BERKAS_KUNCI_OTORITAS = "otoritas-kantor.key";
inline constexpr const char* BERKAS_SERTIFIKAT = "sertifikat-kantor.pem";
inline constexpr const char* BERKAS_KUNCI_SERTIFIKAT = "sertifikat-kantor.key";
// The authority an earlier version made, kept for its fingerprint once it
// has been replaced.
inline constexpr const char* BERKAS_OTORITAS_LAMA = "otoritas-kantor-lama.pem";

struct BahanSertifikat {
  std::string otoritas_pem;
  std::string sertifikat_pem;
  std::string kunci_pem;  // the server certificate's key
  std::string sidik_otoritas;  // SHA-256 of the authority's certificate, "AB:CD:…"
  std::string sidik_sertifikat;
  // The fingerprint of the authority this one replaced; empty when none.
  std::string sidik_otoritas_lama;
  // The names asked for, sorted; the server certificate carries those the
  // authority vouches for: `dimuat`, in the same order.
  std::vector<std::string> nama;
  std::vector<std::string> dimuat;
};

// This machine's names as the server certificate carries them: the IPv4
// addresses of all its interfaces (loopback ones too), 127.0.0.1, its host name (and that name under ".local"), and
// localhost. Sorted, no repeats.
std::vector<std::string> nama_mesin();

// The machine's own host names, lower-case: the host name, the same under
// ".local", and localhost.
std::vector<std::string> nama_host_mesin();

// Loads the authority from `folder`, or makes it when there is none (or
// when it is one of an earlier version, which vouches for more names or
// not for the VPN range, or for more than web servers): it serves web
// servers only (extended key usage serverAuth) and is constrained to the
// private IPv4 ranges, 100.64.0.0/10, link-local, loopback and exactly the
// DNS names among `nama` (not the names under them), to no one's e-mail
// address or URI, and to subjects under the program's own organisation. Loads the server certificate when it is
// the authority's, names exactly those of `nama` the authority permits and
// has a month left, else makes a new one. Every file is mode 0600.
// "Sertifikat server kantor tidak bisa dibuat: {}" on failure.
Bantu<BahanSertifikat> siapkan_sertifikat(const std::string& folder, const std::vector<std::string>& nama);

// SHA-256 of the DER of the first certificate in the PEM text, as
// upper-case hex pairs joined by ":"; none when it does not parse.
std::optional<std::string> sidik_jari_pem(const std::string& pem);
// True when the PEM text holds one certificate that is a certificate
// authority (basic constraints CA:TRUE) signed by its own key.
bool pem_otoritas(const std::string& pem);

// The office listener's TLS: TLS 1.2 and 1.3 only, the server certificate
// and the authority's as its chain. The context is made again when the
// machine's names have changed, looked at no more often than every
// `jeda`.
class SertifikatKantor {
 public:
  static Bantu<std::shared_ptr<SertifikatKantor>> buka(std::string folder,
                                                      std::chrono::seconds jeda = std::chrono::seconds(30));
  // For a new connection.
  std::shared_ptr<boost::asio::ssl::context> konteks();
  // The current certificates, after looking at the names again.
  BahanSertifikat bahan();

 private:
  SertifikatKantor() = default;
  Bantu<void> segarkan(bool paksa);
  std::mutex kunci_;
  std::string folder_;
  std::chrono::seconds jeda_{30};
  std::chrono::steady_clock::time_point dilihat_{};
  BahanSertifikat bahan_;
  std::shared_ptr<boost::asio::ssl::context> konteks_;
};

}  // namespace kestrova
