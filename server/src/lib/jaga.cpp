// The checks every request passes before anything runs for it: its Host, its Origin, an operation's JSON body.
#include "server/src/lib/jaga.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

#include "server/src/lib/balasan.hpp"
#include "server/src/lib/sertifikat.hpp"

namespace kestrova {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 can be in a plain char.
std::string kecil(std::string_view s) {
  std::string t(s);
  for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

Respons galat(int status, std::string_view pesan) {
  Jawaban j = jawab_galat_tetap(status, pesan);
  Respons r;
  r.status = j.status;
  r.tipe = j.tipe;
  r.isi = std::move(j.isi);
  return r;
}

// The one value of a header sent once; none when it is missing or repeated.
std::optional<std::string> satu_header(const Permintaan& req, const char* nama) {
  // A repeated header counts as missing, so no check has to choose between two conflicting values.
  if (req.header.count(nama) != 1) return std::nullopt;
  return req.header.find(nama)->second;
}

struct Otoritas {
  std::string host;  // lower-case; an IPv6 literal without its brackets
  // Empty when no port was written; each caller decides what that means: tolak_host refuses it for
  // the desktop, tolak_asal fills in the scheme's default.
  std::optional<uint16_t> port;
};

// "host", "host:port", "[v6]" or "[v6]:port"; none when malformed.
std::optional<Otoritas> urai_otoritas(std::string_view s) {
  Otoritas o;
  std::string_view sisa;
  if (s.starts_with('[')) {
    auto tutup = s.find(']');
    if (tutup == std::string_view::npos) return std::nullopt;
    o.host = kecil(s.substr(1, tutup - 1));
    in6_addr a6;
    if (inet_pton(AF_INET6, o.host.c_str(), &a6) != 1) return std::nullopt;
    sisa = s.substr(tutup + 1);
  } else {
    auto titik2 = s.find(':');
    // Without a colon, titik2 is npos and substr takes the whole text. An IPv6 address without
    // brackets is cut at its first colon and then fails the port check.
    o.host = kecil(s.substr(0, titik2));
    sisa = titik2 == std::string_view::npos ? std::string_view{} : s.substr(titik2);
  }
  if (!sisa.empty()) {
    // A colon and one to five digits, so p stays at or below 99999 and cannot overflow before the
    // range check. This also refuses "host:" and text straight after a closing bracket.
    if (sisa[0] != ':' || sisa.size() < 2 || sisa.size() > 6) return std::nullopt;
    unsigned long p = 0;
    for (char c : sisa.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      p = p * 10 + static_cast<unsigned long>(c - '0');
    }
    if (p == 0 || p > 65535) return std::nullopt;
    o.port = static_cast<uint16_t>(p);
  }
  while (!o.host.empty() && o.host.back() == '.') o.host.pop_back();
  // A host made only of dots is empty by now.
  if (o.host.empty()) return std::nullopt;
  return o;
}

bool ip_literal(const std::string& host) {
  in_addr a4;
  in6_addr a6;
  return inet_pton(AF_INET, host.c_str(), &a4) == 1 || inet_pton(AF_INET6, host.c_str(), &a6) == 1;
}

std::optional<Otoritas> host_permintaan(const Permintaan& req) {
  auto h = satu_header(req, "Host");
  if (!h) return std::nullopt;
  return urai_otoritas(*h);
}

}  // namespace

std::optional<Respons> tolak_host(const Permintaan& req, bool desktop) {
  auto o = host_permintaan(req);
  bool boleh = false;
  if (o && desktop) {
    // The port must be written out: "localhost" alone is refused here, even when the listener's
    // port is the scheme's default.
    boleh = (o->host == "127.0.0.1" || o->host == "localhost" || o->host == "::1") && o->port &&
            *o->port == req.port_lokal;
  } else if (o) {
    auto milik = nama_host_mesin();
    boleh = ip_literal(o->host) || std::find(milik.begin(), milik.end(), o->host) != milik.end();
  }
  if (boleh) return std::nullopt;
  return galat(421, PESAN_HOST_ASING);
}

std::optional<Respons> tolak_asal(const Permintaan& req) {
  // Only a truly absent Origin passes. A repeated one gets beyond this line, leaves asal empty and
  // ends in the 403.
  if (req.header.find("Origin") == req.header.end()) return std::nullopt;
  auto asal = satu_header(req, "Origin");
  std::string skema = req.tls ? "https://" : "http://";
  uint16_t bawaan = req.tls ? 443 : 80;
  bool sama = false;
  if (asal && kecil(*asal).starts_with(skema)) {
    auto o = urai_otoritas(std::string_view(*asal).substr(skema.size()));
    auto h = host_permintaan(req);
    sama = o && h && o->host == h->host && o->port.value_or(bawaan) == h->port.value_or(bawaan);
  }
  if (sama) return std::nullopt;
  return galat(403, PESAN_ASAL_ASING);
}

std::optional<Respons> tolak_bukan_json(const Permintaan& req) {
  auto t = satu_header(req, "Content-Type");
  if (t) {
    // Parameters are cut off and case is ignored: "Application/JSON; charset=utf-8" passes.
    std::string jenis = kecil(t->substr(0, t->find(';')));
    auto awal = jenis.find_first_not_of(" \t");
    auto akhir = jenis.find_last_not_of(" \t");
    if (awal != std::string::npos && jenis.substr(awal, akhir - awal + 1) == "application/json") return std::nullopt;
  }
  return galat(415, PESAN_BUKAN_JSON);
}

Respons alihkan_ke_https(Permintaan& req) {
  // Must come first: passing it proves there is exactly one well-formed Host, which the
  // dereference below relies on.
  if (auto r = tolak_host(req, false)) return std::move(*r);
  Respons r;
  r.status = 308;  // the method and body kept, for a POST too
  // A target without a leading slash would run on from the host name in the location, so it
  // becomes "/".
  std::string jalur = req.target.starts_with('/') ? req.target : "/";
  r.header.emplace("location", "https://" + *satu_header(req, "Host") + jalur);
  r.tipe = "text/plain; charset=utf-8";
  r.isi = "Server kantor hanya melayani HTTPS.";
  r.boleh_kompres = false;
  return r;
}

}  // namespace kestrova
