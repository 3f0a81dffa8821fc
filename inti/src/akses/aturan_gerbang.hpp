// One call on its way through the gate, as its steps and the operations' own
// rules read it, and the rules themselves: what the gate checks of an
// operation beyond its row's other fields, named by the row's `aturan` and
// `batas` (daftar_operasi.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/akses/gerbang_rinci.hpp"
#include "inti/src/akses/profil.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"

namespace kestrova::akses_rinci {

// What the gate's steps have found of one call so far.
struct KonteksGerbang {
  using Hasil = std::optional<HasilJawaban>;

  KonteksGerbang(Db& db, std::string_view token, const BarisOperasi& baris, json args, PersiapanOperasi& siap)
      : db(db), token(token), baris(baris), args(std::move(args)), siap(siap) {}

  Db& db;
  const std::string_view token;
  const BarisOperasi& baris;
  json args;  // as sent, until step 11 takes them over as `kerja`
  PersiapanOperasi& siap;
  const ProfilPengguna& p = siap.pemanggil;
  const std::optional<std::string>& proyek = siap.proyek;

  std::string aksi;
  bool aksi_setuju = false;
  bool hak_mc = false;
  std::optional<SyaratHak> syarat;
  bool syarat_diganti = false;
  bool bon_sendiri = false;
  bool ada_proyek = false;
  bool baca_hak_isi = false;
  json kerja;
  bool objek = false;

  bool hak(std::string_view bagian, char level) const { return periksa_hak(p, bagian, level); }
  void tambah(std::string_view kunci, json nilai) {
    if (objek) kerja[std::string(kunci)] = std::move(nilai);
  }
  // The requirement in place of the row's (none: a session is enough).
  void ganti_syarat(std::optional<SyaratHak> s) {
    syarat = s;
    syarat_diganti = true;
  }
};

// An operation's own rule: what it does at each step of the gate that asks
// it (none: that step has nothing more for it). Each answers as the step
// does: a refusal ends the call.
struct AturanLangkah {
  AturanGerbang aturan;
  // 4. The level of the project right that stands in for the row's right.
  char (*hak_proyek)(const KonteksGerbang&) = nullptr;
  // 5. An approval that needs a named right before anything else.
  KonteksGerbang::Hasil (*persetujuan)(KonteksGerbang&) = nullptr;
  // 6. The requirement, where an action asks another (ganti_syarat).
  KonteksGerbang::Hasil (*syarat)(KonteksGerbang&) = nullptr;
  // 7. Before the right check (bon_sendiri).
  KonteksGerbang::Hasil (*cek_hak)(KonteksGerbang&) = nullptr;
  // 12. A site-report read by a reporter without lapangan L.
  KonteksGerbang::Hasil (*lapangan_milik)(KonteksGerbang&) = nullptr;
  // 13. Petty cash, given whether the caller holds the project's; none:
  // its holder or a reader of the cash book.
  KonteksGerbang::Hasil (*kas_kecil)(KonteksGerbang&, bool pemegang) = nullptr;
  // 14. Amounts hidden from users without the reading rights.
  KonteksGerbang::Hasil (*tersembunyi)(KonteksGerbang&) = nullptr;
  // 16. Closing, transfers, hand-over and termination decisions.
  KonteksGerbang::Hasil (*keputusan)(KonteksGerbang&) = nullptr;
  // 18. After the view rule.
  KonteksGerbang::Hasil (*lihat)(KonteksGerbang&) = nullptr;
};

// The rule the row names.
const AturanLangkah& aturan_gerbang(const BarisOperasi& baris);

// 19. The approval-limit check of an approval of the record `id` under the
// row's limit (none: passes).
HasilOperasi cek_batas_setuju(Db& db, const ProfilPengguna& p, BatasSetuju batas, std::string_view id);

}  // namespace kestrova::akses_rinci
