// Purchase orders: saving a draft (its lines bounded by what is left of the
// approved request lines they order), the workflow from draft to sent and
// closed, and the read side that every view of an order goes through.
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include "inti/src/bahan/bahan.hpp"
#include "inti/src/bahan/induk.hpp"
#include "inti/src/lapangan/lapangan.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/pengadaan/baris.hpp"
#include "inti/src/pengadaan/pengadaan.hpp"
#include "inti/src/pengadaan/pengadaan_dalam.hpp"

namespace kestrova {

namespace {

// One checked line of an order, kept in memory until every line has passed and only then written
// to po_baris. `bahan.beli` holds the quantity twice: `jumlah` in stock units and `jumlah_beli` in
// purchase units, tied by `faktor`. Four bags of 50 kg are jumlah 200, jumlah_beli 4 and faktor
// 50.
struct BarisPo {
  // Order id, a dash and the position of the entry in the input, with skipped entries counted.
  std::string id;
  // Empty when the line is not tied to a request; no remainder is checked then.
  std::optional<std::string> mr_baris_id;
  BarisBahan bahan;
  // Unit of `bahan.beli.jumlah`, the stock quantity, and not of the quantity typed by the buyer.
  std::string satuan;
  // Price of one purchase unit. A 50 kg bag at 65,000 is held as 65000; the price per kg (1300) is
  // derived on reading.
  double harga = 0;
};

// What is left of a request line for this line, or its refusal. `simpan_ini`
// is what earlier lines of the same save already take of it.
Bantu<void> cek_sisa_permintaan(Db& db, std::string_view proyek_id, std::string_view po_id, const std::string& mr_baris_id,
                                const BarisPo& b, double simpan_ini) {
  // Project and status live on the request head and the quantity on its line, so one joined row
  // answers all the checks below.
  auto st = COBA(db.siapkan(
      "SELECT m.proyek_id, m.status, b.jumlah FROM mr_baris b JOIN mr m ON m.id = b.mr_id WHERE b.id = ?1"));
  PASTIKAN(st.ikat(1, mr_baris_id));
  if (!COBA(st.langkah())) return galat_bantu("Baris permintaan tidak ditemukan.");
  // The sum further down filters by request line alone, so the project and the approval of the
  // request have to be settled here first.
  if (st.kolom_teks_lihat(0) != proyek_id) return galat_bantu("Permintaan dari proyek lain.");
  if (st.kolom_teks_lihat(1) != "disetujui") return galat_bantu("Permintaan belum disetujui PM.");
  const double diminta = st.kolom_real(2);
  // Counts what other orders take of the same request line. The order being saved is left out,
  // since its stored lines are about to be replaced, and cancelled or rejected orders hold nothing
  // back. Drafts do count.
  auto lain = COBA(db.nilai<double>(
      "SELECT sum(pb.jumlah) FROM po_baris pb JOIN po o ON o.id = pb.po_id "
      "WHERE pb.mr_baris_id = ?1 AND o.id <> ?2 AND o.status NOT IN ('batal', 'ditolak')",
      mr_baris_id, po_id));
  // The sum is null when no other order uses the line, hence the fallback to 0.
  const double dipesan = lain.value_or(0) + simpan_ini;
  // Both sides are in stock units. The margin of 0.01% absorbs rounding from unit conversion: of
  // 100 kg requested with 40 kg ordered elsewhere, 60.005 kg passes (100.005 against 100.01) and
  // 60.02 kg is refused. The message gives the exact remainder, 60, without the margin; its `{2}`
  // prints the unit a second time.
  if (b.bahan.beli.jumlah + dipesan > diminta * 1.0001)
    return galat_bantu(isi_pesan("\"{}\": jumlah PO ({} {}) melebihi sisa permintaan ({} {2}).",
                                 {b.bahan.nama, format_angka(b.bahan.beli.jumlah), b.satuan,
                                  format_angka(diminta - dipesan)}));
  return {};
}

}  // namespace

// Creates an order or replaces the content of a draft or rejected one. The head and all lines are
// checked first and collected in `baris`; the po and po_baris rows are written only after that, so
// a refused line leaves the stored order as it was. The reply carries just the id.
HasilOperasi po_simpan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(cek_kontrak_pengadaan(db, proyek_id));
  // The caller may choose the id. One that names no order yet creates the order under that id, and
  // a missing or empty one gets a new UUID.
  std::string id = teks_opsional(args, "id").value_or("");
  if (id.empty()) id = uuid_v4();
  auto ada = COBA(db.satu("SELECT proyek_id, status FROM po WHERE id = ?1", id));
  if (ada) {
    // Compared before anything is changed, because the UPDATE below selects by id alone and would
    // otherwise edit an order of another project.
    if ((*ada)["proyek_id"] != proyek_id) return galat_pesan("PO dari proyek lain.");
    // Only these two statuses may be edited; an order under decision or already approved must keep
    // the content that was submitted.
    if ((*ada)["status"] != "draf" && (*ada)["status"] != "ditolak")
      return galat_pesan(
          "PO yang sudah diajukan/disetujui tidak bisa diubah. Tarik kembali ke draf (selama belum disetujui) atau "
          "batalkan.");
  }
  auto tanggal = COBA(tanggal_dokumen(COBA(teks_wajib(args, "tanggal", "Tanggal PO"))));
  auto pemasok_id = COBA(teks_wajib(args, "pemasok_id", "Pemasok"));
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM pemasok WHERE id = ?1", pemasok_id)).value_or(0) == 0)
    return galat_pesan("Pemasok tidak ditemukan.");
  // A missing or unreadable number counts as 0, so a VAT of "abc" is saved as 0 and not refused.
  const double ppn = angka_opsional(args, "ppn_persen").value_or(0);
  const double ongkir = angka_opsional(args, "ongkir").value_or(0);
  if (ppn < 0 || ppn > 100 || ongkir < 0) return galat_pesan("PPN 0–100%, ongkos kirim tidak negatif.");
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  // Read once for the whole save and handed to `selesaikan_baris` for each line.
  auto varian = COBA(peta_varian_kunci(db, proyek_id));

  std::vector<BarisPo> baris;
  std::unordered_map<std::string, double> simpan_ini;  // request line → stock quantity of this save
  const json kosong = json::object();
  // Anything other than an array is replaced by the empty object, which loops zero times and ends
  // in the "PO masih kosong" refusal. Both branches are const references, so the input is not
  // copied.
  const json& masukan = args.contains("baris") && args["baris"].is_array() ? args["baris"] : kosong;
  size_t posisi = 0;
  double jumlah_po = 0;
  for (const auto& e : masukan) {
    // Advances for skipped entries too. With a nameless entry in the middle of three, the stored
    // ids end in -0 and -2 while `urut` runs 0, 1.
    const size_t ke = posisi++;
    // `value()` throws on a json that is not an object, so a stray entry such as 7 is read as an
    // empty object and then skipped for having no name.
    const json& o = e.is_object() ? e : kosong;
    const std::string nama = teks_json(o.value("nama", json()));
    if (nama.empty()) continue;
    const std::string satuan = teks_json(o.value("satuan", json()));
    if (satuan.empty()) return galat_pesan(isi_pesan("Satuan \"{}\" wajib diisi.", {nama}));
    auto jumlah = angka_opsional(o, "jumlah");
    // Written as a negated comparison so that NaN is refused along with zero and negative numbers.
    if (!jumlah || !(*jumlah > 0)) return galat_pesan(isi_pesan("Jumlah \"{}\" harus angka lebih dari 0.", {nama}));
    auto harga = angka_opsional(o, "harga");
    if (!harga || *harga < 0) return galat_pesan(isi_pesan("Harga satuan \"{}\" harus angka.", {nama}));
    // Zero gets its own message, apart from the unreadable and negative prices above, because it
    // usually means the price has not been filled in.
    if (*harga == 0)
      return galat_pesan(isi_pesan("Harga satuan \"{}\" masih 0. Isi harga dari penawaran pemasok.", {nama}));
    // Quantity and price are both per purchase unit here, so 4 bags at 65,000 give 260,000. The
    // stock quantity of 200 kg must not be multiplied by the bag price.
    if (auto luar = tolak_hasil_kali(*jumlah, *harga, "Jumlah harga \"" + nama + "\" (jumlah × harga satuan)"))
      return galat_pesan(*luar);
    jumlah_po += *jumlah * *harga;
    auto kode = COBA(cocokkan_bahan(db, proyek_id, teks_json(o.value("kode", json())), nama, satuan));
    BarisPo b;
    b.id = id + "-" + std::to_string(ke);
    // From here on the line has its stock quantity and its stock key. `cek_sisa_permintaan` needs
    // the former, so this comes before the request check.
    b.bahan = COBA(selesaikan_baris(db, proyek_id, o, *jumlah, kode, nama, satuan, varian));
    b.satuan = satuan;
    b.harga = *harga;
    if (auto mr = teks_opsional(o, "mr_baris_id"); mr && !mr->empty()) {
      // The map yields 0 the first time a request line is met. The check adds this line's own
      // quantity itself, so the running sum may grow only afterwards; in the other order the line
      // would count twice.
      PASTIKAN(cek_sisa_permintaan(db, proyek_id, id, *mr, b, simpan_ini[*mr]));
      simpan_ini[*mr] += b.bahan.beli.jumlah;
      b.mr_baris_id = *mr;
    }
    baris.push_back(std::move(b));
  }
  if (baris.empty()) return galat_pesan("PO masih kosong.");
  if (auto luar = tolak_jumlah(jumlah_po * (1 + ppn / 100) + ongkir, "PO ini")) return galat_pesan(*luar);
  const std::string syarat = teks_json(args.value("syarat", json()));
  const std::string catatan = teks_json(args.value("catatan", json()));

  // The first write to the order tables; the line checks and the total check all lie above.
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM po WHERE id = ?1", id)).value_or(0) > 0) {
    // Saving returns a rejected order to draft and clears who decided and when. The decision note
    // in `setuju_catatan` stays, as do the number, the creator and the creation time.
    PASTIKAN(db.ubah("UPDATE po SET tanggal = ?2, pemasok_id = ?3, ppn_persen = ?4, ongkir = ?5, catatan = ?6, "
                     "syarat = ?7, status = 'draf', setuju_oleh = NULL, setuju_waktu = NULL WHERE id = ?1",
                     id, tanggal, pemasok_id, ppn, ongkir, catatan, syarat));
    // Lines are replaced as a whole. Their ids are built from order id and position, so old and
    // new rows would carry the same ids if the old ones were still there.
    PASTIKAN(db.ubah("DELETE FROM po_baris WHERE po_id = ?1", id));
  } else {
    // A typed number is used only when the order is created; on a later save it is ignored.
    std::string nomor(pangkas(teks_opsional(args, "nomor").value_or("")));
    // The date is passed along because the number shows it: the first order of a project dated
    // 2026-02-03 becomes PO-001/II/2026.
    if (nomor.empty()) nomor = COBA(nomor_dokumen_baru(db, "po", proyek_id, "PO", tanggal));
    PASTIKAN(db.ubah("INSERT INTO po(id, proyek_id, nomor, tanggal, pemasok_id, status, ppn_persen, ongkir, catatan, "
                     "syarat, pembuat_id, pembuat, dibuat) VALUES (?1, ?2, ?3, ?4, ?5, 'draf', ?6, ?7, ?8, ?9, ?10, "
                     "?11, ?12)",
                     id, proyek_id, nomor, tanggal, pemasok_id, ppn, ongkir, catatan, syarat,
                     teks_opsional(args, "_oleh_id").value_or(""), teks_opsional(args, "_oleh").value_or(""),
                     waktu_teks()));
  }
  // One prepared statement serves all lines; the values below must stay in the order of these
  // fourteen columns.
  auto st = COBA(db.siapkan(
      "INSERT INTO po_baris(id, po_id, urut, mr_baris_id, kode, kunci, nama, satuan, jumlah, harga, satuan_beli_id, "
      "satuan_beli, jumlah_beli, faktor) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"));
  for (size_t i = 0; i < baris.size(); ++i) {
    const auto& b = baris[i];
    // `urut` is the index among the kept lines, so it has no gaps, unlike the position inside the
    // id.
    PASTIKAN(st.ikat_semua(b.id, id, static_cast<int64_t>(i), b.mr_baris_id, b.bahan.kode, b.bahan.kunci, b.bahan.nama,
                           b.satuan, b.bahan.beli.jumlah, b.harga, b.bahan.beli.satuan_beli_id,
                           b.bahan.beli.satuan_beli, b.bahan.beli.jumlah_beli, b.bahan.beli.faktor));
    // An INSERT yields no rows; stepping until false runs it to its end and passes on any error.
    while (COBA(st.langkah())) {
    }
    // The statement must be reset before it can take the values of the next line.
    st.ulang();
  }
  return json{{"id", id}};
}

// Moves an order from one status to another. The action picks the new status and the label of the
// note line after checking the current status; a single UPDATE at the end then writes the outcome.
// Returning from a branch therefore leaves the order untouched.
HasilOperasi po_status(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "PO"));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  auto status_lama = COBA(db.nilai<std::string>("SELECT status FROM po WHERE id = ?1", id));
  if (!status_lama) return galat_pesan("PO tidak ditemukan.");
  const std::string& s = *status_lama;
  const std::string catatan(pangkas(teks_opsional(args, "catatan").value_or("")));
  // Total received over all lines of the order, null when there is no receipt. Only cancelling
  // looks at it.
  auto diterima = COBA(db.nilai<double>(
      "SELECT sum(jumlah) FROM terima_baris WHERE po_baris_id IN (SELECT id FROM po_baris WHERE po_id = ?1)", id));
  // True when the current status is one of those from which the action may start.
  auto dari = [&](std::initializer_list<std::string_view> boleh) {
    for (auto b : boleh)
      if (s == b) return true;
    return false;
  };
  // General refusal, also used at the end of the chain for an action that is not known.
  const std::string tidak_bisa = isi_pesan("Aksi \"{}\" tidak bisa untuk PO berstatus {}.", {aksi, s});
  std::string baru, label;
  if (aksi == "ajukan") {
    // A rejected order can be submitted again as it stands, without being saved first.
    if (!dari({"draf", "ditolak"})) return galat_pesan("PO sudah diajukan.");
    baru = "diajukan", label = "Catatan";
  } else if (aksi == "tarik") {
    if (!dari({"diajukan"})) return galat_pesan(tidak_bisa);
    baru = "draf", label = "Catatan";
  } else if (aksi == "setujui" || aksi == "tolak") {
    if (s != "diajukan") return galat_pesan("Hanya PO yang diajukan yang bisa disetujui/ditolak.");
    // Rejecting needs a reason, approving does not.
    if (aksi == "tolak" && catatan.empty()) return galat_pesan("Tulis alasan penolakan.");
    baru = aksi == "setujui" ? "disetujui" : "ditolak";
  } else if (aksi == "kirim") {
    if (!dari({"disetujui"})) return galat_pesan(tidak_bisa);
    baru = "dikirim";
  } else if (aksi == "batal") {
    if (!dari({"draf", "diajukan", "disetujui", "ditolak", "dikirim"})) return galat_pesan(tidak_bisa);
    // Once goods have arrived, even 0.5 of 10 kg, the order can no longer be cancelled. Closing
    // stays possible from approved or sent and keeps the received part.
    if (diterima.value_or(0) > 0)
      return galat_pesan("Sebagian barang sudah diterima; gunakan \"Tutup PO\" untuk membatalkan sisanya.");
    if (catatan.empty()) return galat_pesan("Tulis alasan pembatalan.");
    baru = "batal", label = "Dibatalkan";
  } else if (aksi == "tutup") {
    if (!dari({"disetujui", "dikirim"})) return galat_pesan(tidak_bisa);
    if (catatan.empty()) return galat_pesan("Tulis alasan menutup PO (mis. sisa tidak jadi dikirim).");
    baru = "selesai", label = "Ditutup";
  } else {
    return galat_pesan(tidak_bisa);
  }

  // A decision stores its note in `setuju_catatan` and leaves `catatan` alone. The field is
  // overwritten even by an empty note, so approving without a word clears the text of an earlier
  // rejection.
  if (baru == "disetujui" || baru == "ditolak") {
    PASTIKAN(db.ubah("UPDATE po SET status = ?2, setuju_oleh = ?3, setuju_waktu = ?4, setuju_catatan = ?5 WHERE id = ?1",
                     id, baru, teks_opsional(args, "_oleh").value_or(""), waktu_teks(), catatan));
  } else if (baru == "dikirim") {
    // Sending records today's date and leaves `catatan` unchanged.
    PASTIKAN(db.ubah("UPDATE po SET status = ?2, kirim_tanggal = ?3 WHERE id = ?1", id, baru,
                     tanggal_dari_hari(hari_ini())));
  } else if (catatan.empty()) {
    // Without a note no label is appended either, so the order's text stays exactly as it was.
    PASTIKAN(db.ubah("UPDATE po SET status = ?2 WHERE id = ?1", id, baru));
  } else {
    // The note line goes below the buyer's note; only blanks are trimmed,
    // so a note that was empty leaves the line feed in front.
    PASTIKAN(db.ubah("UPDATE po SET status = ?2, catatan = trim(catatan || char(10) || ?3, ' ') WHERE id = ?1", id,
                     baru, label + ": " + catatan));
  }
  return json{{"status", baru}};
}

namespace {

// The order objects of the given orders of one project (or, with no
// project, of the one order named), each read once: heads, lines and the
// receipts of those lines in one query each.
Bantu<std::vector<json>> susun_po(Db& db, std::optional<std::string_view> proyek_id, const std::vector<std::string>& ids) {
  // Which orders: the project's, or the one named.
  const std::string pilih = proyek_id ? "SELECT id FROM po WHERE proyek_id = ?1" : "SELECT ?1";
  // Both forms of the subselect take one parameter, ?1: the project id, or the order id that
  // "SELECT ?1" simply returns. Without a project `ids` must hold an order, since its first entry
  // is read here.
  const std::string_view kunci = proyek_id ? *proyek_id : std::string_view(ids.front());
  std::unordered_map<std::string, double> diterima;
  {
    // Receipts are summed per order line before the lines are read, so several deliveries of one
    // line cannot multiply its row in the next query.
    auto st = COBA(db.siapkan(
        "SELECT po_baris_id, sum(jumlah) FROM terima_baris WHERE po_baris_id IN "
        "(SELECT id FROM po_baris WHERE po_id IN (" + pilih + ")) GROUP BY po_baris_id"));
    PASTIKAN(st.ikat(1, kunci));
    while (COBA(st.langkah())) diterima[st.kolom_teks(0)] = st.kolom_real(1);
  }
  // What the line query gathers for one order, waiting for the loop over the heads.
  struct Jumlah {
    json baris = json::array();
    double subtotal = 0;
    // Starts true and falls with the first line that is short. An order without lines would stay
    // true, so the head loop also asks whether there are lines.
    bool lengkap = true;
  };
  std::unordered_map<std::string, Jumlah> baris;
  {
    // Left joins keep lines that come from no request; their work item and request number read as
    // null. A line without a purchase quantity is taken to be bought in its stock unit.
    auto st = COBA(db.siapkan(
        "SELECT pb.po_id, pb.id, pb.mr_baris_id, pb.kode, pb.kunci, pb.nama, pb.satuan, pb.jumlah, pb.harga, "
        "mb.item_id, i.uraian AS pekerjaan, m.nomor AS mr_nomor, pb.satuan_beli_id, pb.satuan_beli, "
        "coalesce(pb.jumlah_beli, pb.jumlah) AS jumlah_beli, pb.faktor "
        "FROM po_baris pb LEFT JOIN mr_baris mb ON mb.id = pb.mr_baris_id "
        "LEFT JOIN item i ON i.id = mb.item_id LEFT JOIN mr m ON m.id = mb.mr_id "
        "WHERE pb.po_id IN (" + pilih + ") ORDER BY pb.po_id, pb.urut"));
    PASTIKAN(st.ikat(1, kunci));
    const KolomBernama k(st);
    // Column positions are looked up once, ahead of the loop, and not again for each row.
    const int c_po_id = k["po_id"], c_id = k["id"], c_mr_baris_id = k["mr_baris_id"], c_kode = k["kode"],
              c_kunci = k["kunci"], c_nama = k["nama"], c_satuan = k["satuan"], c_jumlah = k["jumlah"],
              c_harga = k["harga"], c_item_id = k["item_id"], c_pekerjaan = k["pekerjaan"], c_mr_nomor = k["mr_nomor"],
              c_satuan_beli_id = k["satuan_beli_id"], c_satuan_beli = k["satuan_beli"],
              c_jumlah_beli = k["jumlah_beli"], c_faktor = k["faktor"];
    while (COBA(st.langkah())) {
      const std::string baris_id = st.kolom_teks(c_id);
      const double jumlah = st.kolom_real(c_jumlah), harga = st.kolom_real(c_harga),
                   beli = st.kolom_real(c_jumlah_beli), faktor = st.kolom_real(c_faktor);
      auto d = diterima.find(baris_id);
      const double terima = d == diterima.end() ? 0 : d->second;
      auto& j = baris[st.kolom_teks(c_po_id)];
      // Price and quantity are both per purchase unit: two bags at 300,000 add 600,000.
      j.subtotal += harga * beli;
      // The margin lets sums of partial deliveries count as complete despite rounding. For 100
      // ordered the limit is 99.999999899, so 99.9999999 is complete and 99.9 is not. The negated
      // form makes NaN count as incomplete.
      if (!(terima >= jumlah * 0.999999999 - 0.000000001)) j.lengkap = false;
      // A factor of 0 turns the two divisions into infinity or NaN, which `angka_json` writes as
      // null.
      j.baris.push_back({{"id", baris_id},
                         {"mr_baris_id", st.kolom_teks_atau_null(c_mr_baris_id)},
                         {"kode", st.kolom_teks(c_kode)},
                         {"kunci", st.kolom_teks(c_kunci)},
                         {"nama", st.kolom_teks(c_nama)},
                         {"satuan", st.kolom_teks(c_satuan)},
                         {"jumlah", angka_json(jumlah)},
                         {"harga", angka_json(harga)},
                         {"nilai", angka_json(harga * beli)},
                         {"item_id", st.kolom_teks_atau_null(c_item_id)},
                         {"pekerjaan", st.kolom_teks_atau_null(c_pekerjaan)},
                         {"mr_nomor", st.kolom_teks_atau_null(c_mr_nomor)},
                         {"diterima", angka_json(terima)},
                         {"satuan_beli_id", st.kolom_teks_atau_null(c_satuan_beli_id)},
                         {"satuan_beli", st.kolom_teks(c_satuan_beli)},
                         {"jumlah_beli", angka_json(beli)},
                         {"faktor", angka_json(faktor)},
                         {"diterima_beli", angka_json(terima / faktor)},
                         {"harga_dasar", angka_json(harga / faktor)}});
    }
  }
  auto st = COBA(db.siapkan(
      "SELECT o.id, o.proyek_id, o.nomor, o.tanggal, o.pemasok_id, coalesce(s.nama, '') AS pemasok, "
      "coalesce(s.alamat, '') AS pemasok_alamat, coalesce(s.telp, '') AS pemasok_telp, o.status, o.ppn_persen, "
      "o.ongkir, o.catatan, o.kirim_tanggal, o.pembuat, o.dibuat, "
      "o.setuju_oleh, o.setuju_waktu, o.setuju_catatan, o.syarat FROM po o LEFT JOIN pemasok s ON s.id = o.pemasok_id "
      "WHERE o.id = ?1"));
  const KolomBernama k(st);
  const int c_id = k["id"], c_proyek_id = k["proyek_id"], c_nomor = k["nomor"], c_tanggal = k["tanggal"],
            c_pemasok_id = k["pemasok_id"], c_pemasok = k["pemasok"], c_pemasok_alamat = k["pemasok_alamat"],
            c_pemasok_telp = k["pemasok_telp"], c_status = k["status"], c_ppn_persen = k["ppn_persen"],
            c_ongkir = k["ongkir"], c_catatan = k["catatan"], c_kirim_tanggal = k["kirim_tanggal"],
            c_pembuat = k["pembuat"], c_dibuat = k["dibuat"], c_setuju_oleh = k["setuju_oleh"],
            c_setuju_waktu = k["setuju_waktu"], c_setuju_catatan = k["setuju_catatan"], c_syarat = k["syarat"];
  std::vector<json> hasil;
  hasil.reserve(ids.size());
  for (const auto& id : ids) {
    PASTIKAN(st.ikat(1, id));
    // One unknown id fails the whole call; no order is left out silently.
    if (!COBA(st.langkah())) return galat_bantu("PO tidak ditemukan.");
    // Made anew for each order, because its list is moved away below just like a found one.
    Jumlah kosong;
    auto b = baris.find(id);
    Jumlah& j = b == baris.end() ? kosong : b->second;
    const double ppn_persen = st.kolom_real(c_ppn_persen), ongkir = st.kolom_real(c_ongkir);
    // VAT is charged on goods and freight together: goods 380, freight 20 and 10% give 40, and a
    // total of 440.
    const double ppn = ppn_persen * (j.subtotal + ongkir) / 100;
    const double total = (j.subtotal + ongkir) + ppn;
    // The list is evaluated from left to right, so `lengkap` must stay ahead of `baris`, whose
    // move empties the lines. For the same reason an id may appear in `ids` just once. A total
    // that is not finite is spelled out as zero.
    hasil.push_back({{"id", st.kolom_teks(c_id)},
                     {"proyek_id", st.kolom_teks(c_proyek_id)},
                     {"nomor", st.kolom_teks(c_nomor)},
                     {"tanggal", st.kolom_teks(c_tanggal)},
                     {"pemasok_id", st.kolom_teks_atau_null(c_pemasok_id)},
                     {"pemasok", st.kolom_teks(c_pemasok)},
                     {"pemasok_alamat", st.kolom_teks(c_pemasok_alamat)},
                     {"pemasok_telp", st.kolom_teks(c_pemasok_telp)},
                     {"status", st.kolom_teks(c_status)},
                     {"ppn_persen", angka_json(ppn_persen)},
                     {"ongkir", angka_json(ongkir)},
                     {"catatan", st.kolom_teks(c_catatan)},
                     {"kirim_tanggal", st.kolom_teks_atau_null(c_kirim_tanggal)},
                     {"pembuat", st.kolom_teks(c_pembuat)},
                     {"dibuat", st.kolom_teks(c_dibuat)},
                     {"setuju_oleh", st.kolom_teks_atau_null(c_setuju_oleh)},
                     {"setuju_waktu", st.kolom_teks_atau_null(c_setuju_waktu)},
                     {"setuju_catatan", st.kolom_teks(c_setuju_catatan)},
                     {"syarat", st.kolom_teks(c_syarat)},
                     {"subtotal", angka_json(j.subtotal)},
                     {"ppn", angka_json(ppn)},
                     {"total", angka_json(total)},
                     {"terbilang", terbilang_rupiah(std::isfinite(total) ? total : 0)},
                     {"lengkap", !j.baris.empty() && j.lengkap},
                     {"baris", std::move(j.baris)}});
    st.ulang();
  }
  return hasil;
}

}  // namespace

// The first element is sure to exist, since an unknown id comes back from `susun_po` as an error.
Bantu<json> detail_po(Db& db, std::string_view id) {
  auto hasil = COBA(susun_po(db, std::nullopt, {std::string(id)}));
  return std::move(hasil.front());
}

// The ids must belong to the given project: heads are read by id but lines by project, so an order
// from elsewhere would come back without its lines.
Bantu<std::vector<json>> detail_po_proyek(Db& db, std::string_view proyek_id, const std::vector<std::string>& ids) {
  if (ids.empty()) return std::vector<json>{};
  return susun_po(db, proyek_id, ids);
}

HasilOperasi po_baca(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "PO"));
  return detail_po(db, id);
}

// Returns the project's orders, newest first, together with the approved request lines that still
// have something left to order.
HasilOperasi po_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  std::vector<std::string> ids;
  {
    auto st = COBA(db.siapkan("SELECT id FROM po WHERE proyek_id = ?1 ORDER BY tanggal DESC, dibuat DESC, rowid DESC"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) ids.push_back(st.kolom_teks(0));
  }
  json po = json::array();
  for (auto& o : COBA(susun_po(db, proyek_id, ids))) po.push_back(std::move(o));

  std::vector<std::string> mr_ids;
  {
    // Oldest request first, the reverse of the orders; `rowid` settles ties so the sequence is
    // stable.
    auto st = COBA(db.siapkan(
        "SELECT id FROM mr WHERE proyek_id = ?1 AND status = 'disetujui' AND diganti = 0 ORDER BY tanggal, dibuat, rowid"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) mr_ids.push_back(st.kolom_teks(0));
  }
  json menunggu = json::array();
  for (auto& mr : COBA(detail_mr_proyek(db, proyek_id, mr_ids))) {
    for (auto& b : mr["baris"]) {
      // A field that is not a number, such as null, would throw in `get`, so it counts as 0.
      const double jumlah = b["jumlah"].is_number() ? b["jumlah"].get<double>() : 0;
      const double dipesan = b["dipesan"].is_number() ? b["dipesan"].get<double>() : 0;
      const double sisa = jumlah - dipesan;
      // Remainders up to a billionth are rounding residue and count as fully ordered; NaN is
      // dropped too.
      if (!(sisa > 0.000000001)) continue;
      const double faktor = b["faktor"].is_number() ? b["faktor"].get<double>() : 1;
      b["sisa"] = angka_json(sisa);
      // The remainder in purchase units: 75 kg left at 50 kg a bag is 1.5 bags.
      b["sisa_beli"] = angka_json(sisa / faktor);
      b["mr_nomor"] = mr["nomor"];
      b["mr_id"] = mr["id"];
      b["perlu_tanggal"] = mr["perlu_tanggal"];
      // The line is moved out of its request, so the fields above have to be set before this.
      menunggu.push_back(std::move(b));
    }
  }
  return json{{"po", std::move(po)}, {"menunggu_pesan", std::move(menunggu)}};
}

// Derives a price for each material code from what was really ordered. Order lines are summed by
// stock key, the average price per unit of the parent is taken, and each code gets that price
// times its own factor.
HasilOperasi rap_harga_po(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(susun_bahan_induk(db, proyek_id));
  // Sums for one stock key: value in rupiah, quantity in stock units, and the number of order
  // lines.
  struct Total {
    double nilai = 0, jumlah = 0;
    int64_t baris = 0;
  };
  std::unordered_map<std::string, Total> per_kunci;
  {
    // Only approved, sent and closed orders count; drafts, submitted, rejected and cancelled ones
    // do not shape the price. VAT and freight stay out, as only line prices are read.
    auto st = COBA(db.siapkan(
        "SELECT pb.kunci, coalesce(pb.jumlah_beli, 0), pb.harga, pb.faktor FROM po_baris pb JOIN po o ON o.id = pb.po_id "
        "WHERE o.proyek_id = ?1 AND o.status IN ('disetujui', 'dikirim', 'selesai')"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) {
      auto& t = per_kunci[st.kolom_teks(0)];
      const double beli = st.kolom_real(1);
      // The value uses the purchase quantity and the total uses purchase quantity times factor, so
      // 10 bags of 50 kg at 60,000 give 600,000 over 500 kg, or 1200 per kg.
      t.nilai += st.kolom_real(2) * beli;
      t.jumlah += st.kolom_real(3) * beli;
      t.baris += 1;
    }
  }
  // By code, so the same data always reads back the same way.
  std::map<std::string, IndukFaktor> induk_kode;
  for (auto& [kode, induk] : COBA(faktor_bahan_induk(db, proyek_id))) induk_kode.emplace(kode, std::move(induk));
  json hasil = json::array();
  for (const auto& [kode, induk] : induk_kode) {
    auto t = per_kunci.find(induk.induk);
    // Keys with no quantity are left out, which also keeps the division below from dividing by
    // zero.
    if (t == per_kunci.end() || !(t->second.jumlah > 0)) continue;
    // An average weighted by quantity: 10 at 200,000 and 30 at 240,000 give 230,000, not the plain
    // mean of 220,000.
    const double per_induk = t->second.nilai / t->second.jumlah;
    // `jumlah_po` is the number of order lines behind the price, not a quantity.
    hasil.push_back({{"kode", kode},
                     {"induk", induk.induk},
                     {"harga_po", angka_json(induk.faktor * per_induk)},
                     {"harga_per_induk", angka_json(per_induk)},
                     {"jumlah_po", t->second.baris}});
  }
  return hasil;
}

}  // namespace kestrova
