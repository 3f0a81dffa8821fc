// The handlers of the operations this module answers.
#include "inti/src/akses/penangan.hpp"

#include <array>
#include <vector>

#include "inti/src/akses/jejak.hpp"
#include "inti/src/akses/lingkup.hpp"
#include "inti/src/akses/otoritas.hpp"
#include "inti/src/akses/perangkat.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/laporan/laporan.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/rab/proyek.hpp"

namespace kestrova {

namespace {

using Konteks = KonteksOperasi;

HasilJawaban saya(Db& db, const Konteks& k, const json&) { return sesi_saya(db, k.pemanggil); }
HasilJawaban keluar(Db& db, const Konteks& k, const json&) { return keluar_sesi(db, k.token); }
HasilJawaban ganti_sandi_sendiri(Db& db, const Konteks& k, const json& args) {
  return ganti_sandi(db, k.pemanggil, args, k.token);
}

// `proyek.buka` with what the caller may see and the caller's petty cash,
// written as text (the estimate never becomes a tree).
HasilJawaban buka_proyek(Db& db, const Konteks& k, const json& args) {
  PASTIKAN(periksa_batas_angka(args));
  const ProfilPengguna& p = k.pemanggil;
  const std::string id = teks_opsional(args, "id").value_or("");
  return buka_proyek_teks(db, args, periksa_hak(p, "proyek", 'L'), [&](json& hasil) -> Bantu<void> {
    auto rek = COBA(rekening_kas_kecil_pemegang(db, id, p.id));
    hasil["kas_kecil_saya"] = rek ? json(*rek) : json(nullptr);
    auto arsip = COBA(db.nilai<std::string>("SELECT tutup_arsip FROM proyek WHERE id = ?1", id));
    auto it = hasil.find("proyek");
    if (it != hasil.end() && it->is_object()) (*it)["tutup_arsip"] = arsip ? json(*arsip) : json(nullptr);
    return {};
  });
}

// A revision reply with the mark of the caller's own account beside it:
// a short digest of what sesi.saya says of them (name, roles, rights,
// limits), so that a client sees a change to its own account, made by
// anyone, at its next poll and reads its rights again.
HasilJawaban revisi_dengan_akun(Db& db, const ProfilPengguna& p, HasilOperasi revisi) {
  if (!revisi) return revisi;
  const TeksJson profil = COBA(sesi_saya(db, p));
  (*revisi)["akun"] = hash_token(profil.isi).substr(0, 16);
  return revisi;
}
HasilJawaban revisi_ruang(Db& db, const Konteks& k, const json&) {
  return revisi_dengan_akun(db, k.pemanggil, ruang_revisi(db));
}
HasilJawaban revisi_proyek(Db& db, const Konteks& k, const json&) {
  return revisi_dengan_akun(db, k.pemanggil, proyek_revisi(db, k.proyek.value_or("")));
}

// The audit trail; the entries of the confidential cost plan only to those
// who may read it.
HasilJawaban daftar_jejak(Db& db, const Konteks& k, const json& args) {
  json daftar = COBA(jejak_daftar(db, args));
  if (daftar.is_array() && !periksa_hak(k.pemanggil, "rap", 'L')) {
    json tersaring = json::array();
    for (auto& el : daftar) {
      std::string op;
      if (el.is_object() && el.contains("operasi") && el["operasi"].is_string()) op = el["operasi"].get<std::string>();
      // By the operation's group, the part before its first dot: "rab.impor_terapkan" holds the letters
      // "rap" and is no entry of the cost plan.
      if (std::string_view(op).substr(0, op.find('.')) != "rap") tersaring.push_back(std::move(el));
    }
    return tersaring;
  }
  return daftar;
}

HasilJawaban daftar_peran(Db& db, const Konteks&, const json& args) { return peran_daftar(db, args); }
HasilJawaban daftar_pengguna(Db& db, const Konteks&, const json& args) { return pengguna_daftar(db, args); }
HasilJawaban daftar_otoritas(Db& db, const Konteks&, const json& args) { return otoritas_daftar(db, args); }
HasilJawaban periksa_otoritas_sendiri(Db& db, const Konteks& k, const json& args) {
  return otoritas_periksa(db, k.pemanggil, args);
}
HasilJawaban daftar_proyek(Db& db, const Konteks& k, const json&) { return proyek_daftar(db, k.pemanggil); }
// The report runs with the arguments as sent, within their bounds.
HasilJawaban jawab_laporan(Db& db, const Konteks&, const json& args) {
  PASTIKAN(periksa_batas_angka(args));
  return laporan(db, args);
}

HasilJawaban simpan_pengguna(Db& db, const Konteks& k, const json& args) {
  return pengguna_simpan(db, args, k.pemanggil.id);
}
HasilJawaban ubah_peran(Db& db, const Konteks&, const json& args) { return peran_ubah(db, args); }
HasilJawaban simpan_otoritas(Db& db, const Konteks&, const json& args) { return otoritas_simpan(db, args); }
HasilJawaban hapus_otoritas(Db& db, const Konteks&, const json& args) { return otoritas_hapus(db, args); }
HasilJawaban daftar_perangkat(Db& db, const Konteks& k, const json& args) {
  return perangkat_daftar(db, k.pemanggil, args);
}
HasilJawaban hapus_perangkat(Db& db, const Konteks& k, const json& args) {
  return perangkat_hapus(db, k.pemanggil, args);
}

// Each handler beside the value of its row's `gerbang` (daftar_operasi.hpp);
// the sign-in operations, answered before any session, are masuk.cpp's.
struct Ikatan {
  PenanganGerbang kode;
  PenanganAkses penangan;
  GiliranAkses giliran;
};
using enum GiliranAkses;
using K = PenanganGerbang;
constexpr Ikatan IKATAN[] = {
    {K::sesi_saya, saya, dijawab_gerbang},
    {K::sesi_keluar, keluar, dijawab_gerbang},
    {K::sesi_ganti_sandi, ganti_sandi_sendiri, dijawab_gerbang},
    {K::proyek_buka, buka_proyek, dijawab_gerbang},
    {K::ruang_revisi, revisi_ruang, dijawab_gerbang},
    {K::proyek_revisi, revisi_proyek, dijawab_gerbang},
    {K::peran_daftar, daftar_peran, dijawab_gerbang},
    {K::pengguna_daftar, daftar_pengguna, dijawab_gerbang},
    {K::otoritas_daftar, daftar_otoritas, dijawab_gerbang},
    {K::otoritas_periksa, periksa_otoritas_sendiri, dijawab_gerbang},
    {K::jejak_daftar, daftar_jejak, dijawab_gerbang},
    {K::proyek_daftar, daftar_proyek, dijawab_gerbang},
    {K::laporan, jawab_laporan, dijawab_gerbang},
    {K::pengguna_simpan, simpan_pengguna, dalam_savepoint},
    {K::peran_ubah, ubah_peran, dalam_savepoint},
    {K::otoritas_simpan, simpan_otoritas, dalam_savepoint},
    {K::otoritas_hapus, hapus_otoritas, dalam_savepoint},
    {K::perangkat_daftar, daftar_perangkat, dijawab_gerbang},
    {K::perangkat_hapus, hapus_perangkat, dalam_savepoint},
};

// The bindings under the names of their rows (the register gives each
// value one row), built once.
struct Terikat {
  std::vector<OperasiAkses> semua;
  std::array<const OperasiAkses*, static_cast<std::size_t>(PenanganGerbang::jumlah)> per_kode{};
};

const Terikat& terikat() {
  static const Terikat t = [] {
    Terikat t;
    t.semua.reserve(std::size(IKATAN));
    std::vector<PenanganGerbang> kode;
    for (const BarisOperasi& b : semua_operasi())
      for (const Ikatan& i : IKATAN)
        if (b.gerbang == i.kode) {
          t.semua.push_back({b.nama, i.penangan, i.giliran});
          kode.push_back(i.kode);
        }
    for (std::size_t i = 0; i < t.semua.size(); ++i) t.per_kode[static_cast<std::size_t>(kode[i])] = &t.semua[i];
    return t;
  }();
  return t;
}

}  // namespace

const OperasiAkses* operasi_akses(const BarisOperasi& baris) {
  return terikat().per_kode[static_cast<std::size_t>(baris.gerbang)];
}

std::span<const OperasiAkses> semua_operasi_akses() { return terikat().semua; }

}  // namespace kestrova
