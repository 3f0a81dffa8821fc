// The operation gate: every operation of the engine passes here once, and
// its checks run in one fixed order; the first that refuses ends the call.
#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/gerbang_rinci.hpp"
#include "inti/src/akses/aturan_gerbang.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "inti/src/akses/bentrok.hpp"
#include "inti/src/akses/jejak.hpp"
#include "inti/src/akses/lingkup.hpp"
#include "inti/src/akses/penangan.hpp"
#include "inti/src/akses/profil.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/rab/perusahaan.hpp"
#include "inti/src/rab/proyek.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/pindah/pindah.hpp"
#include "inti/src/akses/susun_pesan.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Keys that only the gate may set. Whatever a client sent under these names
// is dropped before the gate adds its own, so no client can speak for
// another user or widen what it may see.
constexpr std::string_view KUNCI_GERBANG[] = {
    "_oleh",      "_oleh_id",   "_hanya_milik", "_proyek_boleh", "_uang",       "_uang_isi",
    "_boleh_periksa", "_boleh_kas", "_boleh_terima", "_tanpa_saldo", "_tanpa_tarif",
};

// An import with a preview writes only when `terapkan` is the boolean true;
// any other call changes nothing and so is read like the operations that
// only read under a right of level I.
bool pratinjau(const BarisOperasi& baris, const json& args) {
  if (!baris.punya(Sifat::PRATINJAU)) return false;
  auto it = args.find("terapkan");
  return it == args.end() || *it != json(true);
}

HasilOperasi tolak(Galat teks) { return std::unexpected(std::move(teks)); }

// A change, by the operation's row: its right is one of entering or
// approving (less the few that only read under such a right), or it is one
// of those that change data under no such right. A change is audited and
// raises its project's revision.
bool operasi_mengubah(const BarisOperasi& baris) {
  const std::optional<SyaratHak> syarat = hak_operasi(baris);
  return (syarat && (syarat->level == 'I' || syarat->level == 'S') && !baris.punya(Sifat::BACA_HAK_ISI)) ||
         baris.punya(Sifat::UBAH_TANPA_HAK_ISI);
}

std::string teks_tidak_berhak(char level, std::string_view bagian) {
  return akses_rinci::susun("Anda tidak berhak {} bagian \"{}\". Minta direktur menambah hak peran Anda.",
                     kata_kerja_level(level), nama_bagian(bagian));
}

// ---- services of neighbouring modules that the gate reads ------------------

// What the gate's steps ask of the call's project: whether the caller is
// assigned to it, whether its contract is terminated. One statement
// answers both; a project that does not exist is neither. The archive mark
// is the transfers' own predicate (proyek_diarsipkan), which they also ask
// of a target project.
struct KeadaanProyek {
  bool ada = false;
  bool ditugaskan = false;
  bool diputus = false;
};

Bantu<KeadaanProyek> baca_keadaan_proyek(Db& db, std::string_view proyek_id, std::string_view pengguna_id) {
  auto st = COBA(db.siapkan(
      "SELECT EXISTS (SELECT 1 FROM proyek WHERE id = ?1), "
      "EXISTS (SELECT 1 FROM akses_proyek WHERE pengguna_id = ?2 AND proyek_id = ?1), "
      "EXISTS (SELECT 1 FROM putus WHERE proyek_id = ?1 AND status = 'diputus')"));
  PASTIKAN(st.ikat_semua(proyek_id, pengguna_id));
  if (!COBA(st.langkah())) return KeadaanProyek{};
  return KeadaanProyek{st.kolom_int(0) != 0, st.kolom_int(1) != 0, st.kolom_int(2) != 0};
}

// One call on its way through the gate: what its steps have found so far.
// The steps run in their order over it; the first that answers (a refusal,
// or an operation answered here) ends the call.
class Panggilan : akses_rinci::KonteksGerbang {
 public:
  using KonteksGerbang::Hasil;
  using KonteksGerbang::KonteksGerbang;

  // 1–2. Operations without a session.
  Hasil tanpa_sesi() {
    if (auto r = operasi_sesi(db, baris, args)) return std::move(*r);
    // The rest of them the dispatch answers (the program's information).
    if (baris.punya(Sifat::TANPA_SESI) && baris.penjawab == Penjawab::mesin) return arahkan_operasi(db, baris, args);
    return std::nullopt;
  }

  // 3. Session.
  Hasil sesi() {
    siap.pemanggil = COBA(periksa_sesi(db, token));
    aksi = teks_opsional(args, "aksi").value_or("");
    aksi_setuju = aksi == "setujui" || aksi == "tolak" || aksi == "buka";
    return std::nullopt;
  }

  // 4. A right on the project stands in for the certificate operations.
  Hasil hak_proyek_mc() {
    if (aturan.hak_proyek) hak_mc = hak("proyek", aturan.hak_proyek(*this));
    return std::nullopt;
  }

  // 5. Approvals that need a named right before anything else.
  Hasil persetujuan_bernama() {
    if (aturan.persetujuan) return aturan.persetujuan(*this);
    return std::nullopt;
  }

  // 6. The requirement, with the approval-action overrides.
  Hasil syarat_hak() {
    if (aksi_setuju && !baris.setuju.bagian.empty()) ganti_syarat(baris.setuju);
    else if (aturan.syarat) {
      if (auto r = aturan.syarat(*this)) return r;
    }
    if (!syarat_diganti) syarat = hak_operasi(baris);
    return std::nullopt;
  }

  // 7. The right check.
  Hasil cek_hak() {
    if (aturan.cek_hak)
      if (auto r = aturan.cek_hak(*this)) return r;
    bool lulus_alternatif = bon_sendiri;
    for (const auto& alt : hak_alternatif(baris))
      if (hak(alt.bagian, alt.level)) {
        lulus_alternatif = true;
        break;
      }
    if (!lulus_alternatif && syarat && !hak_mc && !hak(syarat->bagian, syarat->level))
      return tolak(teks_tidak_berhak(syarat->level, syarat->bagian));
    return std::nullopt;
  }

  // 8. The project and its scope.
  Hasil proyek_dan_lingkup() {
    siap.proyek = COBA(proyek_operasi(db, baris, args, &siap.rekaman));
    ada_proyek = proyek && !proyek->empty();
    if (ada_proyek && !p.semua_proyek && !COBA(keadaan_proyek()).ditugaskan)
      return tolak("Anda tidak ditugaskan di proyek ini.");
    // A project's petty cash, named by its account, is that project's.
    if (COBA(rekening_di_luar_lingkup(db, p, baris, args))) return tolak("Anda tidak ditugaskan di proyek ini.");
    // A change is audited against its project and raises its revision, both
    // rows that must name a project that exists: one that does not is refused
    // here, before the handler runs, with the text the project readers give.
    baca_hak_isi = baris.punya(Sifat::BACA_HAK_ISI) || pratinjau(baris, args);
    siap.mengubah = operasi_mengubah(baris) && !pratinjau(baris, args);
    if (ada_proyek && siap.mengubah && !COBA(keadaan_proyek()).ada) return tolak("Proyek tidak ditemukan.");
    return std::nullopt;
  }

  // 9. Bulk operations against a newer revision.
  Hasil revisi_besar() {
    PASTIKAN(cek_revisi_besar(db, p.id, baris, args, proyek));
    return std::nullopt;
  }

  // 10. The operations this module answers with the arguments as sent.
  Hasil dijawab_modul() {
    if (const OperasiAkses* a = operasi_akses(baris); a && a->giliran == GiliranAkses::dijawab_gerbang)
      return a->penangan(db, KonteksOperasi{p, token, proyek}, args);
    return std::nullopt;
  }

  // 11. The working arguments, cleared of every key that only the gate sets.
  // Taken over, not copied: they may carry an upload of megabytes. What the
  // steps below read of the arguments they read here.
  Hasil argumen_kerja() {
    kerja = std::move(args);
    objek = kerja.is_object();
    if (objek)
      for (auto k : KUNCI_GERBANG) kerja.erase(std::string(k));
    return std::nullopt;
  }

  // 12. Site reports, and the registers kept beside them.
  Hasil bacaan_lapangan() {
    const std::string_view teks_lapangan =
        "Anda tidak berhak melihat bagian \"Laporan harian, foto, volume terpasang\". Minta direktur menambah hak "
        "peran Anda.";
    const bool baca_register = baris.punya(Sifat::BACA_REGISTER_LAPANGAN);
    if (baca_register && !hak("lapangan", 'L') && !hak("lapangan", 'I')) return tolak(std::string(teks_lapangan));
    if (baris.punya(Sifat::BACA_LAPANGAN)) {
      if (!hak("lapangan", 'L')) {
        if (!hak("lapangan", 'I')) return tolak(std::string(teks_lapangan));
        if (aturan.lapangan_milik)
          if (auto r = aturan.lapangan_milik(*this)) return r;
        tambah("_hanya_milik", p.id);
      }
    }
    return std::nullopt;
  }

  // 13. Petty cash.
  Hasil kas_kecil() {
    if (baris.punya(Sifat::KAS_KECIL)) {
      auto rek = COBA(rekening_kas_kecil_pemegang(db, proyek.value_or(""), p.id));
      bool pemegang = rek.has_value();
      if (aturan.kas_kecil) return aturan.kas_kecil(*this, pemegang);
      if (!pemegang && !hak("kas", 'L')) return tolak("Anda tidak berhak melihat kas kecil proyek ini.");
    }
    return std::nullopt;
  }

  // 14. Amounts hidden from users without the reading rights, and wage
  // values.
  Hasil nilai_tersembunyi() {
    if (aturan.tersembunyi)
      if (auto r = aturan.tersembunyi(*this)) return r;
    if (baris.punya(Sifat::NILAI_UPAH) && !hak("absensi", 'L'))
      return tolak("Anda tidak berhak melihat bagian \"Absensi dan upah tukang\" (bon upah memuat nilai upah). "
                   "Minta direktur menambah hak peran Anda.");
    return std::nullopt;
  }

  // 15. Archive lock.
  Hasil kunci_arsip() {
    if (ada_proyek && !baris.punya(Sifat::BUKA_ARSIP)) {
      bool berlaku = (syarat && (syarat->level == 'I' || syarat->level == 'S') && !baca_hak_isi) ||
                     baris.punya(Sifat::UBAH_TANPA_HAK_ISI) || baris.punya(Sifat::KUNCI_ARSIP);
      if (berlaku && COBA(proyek_diarsipkan(db, *proyek)))
        return tolak("Proyek ini sudah diarsipkan (selesai) dan dikunci — data hanya bisa dilihat & dicetak. "
                     "Direktur dapat membuka arsip di tab Penutupan bila perlu.");
    }
    return std::nullopt;
  }

  // 16. Closing, tax, transfers, hand-over and termination decisions.
  Hasil keputusan() {
    // An operation's own decision comes first; none of them is handed the
    // projects the caller may see.
    if (aturan.keputusan)
      if (auto r = aturan.keputusan(*this)) return r;
    if (baris.punya(Sifat::PROYEK_BOLEH) && !p.semua_proyek) {
      json boleh = json::array();
      auto penugasan = COBA(db.semua("SELECT proyek_id FROM akses_proyek WHERE pengguna_id = ?1", p.id));
      for (const auto& b : penugasan) boleh.push_back(b["proyek_id"]);
      tambah("_proyek_boleh", std::move(boleh));
    }
    return std::nullopt;
  }

  // 17. Termination lock.
  Hasil kunci_putus() {
    if (ada_proyek && baris.punya(Sifat::PUTUS) && COBA(keadaan_proyek()).diputus)
      return tolak("Kontrak proyek ini sudah diputus — catatan pelaksanaan baru tidak bisa ditambahkan. Lihat tab "
                   "Kontrak › Pemutusan.");
    return std::nullopt;
  }

  // 18. View rules.
  Hasil aturan_lihat() {
    if (!baris.lihat.empty()) {
      bool boleh = false;
      for (const auto& h : baris.lihat) boleh = boleh || hak(h.bagian, h.level);
      if (!boleh)
        return tolak(akses_rinci::susun(
            "Anda tidak berhak melihat bagian \"{}\". Minta direktur menambah hak peran Anda.",
            nama_bagian(baris.lihat.front().bagian)));
    }
    if (aturan.lihat)
      if (auto r = aturan.lihat(*this)) return r;
    return std::nullopt;
  }

  // 19. Approval limits.
  Hasil batas_otoritas() {
    if (aksi != "setujui" || baris.batas == BatasSetuju::tidak) return std::nullopt;
    PASTIKAN(akses_rinci::cek_batas_setuju(db, p, baris.batas, teks_opsional(kerja, "id").value_or("")));
    return std::nullopt;
  }

  // 20. Who is acting, for the site, procurement, stock and money modules.
  Hasil pelaku() {
    if (baris.punya(Sifat::OLEH_ID)) {
      tambah("_oleh_id", p.id);
      tambah("_boleh_periksa", hak("lapangan", 'S'));
      tambah("_boleh_kas", hak("kas", 'I'));
    }
    return std::nullopt;
  }

  // 21. The before-image of a changing operation.
  Hasil sebelum() {
    if (siap.mengubah) siap.sebelum = COBA(ambil_sebelum(db, baris, kerja));
    return std::nullopt;
  }

  // 22. Edit conflict against what the screen showed.
  Hasil bentrok() {
    if (objek && kerja.contains("_awal") && kerja["_awal"].is_object()) {
      json banding = siap.sebelum ? *siap.sebelum : json{{"_baru", true}};
      auto pesan = COBA(pesan_bentrok(db, baris.nama, kerja, kerja["_awal"], banding, p.nama));
      if (pesan) return tolak(std::move(*pesan));
    }
    return std::nullopt;
  }

  // 23. The final arguments.
  Hasil argumen_akhir() {
    siap.akhir = std::move(kerja);
    if (siap.akhir.is_object()) {
      siap.akhir.erase("_awal");
      siap.akhir["_oleh"] = p.nama;
    }
    return std::nullopt;
  }

 private:
  const akses_rinci::AturanLangkah& aturan = akses_rinci::aturan_gerbang(baris);
  // What the steps ask of the call's project, read once at the first that
  // needs it (an owner's reading call needs none).
  std::optional<KeadaanProyek> keadaan;

  Bantu<KeadaanProyek> keadaan_proyek() {
    if (!keadaan) keadaan = COBA(baca_keadaan_proyek(db, *proyek, p.id));
    return *keadaan;
  }
};

using Langkah = Panggilan::Hasil (Panggilan::*)();
constexpr Langkah LANGKAH[] = {
    &Panggilan::tanpa_sesi,        &Panggilan::sesi,           &Panggilan::hak_proyek_mc,
    &Panggilan::persetujuan_bernama, &Panggilan::syarat_hak,   &Panggilan::cek_hak,
    &Panggilan::proyek_dan_lingkup, &Panggilan::revisi_besar,  &Panggilan::dijawab_modul,
    &Panggilan::argumen_kerja,     &Panggilan::bacaan_lapangan, &Panggilan::kas_kecil,
    &Panggilan::nilai_tersembunyi, &Panggilan::kunci_arsip,    &Panggilan::keputusan,
    &Panggilan::kunci_putus,       &Panggilan::aturan_lihat,   &Panggilan::batas_otoritas,
    &Panggilan::pelaku,            &Panggilan::sebelum,        &Panggilan::bentrok,
    &Panggilan::argumen_akhir,
};

}  // namespace

std::optional<HasilJawaban> periksa_operasi(Db& db, std::string_view token, const BarisOperasi& baris, json args,
                                            PersiapanOperasi& siap) {
  Panggilan panggilan(db, token, baris, std::move(args), siap);
  for (Langkah langkah : LANGKAH)
    if (auto selesai = (panggilan.*langkah)()) return selesai;
  return std::nullopt;
}

bool operasi_hanya_baca(const BarisOperasi& baris) {
  if (baris.punya(Sifat::TULIS_SESI)) return false;
  return !operasi_mengubah(baris);
}

namespace {

// What the gate reads of the reply, it reads as sorted json; an ordered or
// written reply is put into that form only when it is read.
class BacaJawaban {
 public:
  explicit BacaJawaban(const NilaiJawaban& nilai) : nilai_(nilai) {}
  const json& operator()() {
    if (const json* j = std::get_if<json>(&nilai_)) return *j;
    if (!salinan_) salinan_ = jawaban_json(nilai_);
    return *salinan_;
  }

 private:
  const NilaiJawaban& nilai_;
  std::optional<json> salinan_;
};

// 26. The handler: this module's, or the dispatch's.
HasilJawaban jalankan_penangan(Db& db, std::string_view token, const BarisOperasi& baris,
                               const PersiapanOperasi& siap) {
  if (const OperasiAkses* a = operasi_akses(baris); a && a->giliran == GiliranAkses::dalam_savepoint)
    return a->penangan(db, KonteksOperasi{siap.pemanggil, token, siap.proyek}, siap.akhir);
  return arahkan_jawaban_gerbang(db, baris, siap.akhir);
}

// 27. A project made by a user who sees only their own projects is theirs.
Bantu<void> tugaskan_proyek_baru(Db& db, const BarisOperasi& baris, const ProfilPengguna& p, BacaJawaban& jawaban) {
  if (baris.punya(Sifat::PROYEK_BARU) && !p.semua_proyek && jawaban().is_object() && jawaban().contains("id") &&
      jawaban()["id"].is_string())
    PASTIKAN(db.ubah("INSERT OR IGNORE INTO akses_proyek(pengguna_id, proyek_id) VALUES (?1, ?2)", p.id,
                     jawaban()["id"].get<std::string>()));
  return {};
}

// 28–29. A change's sums, its audit row and its revision: the project's new
// revision when it raised one.
Bantu<std::optional<int64_t>> catat_perubahan(Db& db, const BarisOperasi& baris, const PersiapanOperasi& siap,
                                              const IsiJejak& audit, BacaJawaban& jawaban) {
  const std::string_view operasi = baris.nama;
  const ProfilPengguna& p = siap.pemanggil;
  const json& akhir = siap.akhir;
  std::optional<int64_t> revisi_baru;
  auto proyek_audit = proyek_jejak(siap.proyek, jawaban(), baris);
  // Refused before it is kept when the estimate's sums would leave the
  // range where they are exact. What the check priced is the project
  // list's figure at the revision this change gets: kept below, so the
  // list does not price the estimate again.
  std::optional<RingkasRab> ringkas;
  if (proyek_audit && baris.punya(Sifat::RAB)) ringkas = COBA(cek_jumlah_rab(db, *proyek_audit));
  // A transfer's target project, whose stock it changes too.
  std::optional<std::string> tujuan;
  if (baris.punya(Sifat::KE_PROYEK) && jawaban().is_object() && jawaban().value("ke", json()).is_string())
    if (auto ke = teks_opsional(akhir, "ke_proyek_id"); ke && !ke->empty()) tujuan = *ke;
  // The same for the material sums of the profit report; a resent record
  // changed nothing and keeps its answer.
  if (proyek_audit && baris.punya(Sifat::STOK) && !(jawaban().is_object() && jawaban().value("sudah", false) == true)) {
    PASTIKAN(cek_jumlah_material(db, *proyek_audit, "proyek ini"));
    if (tujuan) PASTIKAN(cek_jumlah_material(db, *tujuan, "proyek tujuan"));
  }
  PASTIKAN(catat_jejak(db, PelakuJejak{p.id, p.nama}, operasi, proyek_audit, audit.data ? *audit.data : akhir,
                       audit.sebelum ? audit.sebelum : siap.sebelum, audit.padat));
  if (auto naik = perlu_revisi(proyek_audit, baris))
    revisi_baru = COBA(naikkan_revisi(db, *naik, p.id, p.nama, operasi));
  if (ringkas && revisi_baru) PASTIKAN(simpan_ringkas_rab(db, *proyek_audit, *revisi_baru, *ringkas));
  // A transfer changes the target's stock too: its screens must reload.
  if (tujuan) PASTIKAN(naikkan_revisi(db, *tujuan, p.id, p.nama, operasi));
  return revisi_baru;
}

}  // namespace

HasilJawaban jalankan_operasi_jawaban(Db& db, std::string_view token, const BarisOperasi& baris, json args,
                                      std::optional<int64_t>& revisi) {
  PersiapanOperasi siap;
  if (auto selesai = periksa_operasi(db, token, baris, std::move(args), siap)) return std::move(*selesai);

  // The company time zone follows `pt.zona` only once the savepoint has been
  // released or rolled back: declared before `tx`, this runs after it ends,
  // so a refused change never leaves the running zone unlike the stored one.
  struct ZonaSetelah {
    Db& db;
    bool aktif;
    ~ZonaSetelah() {
      if (aktif) (void)segarkan_zona(db);
    }
  } zona_setelah{db, baris.punya(Sifat::ZONA)};

  // Every handler reads the numbers of the call within their bounds:
  // checked here once, for this module's handlers and the dispatch's alike.
  PASTIKAN(periksa_batas_angka(siap.akhir));
  // 24. The contract lock on the estimate-editing operations, with the
  // record's project read on the way when it names one.
  PASTIKAN(periksa_kunci_kontrak(db, baris, siap.akhir, &siap.rekaman));
  // 25–29. One savepoint around the change, its audit row and its revision.
  Tx tx = COBA(Tx::mulai(db));
  // 25. What the audit row keeps of the arguments, taken before the change.
  IsiJejak audit;
  if (siap.mengubah) audit = COBA(argumen_jejak(db, baris, siap.akhir));
  NilaiJawaban nilai = COBA(jalankan_penangan(db, token, baris, siap));
  BacaJawaban jawaban(nilai);
  PASTIKAN(tugaskan_proyek_baru(db, baris, siap.pemanggil, jawaban));
  std::optional<int64_t> revisi_baru;
  if (siap.mengubah) revisi_baru = COBA(catat_perubahan(db, baris, siap, audit, jawaban));
  PASTIKAN(tx.selesai());
  if (revisi_baru) revisi = revisi_baru;
  return nilai;
}

HasilJawaban tolak_operasi_tanpa_baris(Db& db, std::string_view token, std::string_view operasi) {
  PASTIKAN(periksa_sesi(db, token));
  return tolak(std::string("Operasi tidak dikenal: ") + std::string(operasi));
}

HasilOperasi jalankan_operasi(Db& db, std::string_view token, std::string_view operasi, const json& args,
                              std::optional<int64_t>& revisi) {
  const BarisOperasi* baris = baris_operasi(operasi);
  auto r = baris ? jalankan_operasi_jawaban(db, token, *baris, args, revisi)
                 : tolak_operasi_tanpa_baris(db, token, operasi);
  if (!r) return std::unexpected(std::move(r.error()));
  if (json* j = std::get_if<json>(&*r)) return std::move(*j);
  return jawaban_json(*r);
}

}  // namespace kestrova

