// Creating, editing, filling, moving and deleting change orders.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "inti/src/analisa/analisa.hpp"
#include "inti/src/cco/cco.hpp"
#include "inti/src/cco/dalam.hpp"
#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

using namespace cco_dalam;

namespace {

std::string kutip(std::string_view teks) {
  std::string s = "\"";
  s += teks;
  s += '"';
  return s;
}

// An order that exists, whose project is still under contract: once the
// contract is cancelled no order may change or come into force.
Bantu<StatusCco> cco_di_kontrak(Db& db, std::string_view id) {
  // The order is read first because only its row tells which project's stage to check.
  auto cco = COBA(cek_cco(db, id));
  PASTIKAN(wajib_tahap_kontrak(db, cco.proyek_id));
  return cco;
}

// The project's pricing, read once per save, and the analysis prices,
// computed again only after a line brought a new analysis in.
struct HargaSimpan {
  // Kept for the whole save, since bringing in an analysis does not reload the project's
  // parameters.
  std::optional<ParameterProyek> proyek;
  // Empty until a price is needed, and emptied again whenever an analysis is brought into the
  // project.
  std::optional<TabelHargaAhsp> tabel;
};

// Prices one analysis for the project, filling the cache `c` on the way. Ten new lines that use
// analyses already in the project cost one price table between them. A code the project lacks is
// brought in first, so this call can write to the database and belongs inside the caller's
// transaction.
Bantu<HargaAhspCco> harga_ahsp_dengan(Db& db, std::string_view proyek_id, std::string_view kode, HargaSimpan& c) {
  if (!c.proyek) c.proyek = COBA(baca_proyek(db, proyek_id));
  const ParameterProyek& p = *c.proyek;
  auto ada = COBA(db.nilai<int64_t>("SELECT count(*) FROM ahsp WHERE proyek_id = ?1 AND kode = ?2", p.id, kode));
  if (ada.value_or(0) == 0) {
    PASTIKAN(pastikan_analisa_proyek(db, p, kode));
    c.tabel.reset();  // new components may price other analyses too
  }
  if (!c.tabel) c.tabel = COBA(harga_ahsp(db, p.id));
  SumberHarga s;
  s.ahsp_kode = std::string(kode);
  // Only the analysis code is set on the source, so the price comes from the table with the
  // project's overhead and price step.
  auto h = harga_item(s, *c.tabel, p.oh, p.rhs);
  return HargaAhspCco{h.hs, h.lengkap};
}

// An item's figures as the contract has them, copied onto the order line when it is saved.
struct ItemKontrak {
  std::string uraian;
  double volume = 0;
  double hs = 0;
};

// What all lines of one save share. It is built once per save, so the duplicate check and the
// price cache span the whole list but do not carry over into the next save.
struct KonteksBaris {
  explicit KonteksBaris(Db& db, std::string_view proyek) : proyek_id(proyek), nomor(db, proyek) {}
  std::string cco_id;
  std::string proyek_id;
  NomorItem nomor;  // numbers an item when a refusal names it
  // Holds this project's items only, so a failed lookup also refuses an item of another project.
  std::unordered_map<std::string, ItemKontrak> items;
  std::unordered_set<std::string> bagian;
  std::unordered_set<std::string> sudah;  // items named by an earlier line
  HargaSimpan harga;
};

// Checks and stores a line that changes a contract item. The client sends only the item, the new
// volume and a note; description, price and old volume come from the contract figures in `k`,
// never from `el`. `p` is the line's position from 0.
Bantu<void> simpan_baris_item(Db& db, KonteksBaris& k, const json& el, int64_t p) {
  const std::string item_id = teks_opsional(el, "item_id").value_or(std::string());
  auto it = k.items.find(item_id);
  if (it == k.items.end()) return galat_bantu("Pekerjaan tidak ada di proyek ini.");
  const ItemKontrak& item = it->second;
  // Called only when a refusal needs to name the item, so a valid line costs no numbering.
  auto sebut = [&] { return k.nomor.sebut(item_id, item.uraian); };
  // The item is marked before the volume is looked at, so a second line on it is refused even if
  // the first one changed nothing and was left out.
  if (!k.sudah.insert(item_id).second) return galat_bantu(COBA(sebut()) + " tertulis dua kali.");
  auto vol = angka_opsional(el, "vol_baru");
  if (!vol) return galat_bantu(COBA(sebut()) + ": volume baru harus angka.");
  if (*vol < 0) return galat_bantu(COBA(sebut()) + ": volume tidak boleh negatif (pekerjaan dihapus = 0).");
  const std::string ket = teks_rapi(el, "keterangan");
  // A line that changes nothing and says nothing is left out; its
  // position still counts, so the others keep theirs.
  if (std::fabs(*vol - item.volume) < 1e-9 && ket.empty()) return {};
  return db.ubah(
      "INSERT INTO cco_item(id, cco_id, urut, item_id, uraian, satuan, hs, vol_lama, vol_baru, keterangan) "
      "VALUES (?1,?2,?3,?4,?5,'',?6,?7,?8,?9)",
      uuid_v4(), k.cco_id, p, item_id, item.uraian, item.hs, item.volume, *vol, ket);
}

// Checks and stores a line of new work. Until the description is known a refusal names the line by
// its position counted from 1; afterwards it quotes the description.
Bantu<void> simpan_baris_baru(Db& db, KonteksBaris& k, const json& el, int64_t p) {
  const std::string uraian = teks_rapi(el, "uraian");
  if (uraian.empty())
    return galat_bantu(isi_pesan("Baris {}: uraian pekerjaan tambah wajib diisi.", {std::to_string(p + 1)}));
  const std::string q = kutip(uraian);
  const std::string satuan = teks_rapi(el, "satuan");
  if (satuan.empty()) return galat_bantu(q + ": satuan wajib diisi.");
  auto volume = angka_opsional(el, "volume");
  // Written as a negated comparison so that NaN is refused along with 0 and negatives.
  if (!volume || !(*volume > 0)) return galat_bantu(q + ": volume harus angka lebih dari 0.");
  std::optional<std::string> kode;
  if (std::string t = teks_rapi(el, "ahsp_kode"); !t.empty()) kode = t;

  double hs = 0;
  // Without a typed price the analysis has to supply one, and it must be complete: a sum that
  // lacks some component's price would understate the work.
  if (json_kosong(el.value("hs", json()))) {
    if (!kode) return galat_bantu(q + ": isi harga satuan (hasil negosiasi) atau pilih analisa AHSP.");
    auto h = COBA(harga_ahsp_dengan(db, k.proyek_id, *kode, k.harga));
    if (!(h.harga > 0) || !h.lengkap)
      return galat_bantu(isi_pesan(
          "{}: harga satuan dari analisa {} belum lengkap (ada komponen tanpa harga). Ketik harga satuan hasil "
          "negosiasi.",
          {q, *kode}));
    hs = h.harga;
  } else {
    auto v = angka_opsional(el, "hs");
    if (!v || !(*v > 0)) return galat_bantu(q + ": harga satuan harus angka lebih dari 0.");
    hs = *v;
    // The negotiated price stands, but the analysis still comes into the
    // project, and a code no library holds is refused.
    if (kode) PASTIKAN(harga_ahsp_dengan(db, k.proyek_id, *kode, k.harga));
  }

  std::optional<std::string> bagian_id = teks_opsional(el, "bagian_id");
  // An empty id means nothing was chosen and is treated like a missing one.
  if (bagian_id && bagian_id->empty()) bagian_id.reset();
  const std::string bagian_baru = teks_rapi(el, "bagian_baru");
  // An existing section is checked before a new name is considered, so an id from another project
  // is refused even when a new name is given as well.
  if (bagian_id) {
    if (!k.bagian.contains(*bagian_id)) return galat_bantu("Bagian tidak ada di proyek ini.");
  } else if (bagian_baru.empty()) {
    return galat_bantu(q + ": pilih bagian pekerjaan, atau tulis nama bagian baru.");
  }
  std::optional<std::string> asal_id = teks_opsional(el, "asal_id");
  if (asal_id && asal_id->empty()) asal_id.reset();
  // The origin must be an item already in the project; another new line of this order cannot serve
  // as one.
  if (asal_id && !k.items.contains(*asal_id)) return galat_bantu("Item asal tidak ada di proyek ini.");

  // A NULL item_id marks the line as new work, and an old volume of 0 makes its whole amount an
  // addition.
  return db.ubah(
      "INSERT INTO cco_item(id, cco_id, urut, item_id, bagian_id, bagian_baru, uraian, satuan, hs, vol_lama, "
      "vol_baru, asal_id, ahsp_kode, keterangan) VALUES (?1,?2,?3,NULL,?4,?5,?6,?7,?8,0,?9,?10,?11,?12)",
      uuid_v4(), k.cco_id, p, bagian_id, bagian_baru, uraian, satuan, hs, *volume, asal_id, kode,
      teks_rapi(el, "keterangan"));
}

// Replaces the order's lines with `baris`. The old lines are deleted before the new ones are
// checked, so the caller must hold a transaction: a refusal at the third line would otherwise
// leave the order with two.
Bantu<void> ganti_baris(Db& db, const StatusCco& cco, std::string_view id, const json& baris) {
  KonteksBaris k(db, cco.proyek_id);
  k.cco_id = std::string(id);
  {
    // An item without a contract volume counts with its estimate volume, and one without a
    // contract price with 0.
    auto st = COBA(db.siapkan(
        "SELECT id, uraian, coalesce(vol_kontrak, volume), coalesce(hs_kontrak, 0) FROM item WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, cco.proyek_id));
    while (COBA(st.langkah()))
      k.items.emplace(st.kolom_teks(0), ItemKontrak{st.kolom_teks(1), st.kolom_real(2), st.kolom_real(3)});
  }
  {
    auto st = COBA(db.siapkan("SELECT id FROM bagian WHERE proyek_id = ?1"));
    PASTIKAN(st.ikat(1, cco.proyek_id));
    while (COBA(st.langkah())) k.bagian.insert(st.kolom_teks(0));
  }
  PASTIKAN(db.ubah("DELETE FROM cco_item WHERE cco_id = ?1", id));
  int64_t p = 0;
  for (const auto& el : baris) {
    bool baru = boolean_opsional(el, "baru").value_or(false);
    if (baru) PASTIKAN(simpan_baris_baru(db, k, el, p));
    else PASTIKAN(simpan_baris_item(db, k, el, p));
    // The position advances for lines left out too: if the second of three changes nothing, the
    // others are stored at 0 and 2.
    ++p;
  }
  return {};
}

// The extension argument as whole days.
Bantu<int64_t> baca_waktu_tambah(const json& v) {
  if (json_kosong(v)) return int64_t{0};
  // The number reader looks a value up by key, so the bare value is wrapped in an object first.
  auto n = angka_opsional(json{{"v", v}}, "v");
  if (!n) return galat_bantu("Tambahan waktu harus angka (hari).");
  // The tolerance absorbs rounding noise: 14.0000000001 becomes 14 days, while 2.5 is refused.
  if (*n < 0 || std::fabs(*n - std::round(*n)) > 1e-9)
    return galat_bantu("Tambahan waktu harus bilangan bulat hari, tidak negatif.");
  constexpr double BATAS = 9223372036854775807.0;
  // As a double the limit rounds up to 2^63, which no longer fits an int64, so the comparison
  // includes equality and the cast below stays defined. The capped value is then left to the
  // contract time check.
  if (std::round(*n) >= BATAS) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(std::round(*n));
}

}  // namespace

// Shares the pricing of a save but starts with an empty cache, so each call reads the project and
// its prices afresh.
Bantu<HargaAhspCco> harga_ahsp_cco(Db& db, std::string_view proyek_id, std::string_view kode) {
  HargaSimpan c;
  return harga_ahsp_dengan(db, proyek_id, kode, c);
}

HasilOperasi cco_buat(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  PASTIKAN(wajib_tahap_kontrak(db, proyek_id));
  auto id = COBA(teks_wajib(args, "id", "Nomor usulan"));
  // A resent creation is answered, not stored twice.
  if (auto milik = COBA(db.nilai<std::string>("SELECT proyek_id FROM cco WHERE id = ?1", id))) {
    // This answer has to come before the check for an open order: the draft stored by the first
    // attempt is itself open and would refuse its own repetition. The same id under another
    // project is a clash.
    if (*milik == proyek_id) return json{{"id", id}, {"sudah", true}};
    return galat_pesan("Nomor usulan sudah dipakai.");
  }
  // One open order at a time keeps the addenda in a clear order.
  if (auto buka = COBA(db.nilai<int64_t>(
          "SELECT nomor FROM cco WHERE proyek_id = ?1 AND status IN ('draf','diajukan','disetujui')", proyek_id)))
    return galat_pesan(isi_pesan(
        "CCO-{} belum selesai (draf/diajukan/disetujui belum berlaku). Selesaikan atau hapus dulu, agar urutan "
        "addendum jelas.",
        {std::to_string(*buka)}));
  auto judul = COBA(teks_wajib(args, "judul", "Judul perubahan"));
  // Numbers follow the highest one still stored: with orders 1 and 3 left, the next is 4, and the
  // gap at 2 stays.
  auto nomor = COBA(db.nilai<int64_t>("SELECT coalesce(max(nomor),0) + 1 FROM cco WHERE proyek_id = ?1", proyek_id));
  PASTIKAN(db.ubah(
      "INSERT INTO cco(id, proyek_id, nomor, judul, alasan, status, waktu_tambah, pembuat, dibuat) "
      "VALUES (?1,?2,?3,?4,?5,'draf',0,?6,?7)",
      id, proyek_id, nomor.value_or(1), judul, teks_rapi(args, "alasan"),
      teks_opsional(args, "_oleh").value_or(std::string()), waktu_teks()));
  return json{{"id", id}, {"nomor", nomor.value_or(1)}};
}

// Changes only what was sent: a missing key keeps the stored value. The fields and lines go in
// together, and the transaction is completed only after every check has passed.
HasilOperasi cco_simpan(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "CCO"));
  auto cco = COBA(cco_di_kontrak(db, id));
  if (cco.status != "draf") return galat_pesan(BUKAN_DRAF_SIMPAN);

  auto tx = COBA(Tx::mulai(db));
  if (auto judul = teks_opsional(args, "judul")) {
    // Unlike a missing title, one that is sent but blank is an error.
    std::string t(pangkas(*judul));
    if (t.empty()) return galat_pesan("Judul perubahan wajib diisi.");
    PASTIKAN(db.ubah("UPDATE cco SET judul = ?2 WHERE id = ?1", id, t));
  }
  if (auto alasan = salin_teks_rapi(teks_opsional(args, "alasan")))
    PASTIKAN(db.ubah("UPDATE cco SET alasan = ?2 WHERE id = ?1", id, *alasan));
  // A key that is present but empty sets the extension back to 0 days; an absent key leaves it
  // alone.
  if (args.contains("waktu_tambah")) {
    int64_t hari = COBA(baca_waktu_tambah(args["waktu_tambah"]));
    PASTIKAN(cek_waktu_kontrak(db, cco.proyek_id, hari));
    PASTIKAN(db.ubah("UPDATE cco SET waktu_tambah = ?2 WHERE id = ?1", id, hari));
  }
  // An empty array clears all lines, while anything that is not an array is ignored.
  if (auto it = args.find("baris"); it != args.end() && it->is_array()) PASTIKAN(ganti_baris(db, cco, id, *it));
  PASTIKAN(tx.selesai());
  return json{{"ok", true}};
}

// Fills a draft from the approved measurement of the chosen kind. Existing lines are kept as they
// are and come first; measured items are appended, and the reply counts only those.
HasilOperasi cco_isi_mc0(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "CCO"));
  auto cco = COBA(cco_di_kontrak(db, id));
  if (cco.status != "draf") return galat_pesan("Usulan ini bukan draf.");
  // Any other value of `jenis`, or none, means MC-0.
  const bool akhir = teks_opsional(args, "jenis") == "mc100";
  const std::string label = akhir ? "MC-100" : "MC-0";
  auto mc = COBA(db.nilai<std::string>(
      "SELECT id FROM mc WHERE proyek_id = ?1 AND jenis = ?2 AND status = 'disetujui'", cco.proyek_id,
      akhir ? "mc100" : "mc0"));
  if (!mc) return galat_pesan(isi_pesan("Belum ada BA {} yang disetujui.", {label}));

  // The save at the end replaces the whole list, so the lines already on the order have to be read
  // back and sent along or they would be lost.
  json baris = json::array();
  std::unordered_set<std::string> ada;
  {
    auto st = COBA(db.siapkan(SQL_ISIAN_CCO));
    PASTIKAN(st.ikat(1, id));
    while (COBA(st.langkah())) {
      json b = COBA(baris_isian_cco(st));
      // Only lines on contract items have this key; new work cannot clash with a measured item.
      if (b.contains("item_id")) ada.insert(b["item_id"].get<std::string>());
      baris.push_back(std::move(b));
    }
  }
  int64_t ditambah = 0;
  auto st = COBA(db.siapkan(
      "SELECT m.item_id, m.volume, coalesce(i.vol_kontrak, i.volume), m.keterangan FROM mc_item m "
      "JOIN item i ON i.id = m.item_id WHERE m.mc_id = ?1"));
  PASTIKAN(st.ikat(1, *mc));
  while (COBA(st.langkah())) {
    std::string item_id = st.kolom_teks(0);
    double ukur = st.kolom_real(1);
    // A line the user already wrote wins over the measurement, and an item measured at its
    // contract volume needs none.
    if (std::fabs(ukur - st.kolom_real(2)) < 1e-9 || ada.contains(item_id)) continue;
    std::string ket = st.kolom_teks(3);
    // An item without a note gets "hasil MC-0"; one with the note "retak" gets "MC-0: retak".
    ket = ket.empty() ? "hasil " + label : label + ": " + ket;
    // Recorded before the next statement moves the id away.
    ada.insert(item_id);
    baris.push_back({{"item_id", std::move(item_id)}, {"vol_baru", ukur}, {"keterangan", std::move(ket)}});
    ++ditambah;
  }
  // Going through the ordinary save applies the same checks as the form and stores all lines or
  // none.
  PASTIKAN(cco_simpan(db, {{"id", id}, {"baris", std::move(baris)}}));
  return json{{"ditambah", ditambah}};
}

// Moves an order through its workflow. Coming into force is handled apart because it changes the
// contract; the remaining steps follow a table of allowed transitions and touch only the order's
// own row.
HasilOperasi cco_status(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "CCO"));
  auto aksi = COBA(teks_wajib(args, "aksi", "Aksi"));
  auto cco = COBA(cco_di_kontrak(db, id));
  const std::string catatan = teks_rapi(args, "catatan");
  const std::string oleh = teks_opsional(args, "_oleh").value_or(std::string());
  const std::string kini = waktu_teks();
  const std::string& dari = cco.status;

  if (aksi == "berlaku") {
    if (dari != "disetujui") return galat_pesan("CCO harus disetujui dulu sebelum dicatat sebagai addendum.");
    auto nomor = COBA(teks_wajib(args, "addendum_nomor", "Nomor addendum"));
    auto ketik = COBA(teks_wajib(args, "addendum_tanggal", "Tanggal addendum"));
    auto hari = tanggal_ke_hari(ketik);
    if (!hari) return galat_pesan("Tanggal addendum tidak valid.");
    // Stored in the one form every date column has (2026-2-1 becomes
    // 2026-02-01), so the history of addenda and the prints that sort or
    // compare dates as text see it in its place.
    const std::string tanggal = tanggal_dari_hari(*hari);
    // Applying the order needs a transaction held here. The addendum's details and the new status
    // belong to it as well, so the contract cannot change while the order still reads as approved.
    auto tx = COBA(Tx::mulai(db));
    PASTIKAN(terapkan_cco(db, cco.proyek_id, id));
    PASTIKAN(db.ubah("UPDATE cco SET addendum_nomor = ?2, addendum_tanggal = ?3 WHERE id = ?1", id, nomor, tanggal));
    PASTIKAN(db.ubah("UPDATE cco SET status = 'berlaku', berlaku_waktu = ?2 WHERE id = ?1", id, kini));
    PASTIKAN(tx.selesai());
    return json{{"status", "berlaku"}};
  }
  if (dari == "berlaku")
    return galat_pesan("Addendum sudah berlaku dan tidak bisa diubah. Koreksi dibuat sebagai CCO berikutnya.");

  // One allowed step: the action, the one or two statuses it may start from, and the status it
  // leads to.
  struct Langkah {
    std::string_view aksi, dari1, dari2, ke;
  };
  static constexpr Langkah LANGKAH[] = {
      {"ajukan", "draf", "", "diajukan"},       {"tarik", "diajukan", "", "draf"},
      {"setujui", "diajukan", "", "disetujui"}, {"tolak", "diajukan", "disetujui", "ditolak"},
      {"buka", "disetujui", "ditolak", "draf"},
  };
  // Stays null when the action is unknown or does not fit the present status. "tolak" on an
  // approved order matches through its second starting status; "tarik" there matches nothing.
  const Langkah* l = nullptr;
  for (const auto& c : LANGKAH)
    if (c.aksi == aksi && (c.dari1 == dari || (!c.dari2.empty() && c.dari2 == dari))) l = &c;
  if (!l) return galat_pesan("Aksi " + kutip(aksi) + " tidak bisa untuk usulan berstatus " + dari + ".");

  if (aksi == "ajukan") {
    auto baris = COBA(db.nilai<int64_t>("SELECT count(*) FROM cco_item WHERE cco_id = ?1", id));
    auto waktu = COBA(db.nilai<int64_t>("SELECT waktu_tambah FROM cco WHERE id = ?1", id));
    // Either part is enough: an order with no lines but 30 extra days may be submitted.
    if (baris.value_or(0) == 0 && waktu.value_or(0) == 0)
      return galat_pesan("Usulan masih kosong: isi perubahan volume, pekerjaan tambah, atau tambahan waktu.");
  }
  // Rejecting and reopening both undo someone's step, so they need a reason; the other actions may
  // leave the note empty.
  if (aksi == "tolak" && catatan.empty()) return galat_pesan("Tulis alasan penolakan.");
  if (aksi == "buka" && catatan.empty()) return galat_pesan("Tulis alasan membuka ulang.");

  // Only a decision records who made it and when; the other steps leave those columns as they
  // were. The note is overwritten at every step, so an empty one clears the last.
  if (aksi == "setujui" || aksi == "tolak")
    PASTIKAN(db.ubah(
        "UPDATE cco SET status = ?2, setuju_oleh = ?3, setuju_waktu = ?4, status_catatan = ?5 WHERE id = ?1", id,
        l->ke, oleh, kini, catatan));
  else
    PASTIKAN(db.ubah("UPDATE cco SET status = ?2, status_catatan = ?3 WHERE id = ?1", id, l->ke, catatan));
  return json{{"status", l->ke}};
}

HasilOperasi cco_hapus(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "CCO"));
  // The contract stage is deliberately not required here, so a draft can still be removed after
  // the contract is cancelled.
  auto cco = COBA(cek_cco(db, id));
  if (cco.status != "draf" && cco.status != "ditolak")
    return galat_pesan("Hanya usulan draf/ditolak yang bisa dihapus.");
  PASTIKAN(db.ubah("DELETE FROM cco WHERE id = ?1", id));
  return json{{"ok", true}};
}

}  // namespace kestrova
