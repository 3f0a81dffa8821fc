// The one handler behind POST /api/{nama}, from the desktop token and login throttle to the reply envelope.
#include "server/src/lib/api.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <semaphore>
#include <thread>
#include <type_traits>

#include "inti/src/akses/bentrok.hpp"
#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/jejak.hpp"
#include "inti/src/akses/lingkup.hpp"
#include "inti/src/akses/perangkat.hpp"
#include "inti/src/akses/profil.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/jatah_balasan.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/lib/unggahan.hpp"
#include "server/src/lib/kantor.hpp"

namespace kestrova {

// ---- login throttle ----------------------------------------------------------

namespace {

// At most this many addresses and logins are kept per entry for the record:
// as many as one window's attempts can bring.
constexpr size_t SUMBER_PALING_BANYAK = TabelGagalMasuk::PER_AKUN.batas_gagal;

void tambah_sumber(std::vector<std::string>& v, const std::string& s) {
  if (s.empty() || v.size() >= SUMBER_PALING_BANYAK || std::find(v.begin(), v.end(), s) != v.end()) return;
  v.push_back(s);
}

// A success: its own count goes, and the failures before it; attempts still
// running stay counted.
void beri_kembali(std::map<std::string, TabelGagalMasuk::Entri, std::less<>>& t, const std::string& kunci,
                  const TabelGagalMasuk::Aturan& a) {
  auto it = t.find(kunci);
  if (it == t.end()) return;
  auto& e = it->second;
  e.jumlah = e.berjalan;
  if (e.jumlah < a.batas_gagal) e.kunci.reset();
  if (e.jumlah == 0) t.erase(it);
}

}  // namespace

const TabelGagalMasuk::Aturan& TabelGagalMasuk::aturan_entri(std::string_view kunci) {
  return kunci_perangkat(kunci) ? PER_PERANGKAT : PER_AKUN;
}

TabelGagalMasuk::Jenis TabelGagalMasuk::jenis_entri(std::string_view kunci) {
  if (kunci == KUNCI_PEMULIHAN) return Jenis::pemulihan_lain;
  return kunci_pemulihan(kunci) ? Jenis::pemulihan : kunci_perangkat(kunci) ? Jenis::perangkat : Jenis::akun;
}

// A lock counts once every attempt that brought it has ended: until then a
// success among them may still give it back.
std::optional<int64_t> TabelGagalMasuk::sisa(const Tabel& t, const std::string& kunci, const Aturan& a,
                                              Jam::time_point sekarang) {
  auto it = t.find(kunci);
  if (it == t.end() || !it->second.kunci || it->second.berjalan > 0) return std::nullopt;
  auto lewat = sekarang - *it->second.kunci;
  if (lewat >= a.lama_kunci) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::seconds>(a.lama_kunci - lewat).count();
}

bool TabelGagalMasuk::menunggu(const Tabel& t, const std::string& kunci) {
  auto it = t.find(kunci);
  return it != t.end() && it->second.kunci && it->second.berjalan > 0;
}

void TabelGagalMasuk::hitung(Tabel& t, const std::string& kunci, const Aturan& a, const Percobaan& p,
                             Jam::time_point sekarang) {
  auto [it, baru] = t.try_emplace(kunci, Entri{sekarang, std::nullopt, 0, 0, {}, {}});
  Entri& e = it->second;
  if (sekarang - e.mulai > a.jendela || (e.kunci && sekarang - *e.kunci >= a.lama_kunci)) {
    // A new window; the attempts still running stay counted in it.
    e = Entri{sekarang, std::nullopt, e.berjalan, e.berjalan, {}, {}};
  }
  if (e.jumlah < UINT32_MAX) ++e.jumlah;
  if (e.berjalan < UINT32_MAX) ++e.berjalan;
  tambah_sumber(e.alamat, p.alamat);
  tambah_sumber(e.login, p.login);
  if (e.jumlah >= a.batas_gagal && !e.kunci) e.kunci = sekarang;
}

// Account names are whatever a caller types: whenever a table reaches a
// power of two of at least 1024 entries, those whose window and lock have
// both run out go, so that it stays about as large as the attempts still in
// force.
void TabelGagalMasuk::sapu(Tabel& t, const Aturan& a, Jam::time_point sekarang) {
  static constexpr size_t PALING_SEDIKIT = 1024;
  if (t.size() < PALING_SEDIKIT || (t.size() & (t.size() - 1)) != 0) return;
  std::erase_if(t, [&](const auto& p) {
    const Entri& e = p.second;
    return e.berjalan == 0 && sekarang - e.mulai > a.jendela && (!e.kunci || sekarang - *e.kunci >= a.lama_kunci);
  });
}

// When both are locked, the refusal names the lock that ends last: the
// wait it gives is then the true one.
std::optional<TabelGagalMasuk::Tolak> TabelGagalMasuk::terkunci(const std::string& alamat,
                                                                const std::optional<std::string>& akun,
                                                                Jam::time_point sekarang) const {
  std::optional<Tolak> t;
  if (auto s = sisa(alamat_, alamat, PER_ALAMAT, sekarang)) t = Tolak{Jenis::alamat, *s};
  if (akun)
    if (auto s = sisa(akun_, *akun, aturan_entri(*akun), sekarang); s && (!t || *s > t->sisa_detik))
      t = Tolak{jenis_entri(*akun), *s};
  return t;
}

std::optional<TabelGagalMasuk::Tolak> TabelGagalMasuk::sisa_kunci(const std::string& alamat,
                                                                  const std::optional<std::string>& akun,
                                                                  Jam::time_point sekarang) {
  std::lock_guard g(kunci_);
  return terkunci(alamat, akun, sekarang);
}

std::optional<TabelGagalMasuk::Tolak> TabelGagalMasuk::mulai(Percobaan& p, Jam::time_point sekarang) {
  std::unique_lock g(kunci_);
  const std::string alamat = p.kunci_alamat();
  auto tunggu = [&](auto bebas) {
    if (bebas()) return;
    ++menunggu_;
    berubah_.wait(g, bebas);
    --menunggu_;
  };
  // Whether a known device's lock is in force says which entry the attempt
  // counts against: a lock its attempts still running may bring is waited
  // for first.
  std::optional<int64_t> sisa_perangkat;
  if (p.perangkat) {
    tunggu([&] { return !menunggu(alamat_, alamat) && !menunggu(akun_, *p.perangkat); });
    if (auto s = sisa(akun_, *p.perangkat, PER_PERANGKAT, sekarang)) {
      sisa_perangkat = s;
      p.perangkat.reset();
    } else {
      p.akun = p.perangkat;
      p.bebaskan.reset();
    }
  }
  tunggu([&] { return !menunggu(alamat_, alamat) && !(p.akun && menunggu(akun_, *p.akun)); });
  if (auto t = terkunci(alamat, p.akun, sekarang)) {
    // A known device past its own tries and held by the account's lock
    // too: it is let through again once either lock ends (and the
    // address's has).
    if (sisa_perangkat && t->jenis == Jenis::akun) {
      int64_t tunggu_detik = std::min(*sisa_perangkat, t->sisa_detik);
      if (auto a = sisa(alamat_, alamat, PER_ALAMAT, sekarang)) tunggu_detik = std::max(tunggu_detik, *a);
      return Tolak{Jenis::perangkat, tunggu_detik};
    }
    return t;
  }
  hitung(alamat_, alamat, PER_ALAMAT, p, sekarang);
  sapu(alamat_, PER_ALAMAT, sekarang);
  if (p.akun) {
    hitung(akun_, *p.akun, aturan_entri(*p.akun), p, sekarang);
    // One rule for the whole table: a device's is an account's.
    static_assert(PER_PERANGKAT.jendela == PER_AKUN.jendela && PER_PERANGKAT.lama_kunci == PER_AKUN.lama_kunci);
    sapu(akun_, PER_AKUN, sekarang);
  }
  return std::nullopt;
}

std::vector<TabelGagalMasuk::Penguncian> TabelGagalMasuk::selesai(const Percobaan& p, bool berhasil) {
  std::vector<Penguncian> baru;
  {
    std::lock_guard g(kunci_);
    auto akhiri = [&](Tabel& t, const std::string& kunci, const Aturan& a, Jenis jenis) {
      auto it = t.find(kunci);
      if (it == t.end()) return;
      Entri& e = it->second;
      if (e.berjalan > 0) --e.berjalan;
      if (berhasil) return beri_kembali(t, kunci, a);
      if (e.kunci && e.berjalan == 0)
        baru.push_back(Penguncian{jenis, e.alamat, e.login, static_cast<int64_t>(a.lama_kunci.count())});
    };
    akhiri(alamat_, p.kunci_alamat(), PER_ALAMAT, Jenis::alamat);
    if (p.akun) akhiri(akun_, *p.akun, aturan_entri(*p.akun), jenis_entri(*p.akun));
    if (berhasil && p.bebaskan && p.bebaskan != p.akun) beri_kembali(akun_, *p.bebaskan, PER_AKUN);
  }
  berubah_.notify_all();
  return baru;
}

size_t TabelGagalMasuk::menunggu_sekarang() {
  std::lock_guard g(kunci_);
  return menunggu_;
}

std::optional<TabelGagalMasuk::Entri> TabelGagalMasuk::entri(const std::string& alamat) {
  std::lock_guard g(kunci_);
  auto it = alamat_.find(alamat);
  if (it == alamat_.end()) return std::nullopt;
  return it->second;
}

std::optional<TabelGagalMasuk::Entri> TabelGagalMasuk::entri_akun(const std::string& akun) {
  std::lock_guard g(kunci_);
  auto it = akun_.find(akun);
  if (it == akun_.end()) return std::nullopt;
  return it->second;
}

// ---- headers and addresses -------------------------------------------------------

std::optional<std::string> header_sah(const Kepala& h, const char* nama) {
  auto it = h.find(nama);
  if (it == h.end()) return std::nullopt;
  for (unsigned char c : it->second)
    if (!(c == '\t' || (c >= 32 && c <= 126))) return std::nullopt;
  return it->second;
}

std::optional<std::string> ip_diteruskan(const std::optional<std::string>& nilai) {
  if (!nilai) return std::nullopt;
  auto koma = nilai->rfind(',');
  return koma == std::string::npos ? *nilai : nilai->substr(koma + 1);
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

std::optional<std::string> alamat_klien(bool desktop, const std::string& ip_peer, const Kepala& h,
                                        const std::string& proksi) {
  std::string peer = baca_ip(ip_peer).value_or(ip_peer);
  if (desktop || proksi.empty() || baca_ip(proksi) != peer) return peer;
  // The proxy the owner named relays the request: its header names the
  // client. A present cf-connecting-ip wins even when it is unusable.
  // Without either, the request came straight from a program on the
  // proxy's computer, not through the proxy (which always writes one).
  std::optional<std::string> nilai;
  if (h.find("cf-connecting-ip") != h.end())
    nilai = header_sah(h, "cf-connecting-ip");
  else if (h.find("x-forwarded-for") != h.end())
    nilai = header_sah(h, "x-forwarded-for");
  else
    return peer;
  auto bagian = ip_diteruskan(nilai);
  if (!bagian) return std::nullopt;
  return baca_ip(pangkas(*bagian));
}

// ---- the envelope ------------------------------------------------------------------

// A refusal as its kind is answered: a session that is gone sends the user
// to sign in, a conflict says so, a failure of the database or the program
// is the server's and not the user's; every other text is a plain refusal.
static Jawaban jawab_menurut_jenis(const Galat& g) {
  switch (g.jenis) {
    case JenisGalat::sesi: return jawab_json(401, json{{"galat", g}, {"masuk", true}});
    case JenisGalat::bentrok: return jawab_json(409, json{{"galat", g}, {"bentrok", true}});
    case JenisGalat::database:
    case JenisGalat::program: return jawab_gagal_server(g);
    default: break;
  }
  return jawab_galat(422, g);
}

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
  return jawab_menurut_jenis(hasil.error());
}

std::optional<Jawaban> cek_pengelola(KeadaanServer& k, std::string_view token,
                                     std::string_view pesan_tanpa_hak) {
  std::lock_guard g(k.db_kunci);
  auto profil = periksa_sesi(k.db, token);
  if (!profil) {
    // Only a session that is gone sends the user to sign in; a disk or
    // database failure is answered as what it is.
    return jawab_menurut_jenis(profil.error());
  }
  if (!periksa_hak(*profil, "pengguna", 'I')) return jawab_galat_tetap(422, pesan_tanpa_hak);
  return std::nullopt;
}

// ---- reads beside the writer ------------------------------------------------------

static bool jalankan_baca(KeadaanServer& k, const std::string& token, const BarisOperasi& baris, const json& args,
                          HasilJawaban& hasil) {
  if (!operasi_hanya_baca(baris) || !k.pembaca.ada()) return false;
  // The session's last use is the one write of a read, and only once a
  // minute. On the reader the call runs at once when it is not due; when it
  // is, the reader is let go, the use is written in a turn on the writer
  // (outside any reader: a restore waiting for the readers holds the
  // writer), and the call runs on a reader then, writing nothing itself.
  bool menulis = false, perlu = false;
  std::optional<int64_t> tanpa_revisi;
  auto baca = [&](Db& db) {
    hasil = jalankan_operasi_jawaban(db, token, baris, args, tanpa_revisi);
    menulis = db.ambil_tulis_ditolak();
    // The pages a large read went through stay with its reader otherwise,
    // on each of the readers in turn.
    if (operasi_baca_besar(baris)) db.lepas_cache();
  };
  if (!k.pembaca.jalankan([&](Db& db) {
        perlu = sesi_perlu_dicatat(db, token).value_or(true);
        if (!perlu) baca(db);
      }))
    return false;
  if (perlu) {
    Bantu<ProfilPengguna> sesi = galat_bantu("");
    k.giliran_db.jalankan([&] { sesi = periksa_sesi(k.db, token); });
    if (!sesi) {
      hasil = std::unexpected(sesi.error());
      return true;
    }
    if (!k.pembaca.jalankan(baca)) return false;
  }
  return !menulis;
}

// ---- the handler -------------------------------------------------------------------

// The sign-in with a password (the other sign-in is with the recovery code).
static bool masuk_dengan_sandi(const BarisOperasi& baris) { return baris.gerbang == PenanganGerbang::sesi_masuk; }

static Jawaban jawab_terkunci(const TabelGagalMasuk::Tolak& t) {
  const std::string menit = std::to_string((t.sisa_detik + 59) / 60);
  using J = TabelGagalMasuk::Jenis;
  if (t.jenis == J::akun)
    return jawab_galat(429, "Terlalu banyak percobaan masuk yang salah untuk akun ini. Coba lagi dalam " + menit +
                                " menit, atau masuk dari perangkat yang pernah dipakai masuk ke akun ini, atau lewat "
                                "jendela program di komputer server.");
  if (t.jenis == J::perangkat)
    return jawab_galat(429, "Terlalu banyak percobaan masuk yang salah dari perangkat ini untuk akun ini. Coba lagi "
                            "dalam " + menit + " menit, atau lewat jendela program di komputer server.");
  if (t.jenis == J::pemulihan)
    return jawab_galat(429, "Terlalu banyak kode pemulihan yang salah untuk akun ini. Coba lagi dalam " + menit +
                                " menit, atau pakai kode itu di jendela program di komputer server.");
  if (t.jenis == J::pemulihan_lain)
    return jawab_galat(429, "Terlalu banyak kode pemulihan dicoba untuk nama pengguna yang tidak bisa dipulihkan "
                            "dengan kode (kode pemulihan hanya untuk akun yang mengelola pengguna, mis. direktur). "
                            "Coba lagi dalam " + menit + " menit, dan periksa nama penggunanya.");
  return jawab_galat(429, "Terlalu banyak percobaan masuk yang salah dari komputer ini. Coba lagi dalam " + menit +
                              " menit.");
}

// The key of the account a login names: its digest, so that whatever a
// caller types costs the table a fixed size.
static std::string kunci_akun(const std::string& login) { return hash_token(login); }

// The login as typed, as far as a record of it needs.
static std::string login_dicatat(const json& args) {
  std::string login = normal_login(teks_opsional(args, "login").value_or(""));
  if (login.size() > 64) login.resize(64);
  return login;
}

// The entries a login attempt counts against besides its address (see
// kunci_percobaan).
struct KunciMasuk {
  std::optional<std::string> akun, perangkat;
};

// The attempt a login operation makes, counted against its address and
// the entries `kunci` names.
static TabelGagalMasuk::Percobaan percobaan_masuk(const std::string& klien, bool desktop, const json& args,
                                                  KunciMasuk kunci) {
  TabelGagalMasuk::Percobaan p;
  p.alamat = klien;
  p.jendela = desktop;
  p.login = login_dicatat(args);
  p.bebaskan = kunci_akun(normal_login(teks_opsional(args, "login").value_or("")));
  p.akun = std::move(kunci.akun);
  p.perangkat = std::move(kunci.perangkat);
  return p;
}

// The device tokens a request carries in its cookie: a browser's, or the
// one a client copy keeps for this server. At most a few, each a token's
// form; anything else in it is left out.

static std::vector<std::string> token_perangkat(const Kepala& h) {
  std::vector<std::string> hasil;
  auto [awal, akhir] = h.equal_range("cookie");
  for (auto it = awal; it != akhir; ++it) {
    std::string_view sisa = it->second;
    while (!sisa.empty()) {
      auto titik_koma = sisa.find(';');
      std::string_view bagian = pangkas(sisa.substr(0, titik_koma));
      sisa = titik_koma == std::string_view::npos ? std::string_view() : sisa.substr(titik_koma + 1);
      auto sama = bagian.find('=');
      if (sama == std::string_view::npos || pangkas(bagian.substr(0, sama)) != KUKI_PERANGKAT) continue;
      std::string_view nilai = pangkas(bagian.substr(sama + 1));
      while (!nilai.empty()) {
        auto titik = nilai.find('.');
        std::string t(nilai.substr(0, titik));
        nilai = titik == std::string_view::npos ? std::string_view() : nilai.substr(titik + 1);
        if (token_perangkat_sah(t) && std::find(hasil.begin(), hasil.end(), t) == hasil.end() &&
            hasil.size() < KUKI_PALING_BANYAK)
          hasil.push_back(std::move(t));
      }
    }
  }
  return hasil;
}

// The cookie that keeps the device's token for the account first, then
// those it had for other accounts signed in on it.
static std::string kuki_perangkat(const std::string& baru, const std::vector<std::string>& lama) {
  std::string nilai = baru;
  size_t n = 1;
  for (const auto& t : lama)
    if (t != baru && n++ < KUKI_PALING_BANYAK) nilai += "." + t;
  return std::string(KUKI_PERANGKAT) + "=" + nilai +
         "; Path=/api/; Max-Age=15552000; HttpOnly; Secure; SameSite=Strict";
}

// The entries a login attempt on the office listener counts against
// besides its address: for the password, the account's, and the device's
// when the account knows it (counted instead of the account's while the
// device is within its limit); for the recovery code, the account's when
// the code may reset it, else the one entry of every other name. From the
// window, none: whoever sits at the server computer is never locked out
// there.
static Bantu<KunciMasuk> kunci_percobaan(KeadaanServer& k, bool desktop, const BarisOperasi& baris,
                                         const json& args, const std::vector<std::string>& perangkat) {
  if (desktop) return KunciMasuk{};
  const std::string login = teks_opsional(args, "login").value_or("");
  const std::string kunci = kunci_akun(normal_login(login));
  if (masuk_dengan_sandi(baris)) {
    Bantu<std::optional<std::string>> dikenal = std::optional<std::string>{};
    if (!perangkat.empty()) k.giliran_db.jalankan([&] { dikenal = perangkat_dikenal(k.db, perangkat, login); });
    if (!dikenal) return std::unexpected(dikenal.error());
    KunciMasuk hasil{kunci, std::nullopt};
    if (*dikenal) hasil.perangkat = std::string(TabelGagalMasuk::KUNCI_PERANGKAT) + " " + hash_token(**dikenal);
    return hasil;
  }
  Bantu<bool> r = false;
  k.giliran_db.jalankan([&] { r = boleh_pulihkan(k.db, login); });
  if (!r) return std::unexpected(r.error());
  std::string pemulihan(TabelGagalMasuk::KUNCI_PEMULIHAN);
  return KunciMasuk{*r ? pemulihan + " " + kunci : pemulihan, std::nullopt};
}

static std::string daftar_teks(const std::vector<std::string>& v) {
  std::string t;
  for (const auto& s : v) t += (t.empty() ? "" : ", ") + json(s).dump(-1, ' ', true, json::error_handler_t::replace);
  return t;
}

// A lock-out leaves its trace: on standard error, and in the audit trail,
// where the users page shows it to the owner.
static void catat_penguncian(KeadaanServer& k, const TabelGagalMasuk::Penguncian& p) {
  using J = TabelGagalMasuk::Jenis;
  const char* jenis = p.jenis == J::akun                                      ? "akun"
                      : p.jenis == J::pemulihan || p.jenis == J::pemulihan_lain ? "pemulihan"
                      : p.jenis == J::perangkat                                 ? "perangkat"
                                                                                : "alamat";
  const int64_t menit = (p.lama_detik + 59) / 60;
  std::string baris = std::string("Kestrova: masuk dikunci ") + std::to_string(menit) + " menit (" + jenis +
                      "); akun: " + daftar_teks(p.login) + "; dari: " + daftar_teks(p.alamat);
  std::fprintf(stderr, "%s\n", baris.c_str());
  json data = {{"jenis", jenis}, {"login", p.login}, {"alamat", p.alamat}, {"menit", menit}};
  Bantu<void> r;
  k.giliran_db.jalankan([&] { r = catat_jejak(k.db, std::nullopt, "sesi.dikunci", std::nullopt, data, std::nullopt); });
  if (!r) std::fprintf(stderr, "Kestrova: penguncian tidak tercatat: %s\n", r.error().c_str());
}

// One Argon2 check takes 19 MiB and tens of milliseconds: a burst of logins
// runs only as many at once as the machine has cores, the rest wait here,
// outside the database turn.
static std::counting_semaphore<256>& jatah_argon2() {
  static std::counting_semaphore<256> jatah(
      std::clamp<std::ptrdiff_t>(std::thread::hardware_concurrency(), 2, 256));
  return jatah;
}

template <class F>
static auto dengan_jatah_argon2(F kerja) {
  jatah_argon2().acquire();
  struct Lepas {
    ~Lepas() { jatah_argon2().release(); }
  } lepas;
  if (saat_cek_sandi_masuk) saat_cek_sandi_masuk();
  return kerja();
}

// A login operation run here, in two turns on the connection with its
// Argon2 work between them, so that a burst of logins never holds up
// another user's call. The attempt is counted before anything runs.
static Jawaban jawab_masuk(KeadaanServer& k, const std::string& klien, bool desktop, const BarisOperasi& baris,
                           const json& args, const Kepala& header) {
  const bool sandi = masuk_dengan_sandi(baris);
  const std::vector<std::string> perangkat = desktop ? std::vector<std::string>() : token_perangkat(header);
  auto akun = kunci_percobaan(k, desktop, baris, args, perangkat);
  if (!akun) return jawab_galat(422, std::move(akun.error()));
  TabelGagalMasuk::Percobaan p = percobaan_masuk(klien, desktop, args, std::move(*akun));
  if (auto t = k.gagal_masuk.mulai(p, TabelGagalMasuk::Jam::now())) return jawab_terkunci(*t);

  HasilOperasi hasil;
  // A device signed in over the network is one the account knows from now
  // on, written in the turn that found the password (or code) checked still
  // the account's and the account enabled: a change of either between two
  // turns would leave a token of the old password. Not keeping it costs
  // only that; the login stands.
  std::optional<std::string> kuki;
  auto catat = [&](const std::string& login) {
    if (!hasil || desktop) return;
    auto t = catat_perangkat(k.db, perangkat, login, klien,
                             keterangan_perangkat(header_sah(header, "user-agent").value_or("")),
                             hasil->value("sesi", ""));
    if (!t) std::fprintf(stderr, "Kestrova: perangkat tidak tercatat: %s\n", t.error().c_str());
    else if (*t) kuki = kuki_perangkat(**t, perangkat);
  };
  if (sandi) {
    Bantu<CalonMasuk> calon;
    k.giliran_db.jalankan([&] { calon = calon_masuk(k.db, args); });
    if (!calon) {
      hasil = std::unexpected(calon.error());
    } else {
      bool cocok = dengan_jatah_argon2([&] { return cek_calon_masuk(*calon); });
      k.giliran_db.jalankan([&] {
        hasil = selesaikan_masuk(k.db, *calon, cocok);
        catat(calon->login);
      });
    }
  } else {
    Bantu<CalonPulih> calon;
    k.giliran_db.jalankan([&] { calon = calon_pulihkan(k.db, args); });
    if (!calon) {
      hasil = std::unexpected(calon.error());
    } else {
      CekPulih cek = dengan_jatah_argon2([&] { return cek_calon_pulihkan(*calon); });
      k.giliran_db.jalankan([&] {
        hasil = selesaikan_pulihkan(k.db, *calon, cek);
        catat(calon->login);
      });
    }
  }
  // A reset with the recovery code gives the account a new password: the
  // lock on the old one's guesses goes with it.
  for (const auto& baru : k.gagal_masuk.selesai(p, hasil.has_value())) catat_penguncian(k, baru);
  if (!hasil) return amplop(std::unexpected(std::move(hasil.error())), std::nullopt);
  Jawaban j = amplop(NilaiJawaban(std::move(*hasil)), std::nullopt);
  if (kuki) j.header.emplace_back("set-cookie", std::move(*kuki));
  return j;
}

Jawaban jawab_api(const KeadaanRouter& r, const std::string& ip_peer, std::string_view nama,
                  const Kepala& header, std::string& isi, const TempatAntre& tempat) {
  KeadaanServer& k = *r.keadaan;

  // The window's token, on the loopback listener only.
  if (r.desktop && k.token_desktop) {
    auto t = header_sah(header, "x-token");
    if (!t || *t != *k.token_desktop) return jawab_galat_tetap(401, PESAN_TOKEN_SALAH);
  }

  // The arguments. A window that is a client of an office server hands the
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

  // The session token.
  std::optional<std::string> token = header_sah(header, "x-sesi");

  // The client's address.
  std::optional<std::string> dari = alamat_klien(r.desktop, ip_peer, header, r.desktop ? "" : k.baca_proksi());
  std::string klien = dari.value_or(baca_ip(ip_peer).value_or(ip_peer));
  bool lokal = r.desktop && ip_loopback(klien);

  // The operation's row, looked up once: what every step below asks of the
  // operation is read from it. None for a name no row has.
  const BarisOperasi* baris = baris_operasi(nama);

  // A sign-in from an address locked for its guesses (a forwarded login is counted by the office server).
  const bool masuk = baris && baris->punya(Sifat::MASUK);
  if (masuk) {
    // Counted on the proxy's own address, one guesser would lock out
    // everyone behind it.
    if (!dari) return jawab_galat_tetap(422, PESAN_PROKSI_TANPA_ALAMAT);
    // The address only: the account's entry, which may need the database,
    // is checked as the attempt starts.
    auto p = percobaan_masuk(klien, r.desktop, args, KunciMasuk{});
    if (auto t = k.gagal_masuk.sisa_kunci(p.kunci_alamat(), std::nullopt, TabelGagalMasuk::Jam::now()))
      return jawab_terkunci(*t);
  }

  // Where it is served: an operation of the window on this computer is
  // refused from anywhere else, a name of the window's group that no row
  // has too (the office-client setting in the words of its own page).
  const bool jendela = baris ? baris->penjawab == Penjawab::jendela : grup_jendela(nama);
  if ((baris ? baris->tempat == Tempat::jendela : jendela) && !lokal)
    return jawab_galat_tetap(403, jendela ? "Hanya dari aplikasi di komputer ini."
                                          : "Hanya dari jendela aplikasi di komputer ini.");

  // The office-server operations.
  if (baris)
    if (auto j = operasi_server(r, lokal, *baris, args, token.value_or(""))) return std::move(*j);

  // The window's own operations.
  if (jendela) {
    if (baris && baris->punya(Sifat::CADANGAN)) {
      // The session of a client copy is the office server's, unknown here:
      // its data, and so its backups, are on that computer.
      if (!alamat_kantor.empty())
        return jawab_galat_tetap(422, "Komputer ini memakai data server kantor " + alamat_kantor +
                                          ". Cadangan dibuat di komputer server kantor itu sendiri.");
      if (auto j = cek_pengelola(
              k, token.value_or(""),
              "Cadangan & pemulihan hanya oleh pemilik/direktur (hak ubah Pengguna dan pengaturan)."))
        return std::move(*j);
    }
    if (!baris || !k.operasi_desktop) return jawab_galat_tetap(404, "Operasi tidak dikenal.");
    return k.operasi_desktop(*baris, args, k);
  }

  // Anything else, from a window that is a client of an office server, is
  // that server's to answer.
  if (!alamat_kantor.empty()) return teruskan_operasi(k, nama, masuk, token.value_or(""), badan_asli);

  // A name no row has is refused as unknown once its session is found good.
  if (!baris) {
    HasilJawaban hasil;
    k.giliran_db.jalankan([&] { hasil = tolak_operasi_tanpa_baris(k.db, token.value_or(""), nama); });
    return amplop(std::move(hasil), std::nullopt);
  }

  // A sign-in, counted as it starts.
  if (masuk) return jawab_masuk(k, klien, r.desktop, *baris, args, header);

  // An upload to parse is read now, outside the turn, so that reading a
  // large file never holds up another user's call; and only for a session
  // that is open, so that no one without an account makes the server read.
  bool sesi_sah = false;
  if (token && !token->empty() && ada_unggahan_dibaca_dulu(*baris, args))
    k.giliran_db.jalankan([&] {
      auto s = sesi_berlaku(k.db, *token);
      sesi_sah = s && *s;
    });
  Titipan unggahan = baca_unggahan_dulu(*baris, args, sesi_sah);

  // The gate: an operation that only reads on a reader of its own,
  // anything else (and a read that tried to write after all) in this
  // request's turn on the one writer, the arguments handed over (an upload
  // in them is not copied). A large reply the budget has no room for yet is
  // not answered: the caller asks again.
  std::optional<int64_t> revisi;
  // A large read runs when the budget of large working sets has room, and
  // waits in line otherwise; its share goes back once its reply is made.
  JatahBalasan kerja;
  if (k.pembaca.ada() && operasi_baca_besar(*baris) && operasi_hanya_baca(*baris)) {
    // Its share is the working set it is estimated to come to, counted on
    // a reader for the moment of one count.
    std::size_t perlu = KERJA_TANPA_PROYEK;
    k.pembaca.jalankan([&](Db& db) { perlu = perkiraan_kerja_besar(db, *baris, args); });
    // A small working set (a small project's estimate, a short register)
    // takes no share: it never waits behind the large reads.
    if (perlu > batas_kerja_kecil()) {
      auto j = ambil_jatah_kerja(perlu, tempat);
      if (!j) {
        Jawaban tunda;
        tunda.tunggu_kerja = perlu;
        return tunda;
      }
      kerja = std::move(*j);
    }
  }
  HasilJawaban hasil;
  if (!jalankan_baca(k, token.value_or(""), *baris, args, hasil))
    k.giliran_db.jalankan(
        [&] { hasil = jalankan_operasi_jawaban(k.db, token.value_or(""), *baris, std::move(args), revisi); });
  if (!hasil && hasil.error().jenis == JenisGalat::tunggu && hasil.error().ukuran > 0) {
    Jawaban tunda;
    tunda.tunggu_jatah = hasil.error().ukuran;
    return tunda;
  }

  // The reply, with the project's new revision when the call raised one.
  return amplop(std::move(hasil), revisi);
}

}  // namespace kestrova
