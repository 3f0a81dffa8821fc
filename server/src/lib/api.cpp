#include "server/src/lib/api.hpp"

#include <arpa/inet.h>

#include <charconv>
#include <cmath>
#include <type_traits>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/profil.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/lib/arahkan/arahkan.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/lib/unggahan.hpp"
#include "server/src/lib/kantor.hpp"

namespace kestrova {

// ---- login throttle ----------------------------------------------------------

std::optional<int64_t> TabelGagalMasuk::sisa_kunci(const std::string& alamat, Jam::time_point sekarang) {
  std::lock_guard g(kunci_);
  auto it = tabel_.find(alamat);
  if (it == tabel_.end() || !it->second.kunci) return std::nullopt;
  auto lewat = sekarang - *it->second.kunci;
  if (lewat >= LAMA_KUNCI) return std::nullopt;
  auto sisa = std::chrono::duration_cast<std::chrono::seconds>(LAMA_KUNCI - lewat).count();
  return sisa;
}

void TabelGagalMasuk::catat(const std::string& alamat, bool berhasil, Jam::time_point sekarang) {
  std::lock_guard g(kunci_);
  if (berhasil) {
    tabel_.erase(alamat);
    return;
  }
  auto [it, baru] = tabel_.try_emplace(alamat, Entri{sekarang, std::nullopt, 0});
  Entri& e = it->second;
  if (sekarang - e.mulai > JENDELA || (e.kunci && sekarang - *e.kunci >= LAMA_KUNCI)) {
    e = Entri{sekarang, std::nullopt, 0};
  }
  if (e.jumlah < UINT32_MAX) ++e.jumlah;
  if (e.jumlah >= BATAS_GAGAL) e.kunci = sekarang;
}

std::optional<TabelGagalMasuk::Entri> TabelGagalMasuk::entri(const std::string& alamat) {
  std::lock_guard g(kunci_);
  auto it = tabel_.find(alamat);
  if (it == tabel_.end()) return std::nullopt;
  return it->second;
}

// ---- headers and addresses -------------------------------------------------------

std::optional<std::string> header_sah(const httplib::Headers& h, const char* nama) {
  auto it = h.find(nama);
  if (it == h.end()) return std::nullopt;
  for (unsigned char c : it->second)
    if (!(c == '\t' || (c >= 32 && c <= 126))) return std::nullopt;
  return it->second;
}

std::optional<std::string> ip_diteruskan(const std::optional<std::string>& nilai) {
  if (!nilai) return std::nullopt;
  auto koma = nilai->find(',');
  return koma == std::string::npos ? *nilai : nilai->substr(0, koma);
}

std::optional<std::string> baca_ip(std::string_view teks) {
  std::string s(teks);
  char buf[INET6_ADDRSTRLEN];
  in_addr a4;
  if (inet_pton(AF_INET, s.c_str(), &a4) == 1) {
    inet_ntop(AF_INET, &a4, buf, sizeof buf);
    return std::string(buf);
  }
  in6_addr a6;
  if (inet_pton(AF_INET6, s.c_str(), &a6) == 1) {
    inet_ntop(AF_INET6, &a6, buf, sizeof buf);
    return std::string(buf);
  }
  return std::nullopt;
}

bool ip_loopback(std::string_view ip) {
  auto sah = baca_ip(ip);
  if (!sah) return false;
  if (sah->find(':') == std::string::npos) return sah->starts_with("127.");
  return *sah == "::1";
}

std::string alamat_klien(bool desktop, const std::string& ip_peer, const httplib::Headers& h) {
  std::string peer = baca_ip(ip_peer).value_or(ip_peer);
  if (desktop || !ip_loopback(peer)) return peer;
  // A proxy on this computer relays the request: its header names the
  // client. A present cf-connecting-ip wins even when it is unusable.
  std::optional<std::string> nilai;
  if (h.find("cf-connecting-ip") != h.end())
    nilai = header_sah(h, "cf-connecting-ip");
  else if (h.find("x-forwarded-for") != h.end())
    nilai = header_sah(h, "x-forwarded-for");
  else
    return peer;
  auto bagian = ip_diteruskan(nilai);
  if (!bagian) return peer;
  return baca_ip(pangkas(*bagian)).value_or(peer);
}

// ---- the envelope ------------------------------------------------------------------

Jawaban amplop(HasilJawaban hasil, const std::optional<int64_t>& revisi) {
  if (hasil) {
    // Written straight from the result: wrapping it in an envelope object
    // first would copy the whole tree (megabytes for a large estimate).
    // Keys in sorted order, as the envelope object would write them.
    constexpr std::string_view AWAL = "{\"hasil\":";
    const std::string ekor = (revisi ? ",\"revisi\":" + std::to_string(*revisi) : std::string()) + '}';
    Jawaban j;
    std::visit(
        [&](auto& nilai) {
          if constexpr (std::is_same_v<std::decay_t<decltype(nilai)>, TeksJson>) {
            // A text written with room to spare (as a growing one is) takes
            // the envelope where it lies, instead of being copied whole.
            std::string& t = nilai.isi;
            if (t.capacity() >= t.size() + AWAL.size() + ekor.size()) {
              t.insert(0, AWAL);
              j.isi = std::move(t);
            } else {
              j.isi.reserve(AWAL.size() + t.size() + ekor.size());
              j.isi = AWAL;
              j.isi += t;
            }
            j.jatah = std::move(nilai.jatah);
          } else {
            j.isi = AWAL;
            tulis_json(j.isi, nilai);
          }
        },
        *hasil);
    j.isi += ekor;
    return j;
  }
  const std::string& t = hasil.error();
  if (t.starts_with("SESI: ")) return jawab_json(401, json{{"galat", t.substr(6)}, {"masuk", true}});
  if (t.starts_with("BENTROK: ")) return jawab_json(409, json{{"galat", t.substr(9)}, {"bentrok", true}});
  return jawab_galat(422, t);
}

std::optional<Jawaban> cek_pengelola(KeadaanServer& k, std::string_view token,
                                     std::string_view pesan_tanpa_hak) {
  std::lock_guard g(k.db_kunci);
  auto profil = periksa_sesi(k.db, token);
  if (!profil) {
    std::string t = profil.error();
    if (t.starts_with("SESI: ")) t = t.substr(6);
    return jawab_json(401, json{{"galat", t}, {"masuk", true}});
  }
  if (!periksa_hak(*profil, "pengguna", 'I')) return jawab_galat_tetap(422, pesan_tanpa_hak);
  return std::nullopt;
}

// ---- the handler -------------------------------------------------------------------

static bool operasi_masuk(std::string_view nama) {
  return nama == "sesi.masuk" || nama == "sesi.pulihkan";
}

static std::string pesan_kunci(int64_t sisa_detik) {
  int64_t menit = (sisa_detik + 59) / 60;
  return "Terlalu banyak percobaan masuk yang salah dari komputer ini. Coba lagi dalam " +
         std::to_string(menit) + " menit.";
}

Jawaban jawab_api(const KeadaanRouter& r, const std::string& ip_peer, std::string_view nama,
                  const httplib::Headers& header, std::string& isi) {
  KeadaanServer& k = *r.keadaan;

  // 1. The window's token, on the loopback listener only.
  if (r.desktop && k.token_desktop) {
    auto t = header_sah(header, "x-token");
    if (!t || *t != *k.token_desktop) return jawab_galat_tetap(401, PESAN_TOKEN_SALAH);
  }

  // 2. Arguments. A window that is a client of an office server hands the
  // body on as it came, byte for byte: parsing takes the body over, so the
  // bytes are kept first.
  const std::string alamat_kantor = r.desktop ? k.baca_klien() : std::string();
  std::string badan_asli;
  if (!alamat_kantor.empty()) badan_asli = isi;
  json args = json::object();
  if (!isi.empty()) {
    auto urai = urai_badan(isi);
    if (!urai) return jawab_galat_tetap(400, PESAN_DATA_SALAH);
    args = std::move(*urai);
  }

  // 3. Session token.
  std::optional<std::string> token = header_sah(header, "x-sesi");

  // 4. Client address.
  std::string klien = alamat_klien(r.desktop, ip_peer, header);
  bool lokal = r.desktop && ip_loopback(klien);

  // 5. Throttle check.
  bool masuk = operasi_masuk(nama);
  if (masuk) {
    if (auto sisa = k.gagal_masuk.sisa_kunci(klien, TabelGagalMasuk::Jam::now()))
      return jawab_galat(429, pesan_kunci(*sisa));
  }

  // 6. The office-server operations.
  if (auto j = operasi_server(r, lokal, nama, args, token.value_or(""))) return std::move(*j);

  // 7. Window-only operations.
  if (nama.starts_with("desktop.")) {
    if (!lokal) return jawab_galat_tetap(403, "Hanya dari aplikasi di komputer ini.");
    std::string_view sisa = nama.substr(8);
    if (sisa.starts_with("cadangan")) {
      if (auto j = cek_pengelola(
              k, token.value_or(""),
              "Cadangan & pemulihan hanya oleh pemilik/direktur (hak ubah Pengguna dan pengaturan)."))
        return std::move(*j);
    }
    if (!k.operasi_desktop) return jawab_galat_tetap(404, "Operasi tidak dikenal.");
    return k.operasi_desktop(sisa, args, k);
  }

  // 8. Forwarding to the office server this window is a client of.
  if (!alamat_kantor.empty()) return teruskan_operasi(alamat_kantor, nama, token.value_or(""), badan_asli);

  // An upload to parse is read now, outside the turn, so that reading a
  // large file never holds up another user's call.
  Titipan unggahan = baca_unggahan_dulu(nama, args, token && !token->empty());

  // 9. The gate, in this request's turn on the connection, the arguments
  // handed over (an upload in them is not copied). A large reply the
  // budget has no room for yet is not answered: the caller asks again.
  std::optional<int64_t> revisi;
  HasilJawaban hasil;
  k.giliran_db.jalankan(
      [&] { hasil = jalankan_operasi_jawaban(k.db, token.value_or(""), nama, std::move(args), revisi); });
  if (!hasil && hasil.error().starts_with("TUNGGU: ")) {
    const std::string& t = hasil.error();
    Jawaban tunda;
    if (std::from_chars(t.data() + 8, t.data() + t.size(), tunda.tunggu_jatah).ec == std::errc{} &&
        tunda.tunggu_jatah > 0)
      return tunda;
  }

  // 10. Throttle update.
  if (masuk) k.gagal_masuk.catat(klien, hasil.has_value(), TabelGagalMasuk::Jam::now());

  // 11. Reply.
  return amplop(std::move(hasil), revisi);
}

}  // namespace kestrova
