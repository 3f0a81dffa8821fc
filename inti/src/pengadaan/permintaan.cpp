// Material requests: sending one from the site (stored once however often a
// phone resends it), the project manager's decision, the list and one
// request with what live orders already order of each line.
#include <optional>
#include <unordered_map>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/bahan/induk.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pengadaan/baris.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/pengadaan_dalam.hpp"

namespace kestrova {

// Returns the date in its stored form, so "2025-3-05" becomes "2025-03-05". With month and day
// padded, two results compare correctly as plain text, which permintaan_kirim relies on.
Bantu<std::string> tanggal_dokumen(std::string_view teks) {
  PASTIKAN(periksa_tanggal(teks));
  auto baku = tanggal_baku(teks);
  if (!baku) return galat_bantu(isi_pesan("Tanggal \"{}\" tidak valid.", {std::string(teks)}));
  return *baku;
}

// Resolves one request line in a fixed order: the key comes from code, name and unit, the purchase
// unit is checked for that key and converts the entered amount, and the diameter check uses the
// result to settle the final key. With 50 kg per zak, an entered 20 gives jumlah 1000, jumlah_beli
// 20 and faktor 50.
Bantu<BarisBahan> selesaikan_baris(Db& db, std::string_view proyek_id, const json& b, double jumlah,
                                   const std::string& kode, const std::string& nama, const std::string& satuan,
                                   const std::map<std::string, VarianBesi>& varian) {
  BarisBahan h;
  h.kode = kunci_induk(kode);
  const std::string kunci = kunci_baris(kode, nama, satuan);
  h.beli = COBA(cek_satuan_beli(db, proyek_id, kunci, satuan, b, jumlah));
  h.kunci = COBA(cek_diameter_baris(db, proyek_id, kunci, nama, h.beli));
  // Looked up by the key the diameter check returned, not by the first one. A variant's own name
  // replaces the typed name; without a variant the typed name stays.
  auto v = varian.find(h.kunci);
  h.nama = v != varian.end() ? v->second.nama : nama;
  return h;
}

namespace {

// A checked line waiting to be stored. An empty item_id means the line names no work item: it is
// stored as null and takes no part in the over-need check.
struct BarisMr {
  BarisBahan bahan;
  std::string satuan, catatan;
  std::optional<std::string> item_id;
};

// The over-need warnings of the lines just stored: what the live requests
// ask for against the budget's need of the same work item and material.
Bantu<json> lebih_kebutuhan(Db& db, std::string_view proyek_id, const std::vector<BarisMr>& baris,
                            const std::unordered_map<std::string, std::string>& uraian) {
  std::map<std::pair<std::string, std::string>, double> perlu;
  for (auto& k : COBA(kebutuhan_bahan(db, proyek_id))) perlu[{k.item_id, k.kunci}] = k.jumlah;
  // This loop must follow the one above: its assignment overwrites the budget figure where both
  // give the same work item and key.
  for (auto& [kunci, berat] : COBA(kebutuhan_besi_versi(db, proyek_id))) perlu[kunci] = berat.beli;
  // Read after the insert in permintaan_kirim, so the totals already contain the lines being
  // checked; adding their amounts here would count them twice.
  auto diminta = COBA(jumlah_diminta(db, proyek_id));
  json hasil = json::array();
  for (const auto& b : baris) {
    if (!b.item_id) continue;
    const std::pair<std::string, std::string> kunci{*b.item_id, b.bahan.kunci};
    auto p = perlu.find(kunci);
    auto d = diminta.find(kunci);
    // A pair without a known need gives no warning, and the factor leaves a margin of 0.01
    // percent: for a need of 100, a total of 100.01 passes and 100.011 is reported. Two lines with
    // the same pair each add the same message.
    if (p == perlu.end() || d == diminta.end() || !(d->second > p->second * 1.0001)) continue;
    auto u = uraian.find(*b.item_id);
    // {2} repeats the unit after the need and {4} picks the description, so the order of the
    // arguments matters.
    hasil.push_back(isi_pesan("{}: diminta total {} {}, kebutuhan RAB {} {2} untuk {4}",
                              {b.bahan.nama, format_angka(d->second), b.satuan, format_angka(p->second),
                               u != uraian.end() ? u->second : std::string()}));
  }
  return hasil;
}

}  // namespace

// Works in three stages: it answers a resend, checks head and lines in memory, then takes a number
// and writes head, lines and the mark on a replaced request. The over-need check comes last;
// exceeding the need is only a warning, but an error there still fails the call after the rows are
// in. No transaction is opened in this body, so undoing those writes rests with the caller.
HasilOperasi permintaan_kirim(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_kontrak_pengadaan(db, proyek_id));
  auto id = COBA(teks_wajib(args, "id", "Nomor permintaan"));
  if (!id_sah(id)) return galat_pesan("Nomor permintaan tidak valid.");
  const std::string oleh_id = teks_opsional(args, "_oleh_id").value_or("");
  const std::string oleh = teks_opsional(args, "_oleh").value_or("");
  // The id is looked up across all projects. A match on both project and author is a resend and
  // gets the marker before dates and lines are read, so it succeeds even if its content would no
  // longer pass.
  if (auto ada = COBA(db.satu("SELECT proyek_id, pembuat_id FROM mr WHERE id = ?1", id))) {
    if ((*ada)["proyek_id"] == proyek_id && (*ada)["pembuat_id"] == oleh_id) return json{{"id", id}, {"sudah", true}};
    return galat_pesan("Nomor permintaan sudah dipakai.");
  }
  auto tanggal = COBA(tanggal_dokumen(COBA(teks_wajib(args, "tanggal", "Tanggal"))));
  std::optional<std::string> perlu;
  if (auto t = teks_opsional(args, "perlu_tanggal"); t && !pangkas(*t).empty()) {
    perlu = COBA(tanggal_dokumen(pangkas(*t)));
    // Text comparison works because both dates are in stored form: a raw "2025-9-30" would sort
    // after "2025-10-01", the padded one sorts before it. The request day itself is allowed.
    if (*perlu < tanggal) return galat_pesan("Tanggal diperlukan tidak boleh sebelum tanggal permintaan.");
  }

  // One empty object serves twice: looping over it gives no lines when "baris" is missing or not
  // an array, and it stands in for a line that is not an object, on which value() would throw.
  const json kosong = json::object();
  const json& masukan = args.is_object() && args.contains("baris") && args["baris"].is_array() ? args["baris"] : kosong;
  // Only the work items the lines name are looked up, not every item of the
  // project.
  json item_disebut = json::array();
  for (const auto& b : masukan) item_disebut.push_back(teks_json(anggota(b, "item_id")));
  auto uraian = COBA(uraian_item_terpilih(db, proyek_id, item_disebut.dump()));
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  auto varian = COBA(peta_varian_kunci(db, proyek_id));

  std::vector<BarisMr> baris;
  for (const auto& b : masukan) {
    const json& o = b.is_object() ? b : kosong;
    std::string nama = teks_json(o.value("nama", json())), satuan = teks_json(o.value("satuan", json())),
                kode = teks_json(o.value("kode", json()));
    if (nama.empty() && kode.empty()) continue;
    auto kode_bahan = COBA(cocokkan_bahan(db, proyek_id, kode, nama, satuan));
    // Checked after the matching, so a line with a code but no name is refused here, while one
    // with neither was already skipped.
    if (nama.empty()) return galat_pesan("Nama material wajib diisi.");
    if (satuan.empty()) return galat_pesan(isi_pesan("Satuan \"{}\" wajib diisi.", {nama}));
    auto jumlah = angka_opsional(o, "jumlah");
    if (!jumlah) return galat_pesan(isi_pesan("Jumlah \"{}\" harus angka.", {nama}));
    // The negated comparison also refuses NaN, which a test for <= 0 would let through.
    if (!(*jumlah > 0)) return galat_pesan(isi_pesan("Jumlah \"{}\" harus lebih dari 0.", {nama}));
    BarisMr r;
    if (auto item = teks_json(o.value("item_id", json())); !item.empty()) {
      if (!uraian.contains(item)) return galat_pesan("Pekerjaan tidak ada di proyek ini.");
      r.item_id = item;
    }
    r.bahan = COBA(selesaikan_baris(db, proyek_id, o, *jumlah, kode_bahan, nama, satuan, varian));
    r.satuan = satuan;
    r.catatan = teks_json(o.value("catatan", json()));
    baris.push_back(std::move(r));
  }
  if (baris.empty()) return galat_pesan("Permintaan masih kosong: pilih material dan jumlahnya.");

  std::optional<std::string> ganti;
  // A correction must name a rejected request of the same project that has no correction yet. The
  // author is not compared, so someone else may send it.
  if (auto g = teks_opsional(args, "ganti_id"); g && !g->empty()) {
    auto lama = COBA(db.satu("SELECT proyek_id, status, diganti FROM mr WHERE id = ?1", *g));
    if (!lama) return galat_pesan("Permintaan yang diperbaiki tidak ditemukan.");
    if ((*lama)["proyek_id"] != proyek_id || (*lama)["status"] != "ditolak" || (*lama)["diganti"] == 1)
      return galat_pesan("Hanya permintaan yang ditolak (dan belum diperbaiki) yang bisa diperbaiki.");
    ganti = *g;
  }

  // Taken only once the input has passed. The date goes into it, as in PM-001/III/2025 for
  // 2025-03-05.
  auto nomor = COBA(nomor_dokumen_baru(db, "mr", proyek_id, "PM", tanggal));
  PASTIKAN(db.ubah("INSERT INTO mr(id, proyek_id, nomor, tanggal, perlu_tanggal, pembuat_id, pembuat, dibuat, status, "
                   "catatan, ganti_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'diajukan', ?9, ?10)",
                   id, proyek_id, nomor, tanggal, perlu, oleh_id, oleh, waktu_teks(),
                   teks_json(args.value("catatan", json())), ganti));
  auto st = COBA(db.siapkan(
      "INSERT INTO mr_baris(id, mr_id, urut, kode, kunci, nama, satuan, jumlah, item_id, catatan, satuan_beli_id, "
      "satuan_beli, jumlah_beli, faktor) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"));
  for (size_t i = 0; i < baris.size(); ++i) {
    const auto& b = baris[i];
    // The line id is the request id plus the position, such as mr-aaaaaaaa-0. Positions count the
    // kept lines, so skipped ones leave no gap.
    PASTIKAN(st.ikat_semua(id + "-" + std::to_string(i), id, static_cast<int64_t>(i), b.bahan.kode, b.bahan.kunci,
                           b.bahan.nama, b.satuan, b.bahan.beli.jumlah, b.item_id, b.catatan,
                           b.bahan.beli.satuan_beli_id, b.bahan.beli.satuan_beli, b.bahan.beli.jumlah_beli,
                           b.bahan.beli.faktor));
    while (COBA(st.langkah())) {
    }
    st.ulang();
  }
  // Closes the rejected request: the check above then refuses a second correction, and
  // permintaan_periksa refuses further decisions.
  if (ganti) PASTIKAN(db.ubah("UPDATE mr SET diganti = 1 WHERE id = ?1", *ganti));
  auto lebih = COBA(lebih_kebutuhan(db, proyek_id, baris, uraian));
  return json{{"id", id}, {"nomor", nomor}, {"lebih_kebutuhan", std::move(lebih)}};
}

// Counts order lines, not orders: one order taking two lines of the request gives 2. Cancelled and
// rejected orders are left out, while drafts count.
Bantu<int64_t> po_dari_permintaan(Db& db, std::string_view id) {
  auto n = COBA(db.nilai<int64_t>(
      "SELECT count(*) FROM po_baris pb JOIN po o ON o.id = pb.po_id "
      "WHERE o.status NOT IN ('batal', 'ditolak') AND pb.mr_baris_id IN (SELECT id FROM mr_baris WHERE mr_id = ?1)",
      id));
  return n.value_or(0);
}

// A waiting request can be approved or rejected; an approved one can only be rejected, and only
// while no live order uses it. A rejected one is final and is followed up by a new request
// carrying ganti_id. Refusals return before the update, so the row stays as it was.
HasilOperasi permintaan_periksa(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Permintaan"));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  const std::string catatan(pangkas(teks_opsional(args, "catatan").value_or("")));
  auto mr = COBA(db.satu("SELECT status, diganti FROM mr WHERE id = ?1", id));
  if (!mr) return galat_pesan("Permintaan tidak ditemukan.");
  // Has to come before the status test: a replaced request is also ditolak and would otherwise get
  // the less exact message.
  if ((*mr)["diganti"] == 1) return galat_pesan("Permintaan ini sudah diganti perbaikan.");
  const std::string status = teks_json((*mr)["status"]);
  if (status == "ditolak") return galat_pesan("Permintaan sudah ditolak.");
  std::string baru;
  if (aksi == "setujui") {
    if (status == "disetujui") return galat_pesan("Permintaan sudah disetujui.");
    if (status != "diajukan") return galat_pesan("Aksi tidak dikenal.");
    baru = "disetujui";
  } else if (aksi == "tolak") {
    if (status != "diajukan" && status != "disetujui") return galat_pesan("Aksi tidak dikenal.");
    if (catatan.empty()) return galat_pesan("Tulis alasan penolakan.");
    if (status == "disetujui" && COBA(po_dari_permintaan(db, id)) > 0)
      return galat_pesan("Permintaan sudah dibuatkan PO; batalkan PO-nya dulu.");
    baru = "ditolak";
  } else {
    return galat_pesan("Aksi tidak dikenal.");
  }
  // These columns hold the latest decision only: rejecting an approved request overwrites who
  // approved it, when and with what note.
  PASTIKAN(db.ubah("UPDATE mr SET status = ?2, periksa_oleh = ?3, periksa_waktu = ?4, periksa_catatan = ?5 WHERE id = ?1",
                   id, baru, teks_opsional(args, "_oleh").value_or(""), waktu_teks(), catatan));
  return json{{"status", baru}};
}

// Reads the project's order sums, lines and corrections into maps first, then fetches one head per
// id, so the lines are scanned once however many ids are asked for. The result follows the order
// of ids and leaves out an id that is not in the project. An id must not appear twice, because its
// lines are moved out of the map on first use.
Bantu<std::vector<json>> detail_mr_proyek(Db& db, std::string_view proyek_id, const std::vector<std::string>& ids) {
  std::unordered_map<std::string, double> dipesan;
  {
    auto st = COBA(db.siapkan(
        "SELECT pb.mr_baris_id, sum(pb.jumlah) FROM po o JOIN po_baris pb ON pb.po_id = o.id "
        "WHERE o.proyek_id = ?1 AND pb.mr_baris_id IS NOT NULL AND o.status NOT IN ('batal', 'ditolak') "
        "GROUP BY pb.mr_baris_id"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) dipesan[st.kolom_teks(0)] = st.kolom_real(1);
  }
  std::unordered_map<std::string, json> baris;
  {
    // One pass over the lines of all the project's requests (the lines
    // carry no index by request), each with the description of its work
    // item when that is the project's, found by its id.
    auto st = COBA(db.siapkan(
        "SELECT b.mr_id, b.id, b.kode, b.kunci, b.nama, b.satuan, b.jumlah, b.item_id, b.catatan, b.satuan_beli_id, "
        "b.satuan_beli, coalesce(b.jumlah_beli, b.jumlah) AS jumlah_beli, b.faktor, i.uraian AS pekerjaan "
        "FROM mr_baris b LEFT JOIN item i ON i.id = b.item_id AND i.proyek_id = ?1 "
        "WHERE b.mr_id IN (SELECT id FROM mr WHERE proyek_id = ?1) ORDER BY b.mr_id, b.urut"));
    PASTIKAN(st.ikat(1, proyek_id));
    const KolomBernama k(st);
    const int c_mr_id = k["mr_id"], c_id = k["id"], c_kode = k["kode"], c_kunci = k["kunci"], c_nama = k["nama"],
              c_satuan = k["satuan"], c_jumlah = k["jumlah"], c_item_id = k["item_id"], c_catatan = k["catatan"],
              c_satuan_beli_id = k["satuan_beli_id"], c_satuan_beli = k["satuan_beli"],
              c_jumlah_beli = k["jumlah_beli"], c_faktor = k["faktor"], c_pekerjaan = k["pekerjaan"];
    while (COBA(st.langkah())) {
      const std::string baris_id = st.kolom_teks(c_id);
      json item = st.kolom_teks_atau_null(c_item_id);
      json pekerjaan = st.kolom_teks_atau_null(c_pekerjaan);
      auto d = dipesan.find(baris_id);
      auto [it, baru] = baris.try_emplace(st.kolom_teks(c_mr_id), json::array());
      // A line that no live order names shows dipesan 0, and the coalesce in the query fills a
      // null jumlah_beli with jumlah.
      it->second.push_back({{"id", baris_id},
                            {"kode", st.kolom_teks(c_kode)},
                            {"kunci", st.kolom_teks(c_kunci)},
                            {"nama", st.kolom_teks(c_nama)},
                            {"satuan", st.kolom_teks(c_satuan)},
                            {"jumlah", angka_json(st.kolom_real(c_jumlah))},
                            {"item_id", std::move(item)},
                            {"pekerjaan", std::move(pekerjaan)},
                            {"catatan", st.kolom_teks(c_catatan)},
                            {"dipesan", angka_json(d == dipesan.end() ? 0.0 : d->second)},
                            {"satuan_beli_id", st.kolom_teks_atau_null(c_satuan_beli_id)},
                            {"satuan_beli", st.kolom_teks(c_satuan_beli)},
                            {"jumlah_beli", angka_json(st.kolom_real(c_jumlah_beli))},
                            {"faktor", angka_json(st.kolom_real(c_faktor))}});
    }
  }
  // Maps a corrected request to its correction. try_emplace keeps the first entry, so by rowid
  // order the earliest correction would win.
  std::unordered_map<std::string, std::string> perbaikan;
  {
    auto st = COBA(db.siapkan("SELECT ganti_id, id FROM mr WHERE proyek_id = ?1 AND ganti_id IS NOT NULL ORDER BY rowid"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) perbaikan.try_emplace(st.kolom_teks(0), st.kolom_teks(1));
  }
  auto st = COBA(db.siapkan(
      "SELECT id, proyek_id, nomor, tanggal, perlu_tanggal, pembuat_id, pembuat, dibuat, status, periksa_oleh, "
      "periksa_waktu, periksa_catatan, catatan, ganti_id, diganti FROM mr WHERE id = ?1 AND proyek_id = ?2"));
  const KolomBernama k(st);
  const int c_id = k["id"], c_proyek_id = k["proyek_id"], c_nomor = k["nomor"], c_tanggal = k["tanggal"],
            c_perlu_tanggal = k["perlu_tanggal"], c_pembuat_id = k["pembuat_id"], c_pembuat = k["pembuat"],
            c_dibuat = k["dibuat"], c_status = k["status"], c_periksa_oleh = k["periksa_oleh"],
            c_periksa_waktu = k["periksa_waktu"], c_periksa_catatan = k["periksa_catatan"],
            c_catatan = k["catatan"], c_ganti_id = k["ganti_id"], c_diganti = k["diganti"];
  std::vector<json> hasil;
  hasil.reserve(ids.size());
  for (const auto& id : ids) {
    PASTIKAN(st.ikat_semua(id, proyek_id));
    if (COBA(st.langkah())) {
      auto b = baris.find(id);
      auto p = perbaikan.find(id);
      hasil.push_back({{"id", st.kolom_teks(c_id)},
                       {"proyek_id", st.kolom_teks(c_proyek_id)},
                       {"nomor", st.kolom_teks(c_nomor)},
                       {"tanggal", st.kolom_teks(c_tanggal)},
                       {"perlu_tanggal", st.kolom_teks_atau_null(c_perlu_tanggal)},
                       {"pembuat_id", st.kolom_teks(c_pembuat_id)},
                       {"pembuat", st.kolom_teks(c_pembuat)},
                       {"dibuat", st.kolom_teks(c_dibuat)},
                       {"status", st.kolom_teks(c_status)},
                       {"periksa_oleh", st.kolom_teks_atau_null(c_periksa_oleh)},
                       {"periksa_waktu", st.kolom_teks_atau_null(c_periksa_waktu)},
                       {"periksa_catatan", st.kolom_teks(c_periksa_catatan)},
                       {"catatan", st.kolom_teks(c_catatan)},
                       {"ganti_id", st.kolom_teks_atau_null(c_ganti_id)},
                       {"diganti", st.kolom_int(c_diganti) == 1},
                       {"baris", b == baris.end() ? json::array() : std::move(b->second)},
                       {"perbaikan", p == perbaikan.end() ? json(nullptr) : json(p->second)}});
    }
    // Stands outside the if, so the statement is also reset after an id that found no row.
    st.ulang();
  }
  return hasil;
}

// Finds the project first because the reading is by project; one request therefore costs a pass
// over all the project's request lines.
Bantu<json> detail_mr(Db& db, std::string_view id) {
  auto proyek = COBA(db.nilai<std::string>("SELECT proyek_id FROM mr WHERE id = ?1", id));
  if (!proyek) return galat_bantu("Permintaan tidak ditemukan.");
  auto hasil = COBA(detail_mr_proyek(db, *proyek, {std::string(id)}));
  if (hasil.empty()) return galat_bantu("Permintaan tidak ditemukan.");
  return std::move(hasil.front());
}

HasilOperasi permintaan_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto milik = teks_opsional(args, "_hanya_milik");
  std::vector<std::string> ids;
  {
    // A null ?2 opens the author condition. Creation time and then rowid break ties within a date,
    // which decides who falls inside the 300.
    auto st = COBA(db.siapkan(
        "SELECT id FROM mr WHERE proyek_id = ?1 AND (?2 IS NULL OR pembuat_id = ?2) "
        "ORDER BY tanggal DESC, dibuat DESC, rowid DESC LIMIT 300"));
    PASTIKAN(st.ikat_semua(proyek_id, milik));
    while (COBA(st.langkah())) ids.push_back(st.kolom_teks(0));
  }
  json daftar = json::array();
  int64_t perlu = 0;
  for (auto& mr : COBA(detail_mr_proyek(db, proyek_id, ids))) {
    // Must precede the move below, which empties mr. The count covers the listed requests only,
    // and so just the author's own under _hanya_milik.
    if (mr["status"] == "diajukan") ++perlu;
    daftar.push_back(std::move(mr));
  }
  return json{{"permintaan", std::move(daftar)}, {"perlu_diperiksa", perlu}};
}

HasilOperasi permintaan_baca(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Permintaan"));
  auto mr = COBA(detail_mr(db, id));
  if (auto milik = teks_opsional(args, "_hanya_milik"); milik && mr["pembuat_id"] != *milik)
    return galat_pesan("Anda hanya bisa melihat permintaan Anda sendiri.");
  return mr;
}

}  // namespace kestrova
