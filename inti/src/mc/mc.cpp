// Creating, reading, editing and signing off the mutual-check certificates.
#include "inti/src/mc/mc.hpp"

#include <cmath>
#include <string>

#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/peta_teks.hpp"
#include "inti/src/lib/penulis_json.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// Approved installed volume per work item of the project: every approved
// daily report counts, whatever its date.
Bantu<PetaTeks<double>> volume_terpasang(Db& db, std::string_view proyek_id) {
  // total() gives a floating-point sum, and 0.0 rather than NULL when an item has no volumes.
  // Items without an approved report get no row at all, and mc_baca_teks shows those as 0.
  auto st = COBA(db.siapkan(
      "SELECT v.item_id, total(v.volume) FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
      "WHERE h.proyek_id = ?1 AND h.status = 'disetujui' GROUP BY v.item_id"));
  PASTIKAN(st.ikat(1, proyek_id));
  PetaTeks<double> peta;
  while (COBA(st.langkah())) peta[st.kolom_teks_lihat(0)] = st.kolom_real(1);
  return peta;
}

// A contract column for the signing parties: the stored value, null when
// the contract row is missing or holds none.
json kolom_kontrak(const json& kontrak, const char* kolom) {
  // Handles a project whose contract row is missing: mc_buat then passes a null here.
  if (!kontrak.is_object()) return nullptr;
  auto it = kontrak.find(kolom);
  return it == kontrak.end() ? json(nullptr) : *it;
}

// The supervisor the contract names, empty texts where it names none.
json teks_kontrak(const json& kontrak, const char* kolom) {
  // Null and anything else that is not text become "", so these fields are always strings.
  json v = kolom_kontrak(kontrak, kolom);
  return v.is_string() ? v : json("");
}

// Gives the parties a new certificate starts with. mc_buat stores them as text in the mc row, and
// from then on mc_ubah can replace them without touching the contract.
json pihak_dari_kontrak(const json& k) {
  return {
      {"penyedia", {{"nama", kolom_kontrak(k, "penyedia_nama")}, {"jabatan", kolom_kontrak(k, "penyedia_jabatan")}}},
      {"pengawas",
       {{"instansi", teks_kontrak(k, "pengawas_instansi")},
        {"nama", teks_kontrak(k, "pengawas_nama")},
        {"jabatan", teks_kontrak(k, "pengawas_jabatan")}}},
      {"ppk",
       {{"nama", kolom_kontrak(k, "pihak_nama")},
        {"jabatan", kolom_kontrak(k, "pihak_jabatan")},
        {"instansi", kolom_kontrak(k, "pihak_instansi")}}},
  };
}

// No value found gives an empty text, not an error.
Bantu<std::string> lokasi_proyek(Db& db, std::string_view proyek_id) {
  auto v = COBA(db.nilai<std::string>("SELECT lokasi FROM proyek WHERE id = ?1", proyek_id));
  return v.value_or(std::string());
}

// Moves the time of last change. The editing operations call it once after their updates, as those
// do not set diubah themselves.
Bantu<void> sentuh_mc(Db& db, std::string_view id) {
  return db.ubah("UPDATE mc SET diubah = ?2 WHERE id = ?1", id, waktu_teks());
}

// Carries the row found along with its id, so the caller can name the certificate's kind without
// reading it again.
struct McDraf {
  std::string id;
  CariMc mc;
};
// The certificate named by `id`, which must exist and still be editable.
Bantu<McDraf> mc_bisa_diubah(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "BA MC"));
  auto mc = COBA(cari_mc(db, id));
  // The status is checked before the caller writes anything; a submitted or approved certificate
  // ends the operation here.
  PASTIKAN(cek_mc_draf(mc.status, mc.jenis));
  return McDraf{std::move(id), std::move(mc)};
}

}  // namespace

// A missing or empty kind means "mc0". Any other text must match exactly.
Bantu<std::string> jenis_mc(const json& args) {
  auto j = teks_opsional(args, "jenis");
  if (!j || j->empty()) return std::string("mc0");
  if (*j == "mc0" || *j == "mc100") return *j;
  return galat_bantu("Jenis BA MC tidak dikenal.");
}

// Every value but "mc100" gets the MC-0 name, so unknown kinds must be refused by jenis_mc
// beforehand.
std::string nama_jenis_mc(std::string_view jenis) { return jenis == "mc100" ? "BA MC-100" : "BA MC-0"; }

Bantu<CariMc> cari_mc(Db& db, std::string_view id) {
  auto r = COBA(db.satu("SELECT proyek_id, status, jenis FROM mc WHERE id = ?1", id));
  if (!r) return galat_bantu("BA MC tidak ditemukan.");
  return CariMc{teks_json((*r)["proyek_id"]), teks_json((*r)["status"]), teks_json((*r)["jenis"])};
}

// Drafts and rejected certificates are open to editing. Any status other than the three named here
// falls through to the last message and counts as locked.
Bantu<void> cek_mc_draf(std::string_view status, std::string_view jenis) {
  if (status == "draf" || status == "ditolak") return {};
  if (status == "diajukan")
    return galat_bantu(isi_pesan("{} sedang diajukan ke pengawas. Tarik kembali ke draf untuk mengubahnya.",
                                 {nama_jenis_mc(jenis)}));
  return galat_bantu(isi_pesan("{} sudah disetujui dan dikunci. Buka ulang dulu (hak setujui) untuk mengubahnya.",
                               {nama_jenis_mc(jenis)}));
}

// Relies on the pair that dokumen_unggah stores, so documents attached to the contract are not
// counted.
Bantu<int64_t> hitung_dokumen_mc(Db& db, std::string_view mc_id) {
  auto n = COBA(db.nilai<int64_t>("SELECT count(*) FROM dokumen WHERE ref_jenis = 'mc' AND ref_id = ?1", mc_id));
  return n.value_or(0);
}

HasilOperasi mc_buat(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto jenis = COBA(jenis_mc(args));
  // Comes before the lookup below, so even an existing certificate is not returned once the
  // project is in another stage.
  if (COBA(baca_tahap(db, proyek_id)) != "kontrak")
    return galat_pesan(isi_pesan("{} dibuat setelah kontrak dicatat (tab Kontrak).", {nama_jenis_mc(jenis)}));

  // Creating twice answers the first one: measured volumes are never reset.
  auto ada = COBA(db.nilai<std::string>("SELECT id FROM mc WHERE proyek_id = ?1 AND jenis = ?2", proyek_id, jenis));
  if (ada) return json{{"id", *ada}};

  const std::string id = uuid_v4();
  const std::string kini = waktu_teks();
  auto kontrak = COBA(kontrak_baca(db, json{{"proyek_id", proyek_id}}));
  // A reply without a "kontrak" member yields null, and the parties are then stored with null or
  // empty fields.
  json pihak = pihak_dari_kontrak(kontrak.value("kontrak", json()));
  auto lokasi = COBA(lokasi_proyek(db, proyek_id));
  // ?6 is used twice, so dibuat and diubah start out equal. The columns not named, status among
  // them, get the table's defaults.
  PASTIKAN(db.ubah(
      "INSERT INTO mc(id, proyek_id, jenis, lokasi, pihak, dibuat, diubah) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)", id,
      proyek_id, jenis, lokasi, pihak.dump(), kini));
  // MC-0 starts from the contract: vol_kontrak, else volume, else 0. An item with no vol_kontrak
  // and a volume of 12.5 starts at 12.5.
  if (jenis == "mc0") {
    PASTIKAN(db.ubah(
        "INSERT INTO mc_item(mc_id, item_id, volume) "
        "SELECT ?1, id, coalesce(vol_kontrak, volume, 0) FROM item WHERE proyek_id = ?2",
        id, proyek_id));
  } else {
    // MC-100 starts from the work done, summed over approved reports as in volume_terpasang. It is
    // a copy made now: reports approved later raise "terpasang" in the reading but leave the
    // certificate's volume alone.
    PASTIKAN(db.ubah(
        "INSERT INTO mc_item(mc_id, item_id, volume) "
        "SELECT ?1, i.id, coalesce((SELECT total(v.volume) FROM lap_volume v JOIN lap_harian h ON h.id = v.lap_id "
        "WHERE v.item_id = i.id AND h.status = 'disetujui'), 0) FROM item i WHERE i.proyek_id = ?2",
        id, proyek_id));
  }
  return json{{"id", id}};
}

// Reads one certificate and sets it against the contract item by item. The saved volumes and the
// installed volumes are loaded into maps first, so the loop over the estimate runs no query per
// item.
HasilTeks mc_baca_teks(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto jenis = COBA(jenis_mc(args));
  auto tahap = COBA(baca_tahap(db, proyek_id));
  auto baris = COBA(db.satu(
      "SELECT id, nomor, tanggal, lokasi, pihak, status, catatan, diubah, jenis FROM mc "
      "WHERE proyek_id = ?1 AND jenis = ?2",
      proyek_id, jenis));
  TeksJson keluar;
  PenulisJson w(keluar.isi);
  // No certificate yet is a normal answer: mc is null, and tahap still lets the client tell what
  // stage the project is in.
  if (!baris) {
    w.buka_objek();
    w.kunci("mc").kosong();
    w.kunci("tahap").teks(tahap);
    w.tutup_objek();
    return keluar;
  }
  json mc = std::move(*baris);
  const std::string mc_id = teks_json(mc["id"]);

  struct Baris {
    double volume = 0;
    std::string keterangan;
  };
  PetaTeks<Baris> tersimpan;
  {
    // The block ends this statement before the queries that follow.
    auto st = COBA(db.siapkan("SELECT item_id, volume, keterangan FROM mc_item WHERE mc_id = ?1"));
    PASTIKAN(st.ikat(1, mc_id));
    while (COBA(st.langkah())) {
      Baris& b = tersimpan[st.kolom_teks_lihat(0)];
      b.volume = st.kolom_real(1);
      b.keterangan = st.kolom_teks_lihat(2);
    }
  }
  // Each item's price and contract volume as plain values: the estimate's
  // tree, a json object of 20 members an item, was most of the reading.
  const RabRingan rab = COBA(hitung_rab_ringan(db, proyek_id));
  auto terpasang = COBA(volume_terpasang(db, proyek_id));

  // Written as it is computed, members in the order of the sorted tree
  // that the reply was before: the totals and the count of items that
  // differ come after the sections that sum them.
  keluar.isi.reserve(static_cast<size_t>(rab.jumlah_item) * 300 + 1024);
  // Increases and decreases are summed apart, both as positive amounts, so that they do not cancel
  // each other out.
  double nilai_awal = 0, tambah = 0, kurang = 0;
  int64_t berbeda = 0;
  w.buka_objek();
  w.kunci("bagian").buka_larik();
  for (const auto& b : rab.bagian) {
    w.buka_objek();
    w.kunci("item").buka_larik();
    for (const auto& it : b.item) {
      const double vol_kontrak = it.volume_kontrak();
      const double hs = it.hs;
      const Baris* t = tersimpan.cari(it.id);
      // An item without a row in the certificate, such as one added to the estimate after it was
      // made, counts at its contract volume and so shows no difference.
      const double volume = t ? t->volume : vol_kontrak;
      const double selisih = volume - vol_kontrak;
      const double nilai_selisih = hs * selisih;
      const double* p = terpasang.cari(it.id);
      nilai_awal += vol_kontrak * hs;
      // With hs 1000, contract 10 and measured 8, selisih is -2 and nilai_selisih -2000;
      // subtracting that raises kurang by 2000.
      if (nilai_selisih > 0)
        tambah += nilai_selisih;
      else
        kurang -= nilai_selisih;
      // The tolerance keeps rounding such as 0.1 + 0.2 against 0.3 from counting as a change. The
      // test is on volume, not value, so an item whose hs is 0 is counted too.
      if (std::fabs(selisih) > 1e-9) ++berbeda;
      w.buka_objek();
      w.kunci("hs").angka(hs);
      w.kunci("id").teks(it.id);
      w.kunci("keterangan").teks(t ? std::string_view(t->keterangan) : std::string_view());
      w.kunci("nilai_kontrak").angka(vol_kontrak * hs);
      w.kunci("nilai_mc").angka(hs * volume);
      w.kunci("nilai_selisih").angka(nilai_selisih);
      w.kunci("no").teks(it.no);
      w.kunci("satuan").teks(it.satuan);
      w.kunci("selisih").angka(selisih);
      // Installed volume is shown for comparison only and enters none of the sums.
      w.kunci("terpasang").angka(p ? *p : 0.0);
      w.kunci("uraian").teks(it.uraian);
      w.kunci("vol_kontrak").angka(vol_kontrak);
      w.kunci("volume").angka(volume);
      w.tutup_objek();
    }
    w.tutup_larik();
    w.kunci("nama").nilai(b.nama);
    w.kunci("no").teks(b.no);
    w.tutup_objek();
  }
  w.tutup_larik();
  // With nilai_awal 10000, tambah 500 and kurang 2000 this gives 8500, the value at the measured
  // volumes.
  const double nilai_akhir = nilai_awal + tambah - kurang;
  // ppn_persen is a percentage: 11 gives a factor of 1.11.
  const double faktor = 1 + rab.ppn_persen / 100;
  // Parsing does not throw here. Broken or empty text, or JSON that is no object, is answered as
  // {} so that the reading still succeeds.
  json pihak = json::parse(teks_json(mc["pihak"]), nullptr, false);
  mc["pihak"] = pihak.is_object() ? std::move(pihak) : json::object();
  w.kunci("berbeda").bulat(berbeda);
  // A failure here leaves the function, and the half-written text is dropped with it.
  w.kunci("dokumen").bulat(COBA(hitung_dokumen_mc(db, mc_id)));
  w.kunci("jenis").teks(jenis);
  w.kunci("kurang").angka(kurang);
  w.kunci("mc").nilai(mc);
  w.kunci("nilai_akhir").angka(nilai_akhir);
  w.kunci("nilai_akhir_ppn").angka(faktor * nilai_akhir);
  w.kunci("nilai_awal").angka(nilai_awal);
  w.kunci("nilai_awal_ppn").angka(faktor * nilai_awal);
  // Without a contract value the percentage is 0 instead of a division by zero. In the example
  // above it is (8500 - 10000) / 10000 * 100 = -15.
  w.kunci("perubahan_persen").angka(nilai_awal > 0 ? (nilai_akhir - nilai_awal) / nilai_awal * 100 : 0.0);
  w.kunci("ppn_persen").angka(rab.ppn_persen);
  w.kunci("tahap").teks(tahap);
  w.kunci("tambah").angka(tambah);
  // Measures the increases alone, so it is 5 in the same example although the total went down.
  w.kunci("tambah_persen").angka(nilai_awal > 0 ? tambah / nilai_awal * 100 : 0.0);
  w.tutup_objek();
  return keluar;
}

// Parses the text reply back into json, so both forms come from one calculation.
HasilOperasi mc_baca(Db& db, const json& args) { return teks_ke_json<mc_baca_teks>(db, args); }

// Changes only the fields present in args: an absent one keeps its value, while an empty text
// clears it.
HasilOperasi mc_ubah(Db& db, const json& args) {
  auto [id, mc] = COBA(mc_bisa_diubah(db, args));
  // A column name cannot be bound as a parameter, so it is joined into the SQL; the names come
  // from this fixed list and never from args.
  for (const char* kolom : {"nomor", "lokasi", "catatan"}) {
    auto t = teks_opsional(args, kolom);
    if (!t) continue;
    PASTIKAN(db.ubah("UPDATE mc SET " + std::string(kolom) + " = ?2 WHERE id = ?1", id, std::string(pangkas(*t))));
  }
  if (auto t = teks_opsional(args, "tanggal")) {
    std::string tanggal(pangkas(*t));
    // An empty date is stored as it is and clears the old one; mc_status will then refuse the
    // approval.
    if (!tanggal.empty()) {
      auto baku = tanggal_baku(tanggal);
      if (!baku) return galat_pesan("Tanggal tidak valid (format TTTT-BB-HH).");
      tanggal = std::move(*baku);
    }
    PASTIKAN(db.ubah("UPDATE mc SET tanggal = ?2 WHERE id = ?1", id, tanggal));
  }
  // The parties are replaced as a whole, not merged, so the client must send the complete object.
  // Anything but an object is ignored.
  if (auto p = args.find("pihak"); p != args.end() && p->is_object())
    PASTIKAN(db.ubah("UPDATE mc SET pihak = ?2 WHERE id = ?1", id, p->dump()));
  PASTIKAN(sentuh_mc(db, id));
  return json{{"ok", true}};
}

HasilOperasi mc_ubah_item(Db& db, const json& args) {
  auto [id, mc] = COBA(mc_bisa_diubah(db, args));
  auto item_id = COBA(teks_wajib(args, "item_id", "Pekerjaan"));
  // An UPDATE that matches no row reports no error, so the item's presence is checked first.
  auto ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM mc_item WHERE mc_id = ?1 AND item_id = ?2", id, item_id));
  if (ada.value_or(0) == 0) return galat_pesan(isi_pesan("Pekerjaan tidak ada di {} ini.", {nama_jenis_mc(mc.jenis)}));
  // Asking for the key first separates a volume that was not sent, which stays as it is, from one
  // that is no number, which is an error.
  if (args.contains("volume")) {
    auto v = angka_opsional(args, "volume");
    if (!v) return galat_pesan("Volume harus angka.");
    if (*v < 0) return galat_pesan("Volume tidak boleh negatif.");
    PASTIKAN(db.ubah("UPDATE mc_item SET volume = ?3 WHERE mc_id = ?1 AND item_id = ?2", id, item_id, *v));
  }
  if (auto k = teks_opsional(args, "keterangan"))
    PASTIKAN(db.ubah("UPDATE mc_item SET keterangan = ?3 WHERE mc_id = ?1 AND item_id = ?2", id, item_id,
                     std::string(pangkas(*k))));
  PASTIKAN(sentuh_mc(db, id));
  return json{{"ok", true}};
}

// Moves a certificate through its states: draf or ditolak to diajukan by "ajukan"; from there to
// draf by "tarik", ditolak by "tolak" or disetujui by "setujui"; and from disetujui back to draf
// by "buka". The new state is settled first and written in one UPDATE at the end, so a refused
// action changes nothing.
HasilOperasi mc_status(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "BA MC"));
  // Uses cari_mc and not mc_bisa_diubah, since submitted and approved certificates must be able to
  // change state as well.
  auto mc = COBA(cari_mc(db, id));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  const std::string catatan(pangkas(teks_opsional(args, "catatan").value_or(std::string())));
  auto kepala = COBA(db.satu("SELECT nomor, tanggal FROM mc WHERE id = ?1", id));
  const std::string nama = nama_jenis_mc(mc.jenis);
  const std::string& s = mc.status;

  std::string baru;
  if ((s == "draf" || s == "ditolak") && aksi == "ajukan") {
    baru = "diajukan";
  } else if (s == "diajukan" && aksi == "tarik") {
    baru = "draf";
  } else if (s == "diajukan" && aksi == "tolak") {
    // Rejecting and reopening both need a note, and it replaces the certificate's catatan.
    if (catatan.empty()) return galat_pesan("Tulis alasan penolakan dari pengawas/PPK.");
    baru = "ditolak";
  } else if (s == "diajukan" && aksi == "setujui") {
    // Both fields can be edited only in draf or ditolak, so a submitted certificate that lacks one
    // has to be withdrawn or rejected before it can be approved.
    if (teks_json((*kepala)["nomor"]).empty() || teks_json((*kepala)["tanggal"]).empty())
      return galat_pesan(isi_pesan("Isi nomor dan tanggal {} yang ditandatangani dulu.", {nama}));
    baru = "disetujui";
  } else if (s == "disetujui" && aksi == "buka") {
    if (catatan.empty()) return galat_pesan("Tulis alasan membuka ulang BA yang sudah disetujui.");
    baru = "draf";
  } else {
    // Unknown actions end here too, along with known ones that do not fit the current status.
    return galat_pesan(isi_pesan("{} berstatus {}; aksi ini tidak bisa dilakukan.", {nama, s}));
  }
  // Without a note the stored catatan is left alone, so a reason for rejection stays readable
  // after the certificate is submitted again.
  if (catatan.empty())
    PASTIKAN(db.ubah("UPDATE mc SET status = ?2, diubah = ?3 WHERE id = ?1", id, baru, waktu_teks()));
  else
    PASTIKAN(db.ubah("UPDATE mc SET status = ?2, catatan = ?3, diubah = ?4 WHERE id = ?1", id, baru, catatan,
                     waktu_teks()));
  return json{{"status", baru}};
}

}  // namespace kestrova
