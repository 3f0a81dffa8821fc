// Transfers of stock to another contracted project and returns to the supplier.
#include "inti/src/pindah/pindah.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/penutupan/penutupan.hpp"
#include "inti/src/pengadaan/stok.hpp"

namespace kestrova {

// Only the presence of a closing value counts; its date is not compared with today, so the flag
// turns true as soon as one is stored.
Bantu<bool> proyek_diarsipkan(Db& db, std::string_view proyek_id) {
  return COBA(baca_tutup_arsip(db, proyek_id)).has_value();
}

namespace {

// One accepted line. Code, name and unit are taken from the source's stock, not from the request,
// and the same list is written to both the use and the receipt.
struct BarisPindah {
  std::string kunci, kode, nama, satuan;
  double jumlah = 0;
};

// Text goes through the local number reader, so "1.234,5" gives 1234.5. A missing, null or boolean
// amount gives nullopt. The sign is not tested here: the caller refuses zero and below.
std::optional<double> jumlah_pindah(const json& o) {
  auto it = o.find("jumlah");
  if (it == o.end()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) return baca_angka(it->get_ref<const std::string&>());
  return std::nullopt;
}

// Serves two INSERT statements, which must therefore number their parameters alike: ?1 line id, ?2
// header id, then code, key, name, unit and amount. The line id is the header id plus the
// position, so "pindah-0001" gets "pindah-0001-0", "pindah-0001-1" and so on.
Bantu<void> tulis_baris(Pernyataan& st, const std::string& kepala, const std::vector<BarisPindah>& baris) {
  for (size_t i = 0; i < baris.size(); ++i) {
    const auto& b = baris[i];
    PASTIKAN(st.ikat_semua(kepala + "-" + std::to_string(i), kepala, b.kode, b.kunci, b.nama, b.satuan, b.jumlah));
    while (COBA(st.langkah())) {
    }
    // The statement has to be reset before the next turn can bind and run it again.
    st.ulang();
  }
  return {};
}

// The first `n` characters of a text (whole UTF-8 sequences, never a cut one).
std::string awal_karakter(const std::string& teks, size_t n) {
  size_t i = 0;
  for (size_t k = 0; i < teks.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the loop can stop
    // only at a lead byte. For "aéb" and n = 2 it stops at byte 3 and returns "aé".
    if ((static_cast<unsigned char>(teks[i]) & 0xC0) == 0x80) continue;
    if (k++ == n) break;
  }
  return teks.substr(0, i);
}

// The order a return goes back against: its number, its supplier, and per
// material what it delivered less what was returned against it before.
struct PoRetur {
  std::string nomor, pemasok;
  std::unordered_map<std::string, double> sisa;
};

Bantu<PoRetur> baca_po_retur(Db& db, std::string_view proyek_id, const std::string& po_id) {
  // The left join keeps an order without a supplier row; its supplier then reads as an empty text.
  auto kepala = COBA(db.satu(
      "SELECT o.proyek_id, o.nomor, o.status, coalesce(s.nama, '') AS pemasok FROM po o "
      "LEFT JOIN pemasok s ON s.id = o.pemasok_id WHERE o.id = ?1",
      po_id));
  if (!kepala) return galat_bantu("PO tidak ditemukan.");
  if ((*kepala)["proyek_id"] != proyek_id) return galat_bantu("PO dari proyek lain.");
  PoRetur po{teks_json((*kepala)["nomor"]), teks_json((*kepala)["pemasok"]), {}};
  // Receipt lines count through their link to a line of this order, so goods that came in by
  // transfer, which carry no such link, are left out.
  auto st = COBA(db.siapkan(
      "SELECT t.kunci, sum(t.jumlah) FROM terima_baris t JOIN po_baris b ON b.id = t.po_baris_id "
      "WHERE b.po_id = ?1 GROUP BY t.kunci"));
  PASTIKAN(st.ikat(1, po_id));
  while (COBA(st.langkah())) po.sisa[st.kolom_teks(0)] = st.kolom_real(1);
  auto kembali = COBA(db.siapkan(
      "SELECT b.kunci, sum(b.jumlah) FROM pakai p JOIN pakai_baris b ON b.pakai_id = p.id "
      "WHERE p.po_id = ?1 AND p.jenis = 'retur' GROUP BY b.kunci"));
  PASTIKAN(kembali.ikat(1, po_id));
  // A remainder stops at zero but its key stays in the map, so later a used-up material is refused
  // as too much and not as foreign to the order. Delivered 8 and returned 1.25 leaves 6.75.
  while (COBA(kembali.langkah()))
    if (auto it = po.sisa.find(kembali.kolom_teks(0)); it != po.sisa.end())
      it->second = std::max(it->second - kembali.kolom_real(1), 0.0);
  return po;
}

}  // namespace

// Every check of the request stands before the first INSERT, so a refusal writes nothing to either
// project. The stock is read once and serves both the limits and the names copied into the lines.
HasilOperasi stok_pindah(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek asal"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  auto id = COBA(teks_wajib(args, "id", "Nomor catatan"));
  const std::string oleh_id = teks_opsional(args, "_oleh_id").value_or("");
  const std::string oleh = teks_opsional(args, "_oleh").value_or("");
  // Only this source's own stored movement by the same author is a resend:
  // a use on site under the same id would tell the user a transfer was
  // stored when nothing was.
  if (auto ada = COBA(db.satu("SELECT proyek_id, pembuat_id, jenis FROM pakai WHERE id = ?1", id))) {
    // Answered before the rest of the request is read: a resend with a wrong `jenis` or without
    // lines still gives `sudah`, and its contents are not compared with what was stored.
    if ((*ada)["proyek_id"] == proyek_id && (*ada)["pembuat_id"] == oleh_id &&
        ((*ada)["jenis"] == "pindah" || (*ada)["jenis"] == "retur"))
      return json{{"id", id}, {"sudah", true}};
    return galat_pesan("Nomor catatan sudah dipakai.");
  }
  const std::string jenis = teks_opsional(args, "jenis").value_or("pindah");
  if (jenis != "pindah" && jenis != "retur") return galat_pesan("Jenis: pindah ke proyek lain atau retur ke pemasok.");
  auto tanggal_teks = COBA(teks_wajib(args, "tanggal", "Tanggal"));
  // The day number serves the comparison with today, the normalised text is what gets stored:
  // "2001-1-2" is kept as "2001-01-02".
  auto hari = tanggal_ke_hari(tanggal_teks);
  auto tanggal = tanggal_baku(tanggal_teks);
  if (!hari || !tanggal) return galat_pesan("Tanggal tidak valid.");
  if (*hari > hari_ini()) return galat_pesan("Tanggal tidak boleh di masa depan.");
  std::optional<std::string> ke = teks_opsional(args, "ke_proyek_id");
  if (ke && ke->empty()) ke.reset();
  const std::string keterangan(pangkas(teks_opsional(args, "keterangan").value_or("")));

  std::string catatan, nama_ke;
  std::optional<std::string> po_id;
  PoRetur po;
  if (jenis == "retur") {
    po_id = teks_opsional(args, "po_id");
    if (po_id && po_id->empty()) po_id.reset();
    if (po_id) {
      po = COBA(baca_po_retur(db, proyek_id, *po_id));
      catatan = "Retur ke pemasok: " + po.pemasok + " · PO " + po.nomor + (keterangan.empty() ? "" : " · " + keterangan);
    } else {
      // Without an order the note is the only trace of where the goods went, so it may not be
      // blank.
      if (keterangan.empty()) return galat_pesan("Tulis pemasok dan nomor PO / surat jalan barang yang diretur.");
      catatan = "Retur ke pemasok: " + keterangan;
    }
    // A return drops a target sent along with it, which leaves `ke_proyek` null and skips the
    // receipt block at the end.
    ke.reset();
  } else {
    if (!ke) return galat_pesan("Pilih proyek tujuan.");
    if (*ke == proyek_id) return galat_pesan("Proyek tujuan sama dengan proyek asal.");
    auto nama = COBA(db.nilai<std::string>("SELECT nama FROM proyek WHERE id = ?1", *ke));
    if (!nama) return galat_pesan("Proyek tujuan tidak ditemukan.");
    nama_ke = *nama;
    // The call's own message is dropped for one that names the target, since the user would
    // otherwise take it to be about the source.
    if (!wajib_tahap_kontrak(db, *ke))
      return galat_pesan(isi_pesan("Proyek tujuan \"{}\" belum berkontrak (stok baru ada setelah kontrak).", {nama_ke}));
    if (COBA(proyek_diarsipkan(db, *ke)))
      return galat_pesan(isi_pesan("Proyek tujuan \"{}\" sudah diarsipkan.", {nama_ke}));
    // Trimmed again after filling in, because an empty note would leave a space behind the full
    // stop.
    catatan = std::string(pangkas(isi_pesan("Pindah ke proyek {}. {}", {nama_ke, keterangan})));
  }

  const PetaStok stok = COBA(hitung_stok(db, proyek_id));
  const json kosong = json::object();
  // Anything but an array is read as an empty object, so the loop runs zero times and the request
  // ends at the refusal for no lines.
  const json& masukan = args.contains("baris") && args["baris"].is_array() ? args["baris"] : kosong;
  std::vector<BarisPindah> baris;
  // Lines of one key are added up before they are compared with its stock,
  // and an over-drawn key is named once, in the order keys first appear.
  std::unordered_map<std::string, double> keluar;
  // Points at entries of `stok`, which is const and outlives the list, so the pointers stay valid.
  std::vector<const std::pair<const std::string, StokBahan>*> urutan;
  for (const auto& e : masukan) {
    const json& o = e.is_object() ? e : kosong;
    const std::string kunci = teks_opsional(o, "kunci").value_or("");
    if (kunci.empty()) continue;
    auto s = stok.find(kunci);
    if (s == stok.end()) return galat_pesan("Material tidak ada di stok proyek asal.");
    const StokBahan& r = s->second;
    auto q = jumlah_pindah(o);
    // Written as a negated comparison so that NaN is refused too; `*q <= 0` would let it through.
    if (!q || !(*q > 0)) return galat_pesan(isi_pesan("Jumlah \"{}\" harus angka lebih dari 0.", {r.nama}));
    auto [it, baru] = keluar.try_emplace(kunci, 0.0);
    if (baru) urutan.push_back(&*s);
    it->second += *q;
    // Lines of one key stay separate rows although their sum is checked: 12.5 and 2 of one key are
    // stored as two lines and count as 14.5.
    baris.push_back({kunci, r.kode, r.nama, r.satuan, *q});
  }
  if (baris.empty()) return galat_pesan("Pilih material dan jumlahnya.");
  std::string lebih;
  for (const auto* s : urutan) {
    const double total = keluar[s->first];
    const StokBahan& r = s->second;
    // The small allowance absorbs rounding in sums of doubles, so taking out exactly what is
    // recorded is not refused.
    if (total > r.stok + 0.000000001)
      lebih += (lebih.empty() ? "" : "; ") +
               isi_pesan("{}: {} {} > stok {}", {r.nama, format_angka_lengkap(total), r.satuan, format_angka_lengkap(r.stok)});
  }
  if (!lebih.empty())
    return galat_pesan(isi_pesan("Melebihi stok tercatat: {}. Opname dulu bila stok fisik berbeda.", {lebih}));
  // What goes back against an order came from it, and no more than it
  // delivered less what went back before.
  if (po_id)
    for (const auto* s : urutan) {
      const auto sisa = po.sisa.find(s->first);
      if (sisa == po.sisa.end())
        return galat_pesan(isi_pesan("{} tidak diterima dari PO {}.", {s->second.nama, po.nomor}));
      if (keluar[s->first] > sisa->second + 0.000000001)
        return galat_pesan(isi_pesan("Retur {} melebihi yang diterima dari PO {} ({} {}).",
                                     {s->second.nama, po.nomor, format_angka_lengkap(sisa->second), s->second.satuan}));
    }

  const std::string dibuat = waktu_teks();
  PASTIKAN(db.ubah("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat, catatan, jenis, "
                   "ke_proyek, po_id) VALUES (?1, ?2, ?3, NULL, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                   id, proyek_id, *tanggal, oleh_id, oleh, dibuat, catatan, jenis, ke, po_id));
  {
    auto st = COBA(db.siapkan(
        "INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah, satuan_beli, jumlah_beli, faktor) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?6, ?7, 1)"));
    PASTIKAN(tulis_baris(st, id, baris));
  }
  if (ke) {
    auto asal = COBA(db.nilai<std::string>("SELECT nama FROM proyek WHERE id = ?1", proyek_id));
    // The prefix and at most 56 characters keep the receipt id to 59; the full id of the use stays
    // in `dari_pakai`.
    const std::string terima_id = "tp-" + awal_karakter(id, 56);
    PASTIKAN(db.ubah("INSERT INTO terima(id, proyek_id, po_id, tanggal, nomor_sj, pembuat_id, pembuat, dibuat, catatan, "
                     "alasan_tanpa_po, jenis, dari_pakai) VALUES (?1, ?2, NULL, ?3, '', ?4, ?5, ?6, ?7, ?8, 'pindah', ?9)",
                     terima_id, *ke, *tanggal, oleh_id, oleh, dibuat, keterangan,
                     isi_pesan("Pindahan dari proyek {}", {asal.value_or("")}), id));
    auto st = COBA(db.siapkan(
        "INSERT INTO terima_baris(id, terima_id, po_baris_id, kode, kunci, nama, satuan, jumlah, satuan_beli, "
        "jumlah_beli, faktor) VALUES (?1, ?2, NULL, ?3, ?4, ?5, ?6, ?7, ?6, ?7, 1)"));
    PASTIKAN(tulis_baris(st, terima_id, baris));
    // The target changed as well, though the request was made for the source, so it is marked
    // here.
    PASTIKAN(sentuh_proyek(db, *ke));
  }
  return json{{"id", id}, {"ke", ke ? json(nama_ke) : json(nullptr)}, {"baris", baris.size()}};
}

}  // namespace kestrova
