// Recording, cancelling and reading payables, and the proposed bill of an
// order or a rented unit.
#include "inti/src/keuangan/utang.hpp"

#include <cmath>
#include <unordered_map>

#include "inti/src/kas/kas.hpp"
#include "inti/src/keuangan/alat.hpp"
#include "inti/src/kas/cek.hpp"
#include "inti/src/keuangan/keuangan.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// The payment state of the payables that `saring` picks (a condition on `u`
// with one parameter) that any voucher names, in one query.
Bantu<std::unordered_map<std::string, BayarUtang>> bayar_utang(Db& db, std::string_view saring,
                                                               std::string_view kunci) {
  // A payable that no voucher names gets no entry; callers read that as nothing paid and nothing
  // in progress.
  std::unordered_map<std::string, BayarUtang> bayar;
  // Two sums per payable. Paid counts 'dibayar' vouchers, except those with ganti_id set or with
  // sumber 'balik'; in progress counts 'diajukan' and 'disetujui'. saring goes into the SQL as
  // text, so it must be a fixed condition; the value travels through ?1.
  auto st = COBA(db.siapkan(
      "SELECT utang_id, coalesce(sum(CASE WHEN status = 'dibayar' AND ganti_id IS NULL AND sumber != 'balik'"
      " THEN nilai END), 0), coalesce(sum(CASE WHEN status IN ('diajukan','disetujui') THEN nilai END), 0)"
      " FROM kas WHERE utang_id IN (SELECT u.id FROM utang u WHERE " + std::string(saring) + ") GROUP BY utang_id"));
  PASTIKAN(st.ikat(1, kunci));
  while (COBA(st.langkah())) bayar[st.kolom_teks(0)] = BayarUtang{st.kolom_real(1), st.kolom_real(2)};
  return bayar;
}

// The comparison yields 0 or 1, so cancelled payables come last. Within each group the due date
// decides, or the invoice date when there is none. sisa_utang_proyek shares this order because
// adding doubles in another order can change the last digits.
constexpr std::string_view URUT_DAFTAR = "ORDER BY u.status = 'batal', coalesce(u.jatuh_tempo, u.tanggal), u.dibuat";

// NaN or an infinity becomes 0, so one such amount cannot spoil a whole total.
double terhingga(double x) { return std::isfinite(x) ? x : 0; }

// The records of the payables that `saring` picks, each with its payments,
// written as a JSON array; three queries whatever the count. The active
// ones are added up in `ringkas` when given.
Bantu<void> tulis_utang(Db& db, std::string_view saring, std::string_view kunci, std::string_view urut,
                        PenulisJson& w, RingkasUtang* ringkas) {
  const std::string pilih = "SELECT u.id FROM utang u WHERE " + std::string(saring);
  const auto bayar = COBA(bayar_utang(db, saring, kunci));
  // Each payable's vouchers written once, in order: "[" and the objects,
  // the closing bracket added when the list is written.
  std::unordered_map<std::string, std::string> pembayaran;
  {
    auto st = COBA(db.siapkan(std::string(PILIH_KAS) + "WHERE k.utang_id IN (" + pilih +
                              ") ORDER BY k.dibuat"));
    PASTIKAN(st.ikat(1, kunci));
    const KolomKas k(st);
    while (COBA(st.langkah())) {
      if (st.kolom_null(k.id)) continue;
      auto& teks = pembayaran[st.kolom_teks(k.utang_id)];
      // The first voucher opens the array and later ones add a comma, so the text stays an
      // unclosed array. v appends to this same string.
      teks += teks.empty() ? '[' : ',';
      PenulisJson v{teks};
      tulis_kas(v, st, k);
    }
  }
  // Left joins keep a payable that has no partner, order, equipment or work item; coalesce then
  // gives empty text for the name instead of null.
  auto st = COBA(db.siapkan(
      "SELECT u.id, u.proyek_id, u.jenis, u.nomor, u.tanggal, u.kategori, u.keterangan, u.status, u.status_catatan,"
      " u.pembuat, u.dibuat, u.rekanan_id, u.po_id, u.alat_id, u.jatuh_tempo, u.item_id,"
      " coalesce(p.nama, '') AS rekanan, coalesce(o.nomor, '') AS po_nomor, coalesce(a.nama, '') AS alat,"
      " coalesce(i.uraian, '') AS pekerjaan, u.dpp, u.ppn, u.nilai"
      " FROM utang u LEFT JOIN pemasok p ON p.id = u.rekanan_id LEFT JOIN po o ON o.id = u.po_id"
      " LEFT JOIN alat a ON a.id = u.alat_id LEFT JOIN item i ON i.id = u.item_id WHERE " +
      std::string(saring) + " " + std::string(urut)));
  PASTIKAN(st.ikat(1, kunci));
  const KolomBernama k(st);
  const int c_id = k["id"], c_proyek_id = k["proyek_id"], c_jenis = k["jenis"], c_nomor = k["nomor"],
            c_tanggal = k["tanggal"], c_kategori = k["kategori"], c_keterangan = k["keterangan"],
            c_status = k["status"], c_status_catatan = k["status_catatan"], c_pembuat = k["pembuat"],
            c_dibuat = k["dibuat"], c_rekanan_id = k["rekanan_id"], c_po_id = k["po_id"], c_alat_id = k["alat_id"],
            c_jatuh_tempo = k["jatuh_tempo"], c_item_id = k["item_id"], c_rekanan = k["rekanan"],
            c_po_nomor = k["po_nomor"], c_alat = k["alat"], c_pekerjaan = k["pekerjaan"], c_dpp = k["dpp"],
            c_ppn = k["ppn"], c_nilai = k["nilai"];
  const int64_t hari = hari_ini();
  auto teks = [&](const char* k, int i) { w.kunci(k).teks(st.kolom_teks_lihat(i)); };
  auto atau_null = [&](const char* k, int i) { w.kunci(k).atau_kosong(st.kolom_teks_lihat_opsional(i)); };
  w.buka_larik();
  while (COBA(st.langkah())) {
    const std::string id = st.kolom_teks(c_id);
    const bool aktif = st.kolom_teks_lihat(c_status) == "aktif";
    const double nilai = st.kolom_real(c_nilai);
    auto b = bayar.find(id);
    const BayarUtang bu = b == bayar.end() ? BayarUtang{} : b->second;
    // Only paid vouchers lower the remainder, not those in progress; an overpaid bill gives a
    // negative figure.
    const double sisa = nilai - bu.dibayar;
    std::optional<int64_t> lewat;
    // Days late exist only when the due date is past and more than half a rupiah is open. Seen on
    // 15 June, a bill due on 10 June gives 5 and one due on 15 June gives null.
    if (!st.kolom_null(c_jatuh_tempo))
      if (auto tempo = tanggal_ke_hari(st.kolom_teks_lihat(c_jatuh_tempo)); tempo && hari - *tempo > 0 && sisa > 0.5)
        lewat = hari - *tempo;
    // Cancelled payables are still written to the list but stay out of the totals. Partners are
    // grouped by name, and payables without a partner share the empty name.
    if (ringkas && aktif) {
      // A number the reply writes as null adds nothing.
      auto& r = ringkas->per_rekanan[st.kolom_teks(c_rekanan)];
      r.first += terhingga(nilai);
      r.second += terhingga(sisa);
      ringkas->sisa += terhingga(sisa);
      if (lewat) ringkas->lewat += terhingga(sisa);
    }
    // Members in the sorted order of the record's json object.
    w.buka_objek();
    teks("alat", c_alat);
    atau_null("alat_id", c_alat_id);
    w.kunci("dibayar").angka(bu.dibayar);
    teks("dibuat", c_dibuat);
    w.kunci("dpp").angka(st.kolom_real(c_dpp));
    w.kunci("id").teks(id);
    atau_null("item_id", c_item_id);
    atau_null("jatuh_tempo", c_jatuh_tempo);
    teks("jenis", c_jenis);
    teks("kategori", c_kategori);
    teks("keterangan", c_keterangan);
    w.kunci("lewat_hari").atau_kosong(lewat);
    // A cancelled bill is not settled, whatever its remainder. Half a rupiah or less still open
    // counts as paid.
    w.kunci("lunas").logika(sisa <= 0.5 && aktif);
    w.kunci("nilai").angka(nilai);
    teks("nomor", c_nomor);
    teks("pekerjaan", c_pekerjaan);
    // The closing bracket is added in place, which works because a payable appears once in the
    // outer query and its text is closed once.
    if (auto p = pembayaran.find(id); p != pembayaran.end()) w.kunci("pembayaran").mentah(p->second += ']');
    else w.kunci("pembayaran").mentah("[]");
    teks("pembuat", c_pembuat);
    atau_null("po_id", c_po_id);
    teks("po_nomor", c_po_nomor);
    w.kunci("ppn").angka(st.kolom_real(c_ppn));
    w.kunci("proses").angka(bu.proses);
    teks("proyek_id", c_proyek_id);
    teks("rekanan", c_rekanan);
    atau_null("rekanan_id", c_rekanan_id);
    w.kunci("sisa").angka(sisa);
    teks("status", c_status);
    teks("status_catatan", c_status_catatan);
    teks("tanggal", c_tanggal);
    w.tutup_objek();
  }
  w.tutup_larik();
  return {};
}

// The same records as json.
Bantu<json> susun_utang(Db& db, std::string_view saring, std::string_view kunci, std::string_view urut) {
  std::string isi;
  PenulisJson w{isi};
  PASTIKAN(tulis_utang(db, saring, kunci, urut, w, nullptr));
  return json::parse(isi);
}

// A bill being put together. simpan fills the common fields, one of the three tagihan_ functions
// adds those of its type, and the upsert writes the result. Links that a type does not use stay
// empty.
struct Tagihan {
  std::string id, proyek_id, jenis, nomor, tanggal, keterangan, kategori = "lain";
  std::optional<std::string> jatuh_tempo, item_id, rekanan_id, po_id, alat_id;
  double dpp = 0, ppn = 0, nilai = 0;
  std::optional<std::string> peringatan;
};

// Checks a supplier bill against its order. Needs proyek_id, id, nilai and keterangan set in t
// beforehand. Sets the partner and category from the order, and a warning when the amount passes
// only because of a note.
Bantu<void> tagihan_po(Db& db, const json& args, Tagihan& t) {
  t.po_id = COBA(teks_wajib(args, "po_id", "PO"));
  auto po = COBA(proyek_status_po(db, *t.po_id));
  if (!po) return galat_bantu("PO tidak ditemukan.");
  if (po->proyek_id != t.proyek_id) return galat_bantu("PO dari proyek lain.");
  if (po->status != "disetujui" && po->status != "dikirim" && po->status != "selesai")
    return galat_bantu(isi_pesan("PO berstatus {}; tagihan hanya untuk PO yang disetujui.", {po->status}));
  json h = COBA(hitung_po(db, *t.po_id));
  const double lain = COBA(tagihan_po_lain(db, *t.po_id, t.id));
  // jadi is what the order's bills add up to with this one included; the limits below are tested
  // on that sum, not on the single bill.
  const double total = angka_di(h, "total_po"), diterima = angka_di(h, "diterima_nilai"),
               jadi = t.nilai + lain;
  const std::string nomor_po = h["po_nomor"].is_string() ? h["po_nomor"].get<std::string>() : "";
  // An over-delivery accepted at the goods receipt raises what the order's
  // bills may reach to the value received: the approved order itself can no
  // longer be changed, and the supplier bills what was delivered.
  if (diterima > total + 0.5) {
    // With an order of 100,000 and goods received for 120,000, bills up to 100,000 pass as they
    // are, 110,000 needs a note and returns a warning over 10,000, and 121,000 is refused.
    if (jadi > diterima + 0.5)
      return galat_bantu(isi_pesan("Total tagihan PO {} menjadi Rp {}, melebihi barang diterima Rp {}. Periksa nilai faktur.",
                                   {nomor_po, format_rupiah(jadi), format_rupiah(diterima)}));
    if (jadi > total + 0.5) {
      if (t.keterangan.empty())
        return galat_bantu(isi_pesan(
            "Tagihan melebihi nilai PO Rp {} sebesar Rp {} (barang diterima lebih dari pesanan); tulis keterangannya.",
            {format_rupiah(total), format_rupiah(jadi - total)}));
      t.peringatan = isi_pesan("Tagihan melebihi nilai PO sebesar Rp {} — {}", {format_rupiah(jadi - total), t.keterangan});
    }
  } else if (jadi > total + 0.5) {
    // Without an over-delivery the order's value is the ceiling, and no note lifts it.
    return galat_bantu(
        isi_pesan("Total tagihan PO {} menjadi Rp {}, melebihi nilai PO Rp {}. Periksa nilai faktur (atau PO perlu diubah).",
                  {nomor_po, format_rupiah(jadi), format_rupiah(total)}));
  } else if (jadi > diterima + 0.5) {
    // Billing ahead of the goods needs a reason. With 100,000 ordered, 60,000 received and 20,000
    // on other bills, a new bill of 50,000 makes 70,000: the refusal names 40,000 as the room
    // left, the warning names the excess of 10,000.
    if (t.keterangan.empty())
      return galat_bantu(isi_pesan(
          "Tagihan melebihi barang yang sudah diterima (Rp {}). Bila ini uang muka pemasok atau barang belum dicatat "
          "diterima, tulis keterangannya.",
          {format_rupiah(diterima - lain)}));
    t.peringatan = isi_pesan("Tagihan melebihi barang diterima Rp {} — {}", {format_rupiah(jadi - diterima), t.keterangan});
  }
  if (h["pemasok_id"].is_string()) t.rekanan_id = h["pemasok_id"].get<std::string>();
  t.kategori = "bahan";
  return {};
}

// A rental bill needs a unit of the same project that has a partner set. The amount is not
// compared with the unit's cost here; utang_usul proposes a figure for that.
Bantu<void> tagihan_sewa(Db& db, const json& args, Tagihan& t) {
  t.alat_id = COBA(teks_wajib(args, "alat_id", "Alat"));
  auto alat = COBA(proyek_rekanan_alat(db, *t.alat_id));
  if (!alat) return galat_bantu("Alat tidak ditemukan.");
  if (alat->proyek_id != t.proyek_id) return galat_bantu("Alat dari proyek lain.");
  if (!alat->rekanan_id)
    return galat_bantu(
        "Alat milik sendiri tidak punya tagihan sewa. Atur pemilik alat (rekanan) di daftar alat bila disewa.");
  t.rekanan_id = alat->rekanan_id;
  t.kategori = "alat";
  return {};
}

// With no order or unit behind it, the partner and category come from the caller, and a note must
// say what the bill is for.
Bantu<void> tagihan_lain(Db& db, const json& args, Tagihan& t) {
  t.rekanan_id = COBA(teks_wajib(args, "rekanan_id", "Rekanan"));
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM pemasok WHERE id = ?1", *t.rekanan_id)).value_or(0) == 0)
    return galat_bantu("Rekanan tidak ditemukan.");
  t.kategori = teks_opsional(args, "kategori").value_or("lain");
  if (t.kategori != "bahan" && t.kategori != "alat" && t.kategori != "subkon" && t.kategori != "upah" &&
      t.kategori != "lain")
    return galat_bantu("Jenis biaya: bahan, alat, subkon, upah, atau lain.");
  if (t.keterangan.empty()) return galat_bantu("Tulis untuk apa tagihan ini.");
  return {};
}

// Builds the bill in t and writes it last. The order matters: the amount and the note must be in t
// before the function for its type runs, since tagihan_po and tagihan_lain test them.
HasilOperasi simpan(Db& db, const json& args) {
  Tagihan t;
  t.proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  t.id = COBA(teks_wajib(args, "id", "Nomor tagihan"));
  if (!id_sah(t.id)) return galat_pesan("Nomor tagihan tidak valid.");
  // A known id means an edit, allowed only within the same project and while no voucher is paid or
  // in progress, so the amount cannot change under a payment.
  if (auto lama = COBA(db.nilai<std::string>("SELECT proyek_id FROM utang WHERE id = ?1", t.id))) {
    if (*lama != t.proyek_id) return galat_pesan("Nomor tagihan sudah dipakai.");
    auto b = COBA(pembayaran_utang(db, t.id));
    if (b.dibayar + b.proses > 0)
      return galat_pesan(
          "Tagihan ini sudah ada pembayarannya (atau sedang diajukan); tidak bisa diubah. Batalkan pengajuannya dulu.");
    // A repeated create is answered as already done and writes nothing, so the first bill stays as
    // stored. Without _baru the call goes on as an edit.
    if (boolean_opsional(args, "_baru").value_or(false)) return json{{"id", t.id}, {"sudah", true}};
  }
  t.jenis = COBA(teks_wajib(args, "jenis", "Jenis tagihan"));
  if (t.jenis != "po" && t.jenis != "sewa" && t.jenis != "lain")
    return galat_pesan("Jenis tagihan: PO pemasok, sewa alat, atau lain.");
  t.nomor = COBA(teks_wajib(args, "nomor", "Nomor faktur / nota"));
  t.tanggal = COBA(ambil_tanggal(args, "tanggal", "Tanggal faktur"));
  if (auto tempo = teks_terisi(args, "jatuh_tempo")) {
    // Stored in the normal form, so the list's order by due date holds.
    auto baku = tanggal_baku(*tempo);
    if (!baku) return galat_pesan("Jatuh tempo tidak valid (TTTT-BB-HH).");
    // A due date equal to the invoice date is allowed. The dereferences rely on both dates being
    // readable: baku was just normalised and t.tanggal comes from ambil_tanggal.
    if (*tanggal_ke_hari(*baku) < *tanggal_ke_hari(t.tanggal)) return galat_pesan("Jatuh tempo sebelum tanggal faktur.");
    t.jatuh_tempo = baku;
  }
  auto dpp = angka_opsional(args, "dpp");
  // Written as a negated comparison so that NaN, for which the comparison is false, is refused
  // too.
  if (!dpp || !(*dpp > 0)) return galat_pesan("Nilai sebelum PPN (DPP) harus angka lebih dari 0.");
  t.dpp = *dpp;
  if (args.contains("ppn") && !json_kosong(args["ppn"])) {
    auto ppn = angka_opsional(args, "ppn");
    if (!ppn || !(*ppn >= 0)) return galat_pesan("PPN harus angka tidak negatif.");
    t.ppn = *ppn;
  }
  // Only the sum is rounded: 1000.4 and 110.3 are stored as they are and give a nilai of 1111.
  t.nilai = std::round(t.dpp + t.ppn);
  t.keterangan = teks_terisi(args, "keterangan").value_or("");
  t.item_id = teks_terisi(args, "item_id");
  if (t.item_id) {
    auto proyek = COBA(proyek_item(db, *t.item_id));
    if (!proyek || *proyek != t.proyek_id) return galat_pesan("Pekerjaan tidak ada di proyek ini.");
  }
  if (t.jenis == "po") PASTIKAN(tagihan_po(db, args, t));
  else if (t.jenis == "sewa") PASTIKAN(tagihan_sewa(db, args, t));
  else PASTIKAN(tagihan_lain(db, args, t));
  // On an edit the project, creator, dibuat and status keep their stored values. The links are
  // replaced even when empty, so changing a bill from po to lain clears its po_id.
  PASTIKAN(db.ubah(
      "INSERT INTO utang(id, proyek_id, rekanan_id, jenis, po_id, alat_id, nomor, tanggal, jatuh_tempo, dpp, ppn, nilai,"
      " kategori, item_id, keterangan, pembuat, dibuat) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17)"
      " ON CONFLICT(id) DO UPDATE SET rekanan_id = excluded.rekanan_id, jenis = excluded.jenis, po_id = excluded.po_id,"
      " alat_id = excluded.alat_id, nomor = excluded.nomor, tanggal = excluded.tanggal,"
      " jatuh_tempo = excluded.jatuh_tempo, dpp = excluded.dpp, ppn = excluded.ppn, nilai = excluded.nilai,"
      " kategori = excluded.kategori, item_id = excluded.item_id, keterangan = excluded.keterangan",
      t.id, t.proyek_id, t.rekanan_id, t.jenis, t.po_id, t.alat_id, t.nomor, t.tanggal, t.jatuh_tempo, t.dpp, t.ppn,
      t.nilai, t.kategori, t.item_id, t.keterangan, teks_opsional(args, "_oleh").value_or(""), waktu_teks()));
  return json{{"id", t.id}, {"nilai", angka_json(t.nilai)}, {"peringatan", t.peringatan ? json(*t.peringatan) : json(nullptr)}};
}

HasilOperasi batal(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Tagihan"));
  auto catatan = COBA(teks_wajib(args, "catatan", "Alasan pembatalan"));
  // An id that names no payable is refused: answering ok for it would
  // report a cancellation that never happened.
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM utang WHERE id = ?1", id)).value_or(0) == 0)
    return galat_pesan("Tagihan tidak ditemukan.");
  auto b = COBA(pembayaran_utang(db, id));
  // Either kind of voucher blocks the cancellation, since going on would leave money tied to a
  // cancelled bill.
  if (b.dibayar + b.proses > 0)
    return galat_pesan(
        "Tagihan ini sudah ada pembayaran / pengajuan. Batalkan pengajuannya atau balik pembayarannya dulu.");
  PASTIKAN(db.ubah("UPDATE utang SET status = 'batal', status_catatan = ?2 WHERE id = ?1", id,
                   isi_pesan("Dibatalkan {}: {}", {teks_opsional(args, "_oleh").value_or(""), catatan})));
  return json{{"ok", true}};
}

}  // namespace

Bantu<json> detail_utang(Db& db, std::string_view id) {
  json satu = COBA(susun_utang(db, "u.id = ?1", id, ""));
  if (satu.empty()) return galat_bantu("Tagihan tidak ditemukan.");
  return std::move(satu[0]);
}

// Amounts are added to ringkas, which is not cleared here, so it must come in empty to hold this
// project's totals alone.
Bantu<void> tulis_utang_proyek(Db& db, std::string_view proyek_id, PenulisJson& w, RingkasUtang& ringkas) {
  return tulis_utang(db, "u.proyek_id = ?1", proyek_id, URUT_DAFTAR, w, &ringkas);
}

// Gives the same open amount as the list's summary without reading voucher details or writing
// records. Cancelled payables are left out by the query itself.
Bantu<double> sisa_utang_proyek(Db& db, std::string_view proyek_id) {
  const auto bayar = COBA(bayar_utang(db, "u.proyek_id = ?1", proyek_id));
  // Added up in the list's order, as the list's summary adds them.
  auto st = COBA(db.siapkan("SELECT u.id, u.nilai FROM utang u WHERE u.proyek_id = ?1 AND u.status = 'aktif' " +
                            std::string(URUT_DAFTAR)));
  PASTIKAN(st.ikat(1, proyek_id));
  double sisa = 0;
  while (COBA(st.langkah())) {
    auto b = bayar.find(st.kolom_teks(0));
    const double s = st.kolom_real(1) - (b == bayar.end() ? 0 : b->second.dibayar);
    // Skipping a figure that is not finite has the same effect as terhingga in the list.
    if (std::isfinite(s)) sisa += s;
  }
  return sisa;
}

HasilOperasi utang_simpan(Db& db, const json& args) {
  // The payment check, the sum of the order's other bills and the write run inside one savepoint,
  // as one step.
  return dalam_savepoint(db, [&] { return simpan(db, args); });
}

HasilOperasi utang_batal(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return batal(db, args); });
}

HasilOperasi utang_baca(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Tagihan"));
  return detail_utang(db, id);
}

// An order wins when both ids are sent, and its figures are returned as hitung_po gives them. For
// equipment the unit's project is looked up first, because use and units are read per project.
HasilOperasi utang_usul(Db& db, const json& args) {
  if (auto po_id = teks_terisi(args, "po_id")) return hitung_po(db, *po_id);
  auto alat_id = teks_terisi(args, "alat_id");
  if (!alat_id) return galat_pesan("Pilih PO atau alat.");
  auto proyek_id = COBA(db.nilai<std::string>("SELECT proyek_id FROM alat WHERE id = ?1", *alat_id));
  if (!proyek_id) return galat_pesan("Alat tidak ditemukan.");
  auto peta = COBA(pemakaian_alat(db, *proyek_id));
  auto daftar = COBA(daftar_alat_proyek(db, *proyek_id));
  for (const auto& a : daftar) {
    if (a.id != *alat_id) continue;
    json d = COBA(detail_alat(db, a, peta));
    // The cost not yet billed, with 0 as the floor: 5,000,000 of cost with 3,000,000 billed
    // proposes 2,000,000, and with 6,000,000 billed proposes 0.
    d["usul_dpp"] = angka_json(std::max(angka_di(d, "biaya") - angka_di(d, "ditagih"), 0.0));
    return d;
  }
  // Reached when the unit has a row but is not in its project's list.
  return galat_pesan("Alat tidak ditemukan.");
}

}  // namespace kestrova
