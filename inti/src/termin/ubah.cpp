// Editing a bill while it is a draft: a progress bill's volumes, material
// on site, penalty, completion date, deductions, last-bill flag and note; a
// retention release's deductions; a down payment's bond. And refilling a
// progress bill's volumes from the approved daily reports.
#include <cmath>
#include <unordered_map>

#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/proyek_baca.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"
#include "inti/src/termin/dalam.hpp"
#include "inti/src/termin/termin.hpp"

namespace kestrova {

using namespace termin_rinci;

namespace {

// Slack for comparing quantities held as doubles: values within 1e-9 count as the same, so a
// number that went to the screen and back raises neither a conflict nor an audit line.
constexpr double EPS = 1e-9;

// Gate shared by the edit and the refill from the daily reports. The record it returns is the bill
// as it stood before the call, so later steps that look into it see old values, not what earlier
// steps of the same call have written.
Bantu<json> wajib_tagihan_draf(Db& db, std::string_view id) {
  json b = COBA(baca_termin(db, id));
  if (teks_di(b, "status") != "draf")
    return std::unexpected(std::string(
        "Tagihan ini sudah diajukan/disetujui. Tarik ke draf (atau buka ulang dengan alasan) untuk mengubah."));
  return b;
}

// `kolom_sql` is a whole SELECT, not a column name; it must take the bill as ?1 and the item as
// ?2. An item without a row reads as 0, the same starting point the upserts in `ubah_baris`
// assume.
Bantu<double> volume_tersimpan(Db& db, std::string_view kolom_sql, std::string_view termin_id,
                               std::string_view item_id) {
  return COBA(db.nilai<double>(kolom_sql, termin_id, item_id)).value_or(0);
}

// Who last edited the item's line: the newest bill edit whose audit row
// names it, in its arguments (rows kept before the lines' old values were
// kept compact) or among the lines its before-image lists.
Bantu<std::optional<std::string>> pengubah_terakhir(Db& db, const std::string& item_id) {
  return db.nilai<std::string>(
      "SELECT pengguna_nama FROM jejak WHERE operasi = 'termin.ubah' AND (data LIKE ?1 OR jejak_menyebut(sebelum, ?2)) "
      "ORDER BY waktu DESC LIMIT 1",
      "%" + item_id + "%", item_id);
}

// One element of `volume`: its quantity cell and its material-on-site cell.
// `items`: the descriptions of the project's items the edit names, by id;
// `nomor` numbers the item
// a refusal names, only then.
Bantu<void> ubah_baris(Db& db, std::string_view termin_id, const std::unordered_map<std::string, std::string>& items,
                       NomorItem& nomor, const json& e) {
  const std::string item_id = teks_di(e, "item_id");
  auto it = items.find(item_id);
  // The map holds only items of the bill's own project, so an id from elsewhere stops here, before
  // anything is written for the line.
  if (it == items.end()) return std::unexpected(std::string("Pekerjaan tidak ada di proyek ini."));
  auto sebut = [&] { return nomor.sebut(item_id, it->second); };

  // Presence of the key decides, not its value: a line that sends only `mos_vol` leaves the stored
  // volume alone, while an empty `volume` sets it to 0 and keeps the row.
  if (e.is_object() && e.contains("volume")) {
    json v = e["volume"];
    double baru = 0;
    if (!json_kosong(v)) {
      auto n = angka_atau_teks(v);
      if (!n) return std::unexpected(isi_pesan("{}: volume harus angka.", {COBA(sebut())}));
      if (*n < 0) return std::unexpected(isi_pesan("{}: volume tidak boleh negatif.", {COBA(sebut())}));
      baru = *n;
    }
    const double simpan = COBA(volume_tersimpan(
        db, "SELECT volume FROM termin_item WHERE termin_id = ?1 AND item_id = ?2", termin_id, item_id));
    // `awal` is the figure the sender's screen showed. With 12 stored and `awal` 10 the line is
    // refused, even if the new volume is also 12. Without `awal` the write is unconditional. Text
    // that does not read as a number counts as 0 here, whereas an unreadable `mos_awal` further
    // down skips its check.
    if (e.contains("awal")) {
      const double awal = angka_atau_teks(e["awal"]).value_or(0);
      if (std::abs(awal - simpan) > EPS) {
        auto oleh = COBA(pengubah_terakhir(db, item_id));
        return galat_bentrok(isi_pesan(
            "Volume {} baru saja diubah{} menjadi {}, bukan {} seperti di layar Anda. Perubahan Anda "
            "belum disimpan. Klik Muat ulang, periksa, lalu isi lagi bila perlu.",
            {COBA(sebut()), sisipan_oleh(oleh), angka_koma(simpan), angka_koma(awal)}));
      }
    }
    // Stays unset unless a string was sent, which lets the statement below tell "no note sent"
    // (the stored one is kept) from an empty note (the stored one is cleared).
    json ket = anggota(e, "keterangan");
    std::optional<std::string> keterangan;
    if (ket.is_string()) keterangan = ket.get<std::string>();
    // The update branch must use ?4 and not `excluded.keterangan`: the inserted value has already
    // been turned from null into '', so taking it would wipe the stored note whenever a line sends
    // a volume without one.
    PASTIKAN(db.ubah(
        "INSERT INTO termin_item(termin_id, item_id, volume, keterangan) VALUES (?1,?2,?3,coalesce(?4,'')) ON "
        "CONFLICT(termin_id, item_id) DO UPDATE SET volume = excluded.volume, keterangan = coalesce(?4, keterangan)",
        termin_id, item_id, baru, keterangan));
  }

  // Runs after the volume cell, so the row may have been created a moment ago by the same line.
  if (e.is_object() && e.contains("mos_vol")) {
    json v = e["mos_vol"];
    double baru = 0;
    if (!json_kosong(v)) {
      auto n = angka_atau_teks(v);
      if (!n || *n < 0)
        return std::unexpected(isi_pesan("{}: volume material di lokasi harus angka tidak negatif.", {COBA(sebut())}));
      baru = *n;
    }
    const double simpan = COBA(volume_tersimpan(
        db, "SELECT mos_vol FROM termin_item WHERE termin_id = ?1 AND item_id = ?2", termin_id, item_id));
    // Same conflict rule as for the volume, but only when `mos_awal` is present and reads as a
    // number.
    if (auto awal = e.contains("mos_awal") ? angka_atau_teks(e["mos_awal"]) : std::nullopt;
        awal && std::abs(*awal - simpan) > EPS)
      return galat_bentrok(isi_pesan(
          "Material di lokasi {} baru saja diubah menjadi {}, bukan {} seperti di layar Anda. Klik "
          "Muat ulang, periksa, lalu isi lagi bila perlu.",
          {COBA(sebut()), angka_koma(simpan), angka_koma(*awal)}));
    const std::string ket = teks_json(anggota(e, "mos_ket"));
    // The description is demanded only when material first appears: going from 0 to 5 without one
    // is refused, going from 3 to 5 passes and keeps the text already stored.
    if (baru > 0 && !(simpan > 0) && ket.empty())
      return std::unexpected(isi_pesan(
          "{}: tulis keterangan material di lokasi (jenis, jumlah, sertifikat uji mutu / persetujuan PPK).",
          {COBA(sebut())}));
    // A new row needs a volume, hence the subselect falling back to 0; on an existing row only the
    // material columns change, so the volume written above stays. An empty `mos_ket` keeps the
    // stored text, unlike `keterangan`, where an empty string overwrites.
    PASTIKAN(db.ubah(
        "INSERT INTO termin_item(termin_id, item_id, volume, mos_vol, mos_ket) VALUES (?1,?2,coalesce((SELECT "
        "volume FROM termin_item WHERE termin_id = ?1 AND item_id = ?2), 0),?3,?4) ON CONFLICT(termin_id, item_id) "
        "DO UPDATE SET mos_vol = excluded.mos_vol, mos_ket = CASE WHEN excluded.mos_ket = '' THEN mos_ket ELSE "
        "excluded.mos_ket END",
        termin_id, item_id, baru, ket));
  }
  return {};
}

// Applies each member present in the arguments with its own UPDATE, in a fixed order, and leaves
// absent ones alone. A refusal can come after earlier members have been written, so this must run
// inside the savepoint that `termin_ubah` opens.
HasilOperasi ubah_termin(Db& db, const json& b, const json& args) {
  const std::string id = teks_di(b, "id");
  if (json vol = anggota(args, "volume"); vol.is_array()) {
    // Only the items the lines name are looked up: an edit of a few lines
    // costs those lines, whatever the project holds.
    json nama = json::array();
    for (const auto& e : vol) nama.push_back(teks_di(e, "item_id"));
    const auto items = COBA(uraian_item_terpilih(db, teks_di(b, "proyek_id"), nama.dump()));
    NomorItem nomor(db, teks_di(b, "proyek_id"));
    // Lines are applied in the order sent. If an item appears twice, the second line's `awal` is
    // compared with what the first has just written.
    for (const auto& e : vol) PASTIKAN(ubah_baris(db, id, items, nomor, e));
  }

  // A true `denda_otomatis` wins over a `denda` in the same call and drops the amount, its note
  // and the manual flag together.
  if (boolean_opsional(args, "denda_otomatis").value_or(false)) {
    PASTIKAN(db.ubah("UPDATE termin SET denda = 0, denda_ket = '', denda_manual = 0 WHERE id = ?1", id));
  } else if (args.contains("denda")) {
    json v = args["denda"];
    double denda = 0;
    // An empty penalty is stored as 0 with `denda_manual` 1, a typed zero; only `denda_otomatis`
    // puts the flag back to 0.
    if (!json_kosong(v)) {
      auto n = angka_atau_teks(v);
      if (!n || *n < 0) return galat_pesan("Denda harus angka tidak negatif (Rp).");
      denda = *n;
    }
    // The reason may come with this call or already be on the bill. A penalty of 0 needs none.
    if (denda > 0 && teks_json(anggota(args, "denda_ket")).empty() && teks_di(b, "denda_ket").empty())
      return galat_pesan("Tulis dasar denda yang diketik sendiri (mis. sesuai surat PPK nomor …).");
    PASTIKAN(db.ubah("UPDATE termin SET denda = ?2, denda_manual = 1 WHERE id = ?1", id, denda));
  }

  // The key being present is enough to write: null, blank text or anything not a string clears the
  // date.
  if (args.contains("selesai_tanggal")) {
    std::optional<std::string> selesai;
    json v = args["selesai_tanggal"];
    if (v.is_string() && !pangkas(v.get_ref<const std::string&>()).empty()) {
      selesai = tanggal_baku(pangkas(v.get_ref<const std::string&>()));
      if (!selesai) return galat_pesan("Tanggal pekerjaan selesai tidak valid (TTTT-BB-HH).");
      auto sd = tanggal_ke_hari(teks_di(b, "tanggal_sd"));
      // Compared as day numbers, and the same day passes: for a period ending 2024-03-31,
      // completion on 2024-03-31 is accepted and 2024-04-01 refused. Nothing is compared when the
      // bill's own end date does not read.
      if (sd && *sd < *tanggal_ke_hari(*selesai))
        return galat_pesan("Tanggal pekerjaan selesai tidak boleh setelah tanggal s.d. periode ini.");
    }
    PASTIKAN(db.ubah("UPDATE termin SET selesai_tanggal = ?2 WHERE id = ?1", id, selesai));
  }

  // Comes after the penalty branch on purpose of order: a note sent together with `denda_otomatis`
  // is written after that branch has emptied the column, and so remains.
  if (json ket = anggota(args, "denda_ket"); ket.is_string())
    PASTIKAN(db.ubah("UPDATE termin SET denda_ket = ?2 WHERE id = ?1", id, teks_json(ket)));

  // The list sent replaces the stored one whole, so an empty array removes all manual deductions.
  // A row with neither name nor value is dropped as a blank form row; a name without a positive
  // value, or a value without a name, refuses the edit.
  if (json daftar = anggota(args, "potongan_manual"); daftar.is_array()) {
    json baru = json::array();
    for (const auto& e : daftar) {
      const std::string nama = teks_json(anggota(e, "nama"));
      json v = anggota(e, "nilai");
      if (!nama.empty()) {
        auto n = angka_atau_teks(v);
        // Written as a negated comparison so that a NaN is refused too, along with 0 and
        // negatives.
        if (!n || !(*n > 0))
          return galat_pesan(isi_pesan("Potongan \"{}\": nilai harus angka lebih dari 0 (Rp).", {nama}));
        baru.push_back({{"nama", nama}, {"nilai", *n}});
      } else if (!json_kosong(v)) {
        return galat_pesan("Tulis nama potongan (mis. material dari kontraktor utama).");
      }
    }
    PASTIKAN(db.ubah("UPDATE termin SET potongan_manual = ?2 WHERE id = ?1", id, baru.dump()));
  }

  if (json v = anggota(args, "terakhir"); v.is_boolean())
    PASTIKAN(db.ubah("UPDATE termin SET terakhir = ?2 WHERE id = ?1", id, v.get<bool>() ? 1 : 0));
  if (json v = anggota(args, "catatan"); v.is_string())
    PASTIKAN(db.ubah("UPDATE termin SET catatan = ?2 WHERE id = ?1", id, teks_json(v)));
  return json{{"ok", true}};
}

HasilOperasi ubah_retensi(Db& db, const json& b, const json& args) {
  const std::string id = teks_di(b, "id");
  const json rinci = anggota(b, "retensi_rinci");
  const json bagian = anggota(rinci, "bagian");
  // When the stored details name a `bagian`, the release is worked out again from the `ditahan`
  // recorded beside it; otherwise from the retention the project still holds, looked up with this
  // bill's id.
  const double ditahan = bagian.is_string() ? angka_di(rinci, "ditahan")
                                            : COBA(sisa_retensi_ditahan(db, teks_di(b, "proyek_id"), id));
  auto cair = COBA(susun_pencairan(ditahan, args, bagian.is_string() ? bagian : json(nullptr)));
  // Amount and details come from one calculation and are written in one statement, so that `nilai`
  // cannot drift from the breakdown in `retensi_rinci`.
  PASTIKAN(db.ubah("UPDATE termin SET nilai = ?2, retensi_rinci = ?3 WHERE id = ?1", id, cair.nilai,
                   cair.rinci.dump()));
  return json{{"ok", true}, {"nilai", cair.nilai}};
}

}  // namespace

namespace {

// The stored bill's type chooses the path, never the arguments. For a down payment only `jaminan`
// is looked at: other members are ignored and the reply is still ok.
HasilOperasi termin_ubah_isi(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Tagihan"));
  json b = COBA(wajib_tagihan_draf(db, id));
  const std::string jenis = teks_di(b, "jenis");
  if (jenis == "retensi") return ubah_retensi(db, b, args);
  if (jenis == "uang_muka") {
    if (json v = anggota(args, "jaminan"); v.is_string())
      PASTIKAN(db.ubah("UPDATE termin SET jaminan = ?2 WHERE id = ?1", id, teks_json(v)));
    return json{{"ok", true}};
  }
  return ubah_termin(db, b, args);
}

}  // namespace

// One savepoint spans the whole edit, because lines and members are written one after another and
// any of them may still refuse.
HasilOperasi termin_ubah(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return termin_ubah_isi(db, args); });
}

namespace {

// The bill's members an edit may set, as its audit row names them, each
// with the stored columns that hold its old value.
struct KolomJejak {
  std::string_view kunci;
  // The lists' backing arrays live as long as the static table below. A KolomJejak copied out of a
  // temporary would be left pointing at nothing.
  std::initializer_list<std::string_view> kolom;
};
// Must select every column named in KOLOM_JEJAK, since `sebelum_termin` looks them up in the row
// by name.
constexpr std::string_view SQL_JEJAK_TERMIN =
    "SELECT denda, denda_manual, denda_ket, selesai_tanggal, potongan_manual, terakhir, catatan, jaminan, nilai, "
    "retensi_rinci FROM termin WHERE id = ?1";
const KolomJejak KOLOM_JEJAK[] = {
    {"denda", {"denda", "denda_manual"}},
    {"denda_otomatis", {"denda", "denda_manual"}},
    {"denda_ket", {"denda_ket"}},
    {"selesai_tanggal", {"selesai_tanggal"}},
    {"potongan_manual", {"potongan_manual"}},
    {"terakhir", {"terakhir"}},
    {"catatan", {"catatan"}},
    {"jaminan", {"jaminan"}},
    {"potongan", {"nilai", "retensi_rinci"}},
};

// The old values of the bill's own members the arguments set, into `sebelum`.
Bantu<void> sebelum_termin(Db& db, const std::string& id, const json& args, json& sebelum) {
  bool perlu = false;
  for (const auto& k : KOLOM_JEJAK) perlu = perlu || args.contains(k.kunci);
  // An edit that sends only volume lines skips this read of the bill.
  if (!perlu) return {};
  auto baris = COBA(db.satu(SQL_JEJAK_TERMIN, id));
  if (!baris) return {};
  for (const auto& k : KOLOM_JEJAK) {
    if (!args.contains(k.kunci)) continue;
    for (std::string_view kolom : k.kolom) {
      json v = (*baris)[std::string(kolom)];
      // A list kept as text reads as the list it is.
      if ((kolom == "potongan_manual" || kolom == "retensi_rinci") && v.is_string())
        v = urai(v.get_ref<const std::string&>()).value_or(v);
      // Keyed by stored column, not by argument: `potongan` yields `nilai` and `retensi_rinci`.
      // Sending both `denda` and `denda_otomatis` just sets the same two keys twice.
      sebelum[std::string(kolom)] = std::move(v);
    }
  }
  return {};
}

}  // namespace

// Reads only, and does not ask whether the bill is a draft; that refusal belongs to the edit
// itself. Without a list of lines `data` stays unset and just the bill's own old values are
// returned, if there are any.
Bantu<IsiJejak> termin_ubah_jejak(Db& db, const json& args) {
  if (!args.is_object()) return IsiJejak{};
  auto id = args.find("id");
  if (id == args.end() || !id->is_string()) return IsiJejak{};
  IsiJejak hasil;
  json sebelum = json::object();
  PASTIKAN(sebelum_termin(db, id->get<std::string>(), args, sebelum));
  auto vol = args.find("volume");
  if (vol == args.end() || !vol->is_array()) {
    if (!sebelum.empty()) hasil.sebelum = std::move(sebelum);
    return hasil;
  }
  auto st = COBA(db.siapkan(
      "SELECT volume, keterangan, mos_vol, mos_ket FROM termin_item WHERE termin_id = ?1 AND item_id = ?2"));
  // A cell counts as changed unless its value reads as the stored one; a
  // value that does not read at all is kept (the call refuses it anyway).
  auto angka_beda = [](const json& v, double simpan) {
    // Mirrors `ubah_baris`, which stores an empty cell as 0: an empty cell is a change against a
    // stored 12 but not against 0. Likewise the text "12" against a stored 12 is no change.
    if (json_kosong(v)) return std::abs(simpan) > EPS;
    auto n = angka_atau_teks(v);
    return !n || std::abs(*n - simpan) > EPS;
  };
  json lama = json::array();
  int64_t berubah_n = 0;
  for (const json& e : *vol) {
    if (!e.is_object()) continue;
    // One prepared statement serves all lines, so it has to be reset before the next line's ids
    // are bound.
    st.ulang();
    PASTIKAN(st.ikat_semua(id->get_ref<const std::string&>(), teks_di(e, "item_id")));
    const bool ada = COBA(st.langkah());
    // Column positions follow the SELECT above: volume 0, keterangan 1, mos_vol 2, mos_ket 3.
    // Changing that list means changing these numbers.
    const double volume = ada ? st.kolom_real(0) : 0, mos_vol = ada ? st.kolom_real(2) : 0;
    const std::string keterangan = ada ? st.kolom_teks(1) : std::string();
    const std::string mos_ket = ada ? st.kolom_teks(3) : std::string();
    const json& ket = anggota(e, "keterangan");
    const std::string ket_mos = teks_json(anggota(e, "mos_ket"));
    const bool ubah_volume = e.contains("volume"), ubah_ket = ket.is_string();
    // An empty `mos_ket` is not a change, because the update keeps the stored text for it; an
    // empty `keterangan` string does count.
    const bool ubah_mos = e.contains("mos_vol"), ubah_ket_mos = !ket_mos.empty();
    const bool berubah = (ubah_volume && angka_beda(e["volume"], volume)) ||
                         (ubah_ket && ket.get_ref<const std::string&>() != keterangan) ||
                         (ubah_mos && angka_beda(e["mos_vol"], mos_vol)) || (ubah_ket_mos && ket_mos != mos_ket);
    if (!berubah) continue;
    ++berubah_n;
    // What the line held, cell by cell as the edit sends them: the stored
    // value, whichever edit or the site reports put it there.
    json l = {{"item_id", anggota(e, "item_id")}};
    if (ubah_volume) l["volume"] = volume;
    if (ubah_ket) l["keterangan"] = keterangan;
    if (ubah_mos) l["mos_vol"] = mos_vol;
    if (ubah_ket_mos) l["mos_ket"] = mos_ket;
    lama.push_back(std::move(l));
  }
  sebelum["volume"] = std::move(lama);
  hasil.sebelum = std::move(sebelum);
  hasil.padat = true;
  // The lines' new values are the bill's own rows: the arguments keep how
  // many lines changed, the before-image which and from what. Member by
  // member, so that the whole list is never copied first.
  json data = json::object();
  for (auto it = args.begin(); it != args.end(); ++it)
    if (it.key() != "volume") data[it.key()] = *it;
  // Counts only lines that differ: a bill of 300 lines sent whole with 2 edited gives 2, and
  // `sebelum` then lists those 2.
  data["baris_diubah"] = berubah_n;
  hasil.data = std::move(data);
  return hasil;
}

namespace {

// Empties the bill's volumes first and then writes those from the reports, so an item the reports
// do not mention ends without a volume instead of keeping an earlier typed one.
HasilOperasi termin_isi_lapangan_isi(Db& db, const json& args) {
  auto id = COBA(teks_wajib(args, "id", "Tagihan"));
  json b = COBA(wajib_tagihan_draf(db, id));
  PASTIKAN(db.ubah("UPDATE termin_item SET volume = 0, keterangan = '' WHERE termin_id = ?1", id));
  // Rows holding material on site survive with volume 0 and no note, because their `mos_vol` and
  // `mos_ket` were typed by hand and the reports cannot restore them. Rows without material go.
  PASTIKAN(db.ubah("DELETE FROM termin_item WHERE termin_id = ?1 AND mos_vol <= 0", id));
  json sd = anggota(b, "tanggal_sd");
  std::unordered_map<std::string, double> vol;
  json nomor = anggota(b, "nomor");
  // Without an end date there is no period to read: the map stays empty, the volumes stay cleared
  // and the reply counts 0 items. A bill whose number is not an integer is treated as number 1.
  if (sd.is_string())
    vol = COBA(volume_awal_termin(db, teks_di(b, "proyek_id"),
                                  nomor.is_number_integer() ? nomor.get<int64_t>() : 1, sd.get<std::string>()));
  // On conflict only the volume changes, so the rows kept for their material retain it.
  auto st = COBA(db.siapkan(
      "INSERT INTO termin_item(termin_id, item_id, volume, keterangan) VALUES (?1,?2,?3,'') ON CONFLICT(termin_id, "
      "item_id) DO UPDATE SET volume = excluded.volume"));
  for (const auto& [item, v] : vol) {
    st.ulang();
    PASTIKAN(st.ikat_semua(id, item, v));
    // The insert yields no rows; stepping until it reports the end is what executes it.
    while (COBA(st.langkah())) {
    }
  }
  // The number of items that got a volume from the reports, not the number of rows on the bill,
  // which may also hold material-only lines.
  return json{{"item", static_cast<int64_t>(vol.size())}};
}

}  // namespace

// Clearing and refilling have to stand or fall together: should reading the reports fail after the
// reset, the bill would otherwise be left with its volumes gone.
HasilOperasi termin_isi_lapangan(Db& db, const json& args) {
  return dalam_savepoint(db, [&] { return termin_isi_lapangan_isi(db, args); });
}

}  // namespace kestrova
