// How long the bill register (`termin.daftar`) takes for a contracted
// project of 1,000 and 10,000 items with 10 and 50 progress bills, every
// bill measuring every item, all approved but the last, which is open, beside
// the RAB computation of the same project (`proyek.hitung`; the open bill
// and the summary each compute its light form once), the open bill read alone as
// `termin.baca` reads it (its calculation, the register's floor: the
// register computes it the same way and adds the other rows), the least
// that calculation reads beyond the estimate (the bill's own lines and the
// previous bill's frozen record, lexed) and the register with every bill
// approved. The bills are made through the workflow itself (creation,
// submission, approval), so the frozen records are what the program stores.
// The open bill is read both as the engine's callers take it (a tree) and
// as the dispatch serves it (written as text), beside the estimate written
// as text as the dispatch serves `proyek.hitung`; then the screen's first
// read of it (its first 130 lines, as text), the light estimate
// (`hitung_rab_ringan`) and the estimate walked keeping nothing
// (`jalani_item_rab`), what an open bill's calculation reads of it.
// Prints a Markdown table.
//
// With `ubah`, instead: `termin.ubah` changing 10 lines of the open bill
// (two bills approved before it, every bill measuring every item), through
// the gate as the program runs it (its audit row and the project's
// revision in the same transaction) and the handler alone committed, beside
// SQLite updating the same 10 rows committed, and beside the same edit on
// the first (smallest) size of the run.
//
// With `jejak`, instead: the audit row of `termin.ubah` changing every line
// of the open bill (two approved before it), its items' ids random UUIDs as
// the program makes them: its bytes, beside the same row as it was kept
// before (the lines as sent and their old values, as JSON text) and beside
// the bill's own lines as SQLite stores them (`termin_item` and its index,
// this bill's share of their pages); the edit's time through the gate and
// `jejak.daftar` reading the row back.
//
//   bench_termin [rounds] [items ...]     rounds per case, 7 unless told;
//                                         1,000 and 10,000 items unless told
//   bench_termin [rounds] ubah [items ...]  5,000 and 50,000 items unless told
//   bench_termin [rounds] jejak [items ...]  50,000 items unless told
#include <unistd.h>

#include <cstring>

#include "bench/bangkit.hpp"
#include "bench/tagihan.hpp"
#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/jejak.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/termin/termin.hpp"

using namespace kestrova;
using namespace kestrova::bench;

namespace {

// A contracted project of `n` items in a fresh file at `p`, with `tagihan`
// progress bills over every item, all approved but the last; with
// `id_acak`, its items' ids random version-4 UUIDs, as the program makes
// them, instead of the generated ones.
Db proyek_bertagihan(const fs::path& p, int n, int tagihan, bool id_acak = false) {
  buat_proyek(p, n);
  auto db = pasti(Db::buka(p.string()), "buka");
  pasti(buka_database(db), "buka_database");
  if (id_acak)
    pasti(db.ubah("UPDATE item SET id = lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || "
                  "substr(hex(randomblob(2)), 2) || '-' || substr('89ab', 1 + abs(random()) % 4, 1) || "
                  "substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)))"),
          "id acak");
  auto k = kontrak_catat(db, {{"proyek_id", PROYEK}, {"nomor", "HK.02/001"}, {"tanggal", "2026-01-05"}});
  if (!k) gagal("kontrak.catat: " + k.error());
  pasti(db.ubah("UPDATE kontrak SET retensi = 5 WHERE proyek_id = ?1", PROYEK), "retensi");
  const json rab = pasti(hitung_rab(db, PROYEK), "hitung_rab");
  for (int i = 1; i <= tagihan; ++i) buat_tagihan(db, i, rab, i < tagihan);
  // The estimate's sum kept, as the gate keeps it after every write.
  pasti(perbarui_ringkas_rab(db, PROYEK), "perbarui_ringkas_rab");
  return db;
}

// A director's session on `db`, who may edit the bills.
std::string sesi_direktur(Db& db) {
  pasti(db.ubah("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) "
                "VALUES ('bench-id', 'Bench', 'bench', 'x', 1, '1', '1')"),
        "pengguna");
  pasti(db.ubah("INSERT INTO pengguna_peran(pengguna_id, peran) VALUES ('bench-id', 'direktur')"), "peran");
  pasti(db.ubah("INSERT OR REPLACE INTO hak(peran, bagian, lihat, isi, setujui) VALUES ('direktur', 'termin', 1, 1, 1)"),
        "hak");
  return pasti(buat_sesi(db, "bench-id"), "sesi");
}

void ukur_jejak(int ulang, const fs::path& dir, std::vector<int> ukuran) {
  if (ukuran.empty()) ukuran = {50000};
  std::printf("| Items | audit row of an edit of every line, bytes | bytes a line | as kept before (the lines as sent "
              "and their old values, JSON) bytes | the bill's own lines in SQLite (`termin_item` and its index, this "
              "bill's share) bytes | × the lines | × before | the edit through the gate ms | `jejak.daftar` of the "
              "row ms |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : ukuran) {
    const fs::path p = dir / ("jejak-" + std::to_string(n) + ".db");
    Db db = proyek_bertagihan(p, n, 3, true);
    const std::string sesi = sesi_direktur(db);
    const std::string tagihan = id_tagihan(3);

    // Every line moved from 3 % to 3.5 % of its item's volume, sending the
    // volume the screen showed, as a client sends a whole bill.
    json baris = json::array(), lama = json::array();
    {
      auto st = pasti(db.siapkan("SELECT t.item_id, t.volume, i.volume FROM termin_item t JOIN item i ON i.id = "
                                 "t.item_id WHERE t.termin_id = ?1"),
                      "baris");
      pasti(st.ikat(1, tagihan), "ikat");
      while (pasti(st.langkah(), "baris")) {
        baris.push_back({{"item_id", st.kolom_teks(0)}, {"volume", st.kolom_real(2) * 3.5 / 100},
                         {"awal", st.kolom_real(1)}});
        lama.push_back({{"item_id", st.kolom_teks(0)}, {"volume", st.kolom_real(1)}});
      }
    }
    const json args = {{"id", tagihan}, {"volume", baris}};
    const double dulu = static_cast<double>(args.dump().size() + json{{"volume", lama}}.dump().size());
    // The bill's share of the lines' pages: its rows of every bill's.
    double halaman = 0;
    {
      auto st = pasti(db.siapkan("SELECT sum(pgsize) FROM dbstat WHERE name IN ('termin_item', 'termin_item_item')"),
                      "dbstat");
      if (pasti(st.langkah(), "dbstat")) halaman = static_cast<double>(st.kolom_int(0));
      const double semua = baca_bertipe(db, "SELECT count(*) FROM termin_item WHERE ?1 = ?1");
      halaman *= static_cast<double>(baris.size()) / semua;
    }
    const auto t = Jam::now();
    std::optional<int64_t> rev;
    if (auto r = jalankan_operasi(db, sesi, "termin.ubah", args, rev); !r) gagal("termin.ubah: " + r.error());
    const double edit = ms_sejak(t);
    const double bita = baca_bertipe(db, "SELECT length(data) + length(sebelum) FROM jejak WHERE operasi = "
                                         "'termin.ubah' AND ?1 = ?1 ORDER BY rowid DESC LIMIT 1");
    Ringkas baca = ukur(ulang, [&] {
      auto r = jejak_daftar(db, {{"batas", 1}});
      if (!r || (*r)[0]["sebelum"]["volume"].size() != lama.size()) gagal("jejak.daftar");
    });
    // Every old value read back as it was.
    auto r = pasti(jejak_daftar(db, {{"batas", 1}}), "jejak.daftar");
    std::map<std::string, double> harap;
    for (const auto& l : lama) harap[l["item_id"].get<std::string>()] = l["volume"].get<double>();
    for (const auto& l : r[0]["sebelum"]["volume"])
      if (harap.at(l["item_id"].get<std::string>()) != l["volume"].get<double>()) gagal("nilai lama");
    std::printf("| %d | %.0f | %.1f | %.0f | %.0f | %.2f | %.3f | %.0f | %.1f |\n", n, bita, bita / n, dulu, halaman,
                bita / halaman, bita / dulu, edit, baca.median);
    std::fflush(stdout);
  }
  std::printf("\nOne edit per size; `jejak.daftar` the median of %d rounds after 2 warm-up rounds.\n", ulang);
}

void ukur_ubah(int ulang, const fs::path& dir, std::vector<int> ukuran) {
  if (ukuran.empty()) ukuran = {5000, 50000};
  std::printf("| Items | `termin.ubah` of 10 lines through the gate ms | the handler alone ms | SQLite updating the "
              "10 rows ms | × SQLite | × the same edit at %d items |\n",
              ukuran.front());
  std::printf("|---:|---:|---:|---:|---:|---:|\n");
  double pertama = 0;
  for (int n : ukuran) {
    const fs::path p = dir / ("ubah-" + std::to_string(n) + ".db");
    Db db = proyek_bertagihan(p, n, 3);
    const std::string sesi = sesi_direktur(db);
    const std::string tagihan = id_tagihan(3);

    // Ten lines spread over the bill; each call moves their volumes on by
    // one, sending the volume the screen showed as a client does.
    std::vector<std::string> item;
    for (int i = 0; i < 10; ++i) item.push_back(id("iiiiiiii", i * (n / 10) + 3));
    double volume = 0;
    for (const auto& i : item)
      volume = std::max(volume, pasti(db.nilai<double>("SELECT volume FROM termin_item WHERE termin_id = ?1 AND "
                                                       "item_id = ?2",
                                                       tagihan, i),
                                      "volume")
                                    .value_or(0));
    pasti(db.jalankan("BEGIN"), "begin");
    for (const auto& i : item)
      pasti(db.ubah("UPDATE termin_item SET volume = ?3 WHERE termin_id = ?1 AND item_id = ?2", tagihan, i, volume),
            "awal");
    pasti(db.jalankan("COMMIT"), "commit");
    auto berikut = [&] {
      json baris = json::array();
      for (const auto& i : item) baris.push_back({{"item_id", i}, {"volume", volume + 1}, {"awal", volume}});
      volume += 1;
      return json{{"id", tagihan}, {"volume", std::move(baris)}};
    };
    auto st = pasti(db.siapkan("UPDATE termin_item SET volume = ?3 WHERE termin_id = ?1 AND item_id = ?2"), "sqlite");
    auto giliran = ukur_bergilir(
        ulang, {
                   [&] {
                     std::optional<int64_t> rev;
                     if (auto r = jalankan_operasi(db, sesi, "termin.ubah", berikut(), rev); !r || !rev)
                       gagal("termin.ubah: " + (r ? std::string("tanpa revisi") : r.error()));
                   },
                   [&] {
                     auto tx = pasti(Tx::mulai(db), "tx");
                     pasti(termin_ubah(db, berikut()), "termin.ubah");
                     pasti(tx.selesai(), "selesai");
                   },
                   [&] {
                     auto tx = pasti(Tx::mulai(db), "tx");
                     volume += 1;
                     for (const auto& i : item) {
                       pasti(st.ikat_semua(tagihan, i, volume), "ikat");
                       jalan_habis(st);
                     }
                     pasti(tx.selesai(), "selesai");
                   },
               });
    const Ringkas gerbang = giliran[0], sendiri = giliran[1], sqlite = giliran[2];
    if (pertama == 0) pertama = gerbang.median;
    std::printf("| %d | %.2f | %.2f | %.2f | %.2f | %.2f |\n", n, gerbang.median, sendiri.median, sqlite.median,
                gerbang.median / sqlite.median, gerbang.median / pertama);
    std::fflush(stdout);
  }
  std::printf("\nMedians of %d timed rounds after 2 warm-up rounds, the three ways taken in turn.\n", ulang);
}

}  // namespace

int main(int argc, char** argv) {
  const int ulang = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  const fs::path dir = fs::temp_directory_path() / ("bench-termin-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Bills closing at the end of 2026 and later lie in the future of the
  // clock otherwise.
  atur_jam_uji(int64_t(*tanggal_ke_hari("2031-01-01")) * 86'400'000);

  const bool ubah = argc > 2 && std::strcmp(argv[2], "ubah") == 0;
  const bool jejak = argc > 2 && std::strcmp(argv[2], "jejak") == 0;
  std::vector<int> ukuran;
  for (int i = ubah || jejak ? 3 : 2; i < argc; ++i) ukuran.push_back(std::max(10, std::atoi(argv[i])));
  if (ubah || jejak) {
    if (ubah) ukur_ubah(ulang, dir, ukuran);
    else ukur_jejak(ulang, dir, ukuran);
    fs::remove_all(dir);
    return 0;
  }
  if (ukuran.empty()) ukuran = {1000, 10000};
  std::printf("| Items | Bills | `proyek.hitung` ms | `termin.baca` of the open bill ms | the same as text, as served, ms | "
              "× `proyek.hitung` + lines | `termin.daftar`, last open, ms | "
              "× `termin.baca` | × `proyek.hitung` | `termin.daftar`, all approved, ms | µs per item and bill | "
              "SQLite reading the frozen records with their lines ms | the bill's lines and the previous record lexed ms | "
              "× `proyek.hitung` + those | `proyek.hitung` as text, as served, ms | `termin.baca` as text × it | "
              "`termin.baca` of the screen's first 130 lines as text ms | the light estimate (`hitung_rab_ringan`) ms | "
              "the estimate walked, nothing kept (`jalani_item_rab`) ms |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int n : ukuran) {
    for (int tagihan : n > 10000 ? std::vector<int>{12} : std::vector<int>{10, 50}) {
      const fs::path p = dir / (std::to_string(n) + "-" + std::to_string(tagihan) + ".db");
      Db db = proyek_bertagihan(p, n, tagihan);

      const json arg = {{"proyek_id", PROYEK}};
      const json arg_buka = {{"id", id_tagihan(tagihan)}};
      const json arg_layar = {{"id", id_tagihan(tagihan)}, {"item_sampai", 130}};
      // The least an open bill's calculation reads beyond the estimate: its
      // own line per item, and the previous bill's frozen record, which is
      // JSON and cannot be used unlexed (here lexed to no values at all).
      auto baca_lalu = [&] {
        auto st = pasti(db.siapkan("SELECT item_id, volume, mos_vol, keterangan FROM termin_item WHERE termin_id = ?1"),
                        "baris");
        pasti(st.ikat(1, id_tagihan(tagihan)), "ikat");
        size_t n = 0;
        while (pasti(st.langkah(), "langkah")) n += st.kolom_teks_lihat(0).size() + st.kolom_teks_lihat(3).size();
        auto r = pasti(db.siapkan("SELECT beku_teks(b.hitung) FROM termin_beku b WHERE b.termin_id = ?1"), "rekaman");
        pasti(r.ikat(1, id_tagihan(tagihan - 1)), "ikat");
        if (!pasti(r.langkah(), "langkah")) gagal("rekaman sebelumnya");
        struct Abaikan : nlohmann::json_sax<json> {
          bool null() override { return true; }
          bool boolean(bool) override { return true; }
          bool number_integer(number_integer_t) override { return true; }
          bool number_unsigned(number_unsigned_t) override { return true; }
          bool number_float(number_float_t, const string_t&) override { return true; }
          bool string(string_t&) override { return true; }
          bool binary(binary_t&) override { return true; }
          bool start_object(std::size_t) override { return true; }
          bool key(string_t&) override { return true; }
          bool end_object() override { return true; }
          bool start_array(std::size_t) override { return true; }
          bool end_array() override { return true; }
          bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
        } abaikan;
        const std::string_view teks = r.kolom_teks_lihat(0);
        if (!json::sax_parse(teks.begin(), teks.end(), &abaikan) || n == 0) gagal("rekaman sebelumnya");
      };
      auto giliran = ukur_bergilir(ulang, {
                                        [&] { pasti(proyek_hitung(db, {{"id", PROYEK}}), "proyek.hitung"); },
                                        baca_lalu,
                                        [&] {
                                          auto r = termin_baca(db, arg_buka);
                                          if (!r || !(*r)["hitung"]["item"].is_array()) gagal("termin.baca");
                                        },
                                        [&] {
                                          auto r = termin_baca_teks(db, arg_buka);
                                          if (!r || r->isi.size() < size_t(n) * 100) gagal("termin.baca teks");
                                        },
                                        [&] {
                                          auto r = termin_daftar(db, arg);
                                          if (!r || (*r)["tagihan"].size() != size_t(tagihan)) gagal("termin.daftar");
                                        },
                                        [&] {
                                          auto r = proyek_hitung_teks(db, {{"id", PROYEK}});
                                          if (!r || r->isi.size() < size_t(n) * 50) gagal("proyek.hitung teks");
                                        },
                                        [&] {
                                          auto r = termin_baca_teks(db, arg_layar);
                                          if (!r || r->isi.size() < 130 * 100) gagal("termin.baca 130 baris");
                                        },
                                        [&] { pasti(hitung_rab_ringan(db, PROYEK), "hitung_rab_ringan"); },
                                        [&] {
                                          size_t k = 0;
                                          pasti(jalani_item_rab(db, PROYEK, [&](const ItemRabLihat& it) { k += it.id.size(); }),
                                                "jalani_item_rab");
                                          if (k == 0) gagal("jalani_item_rab");
                                        },
                                    });
      const Ringkas hitung = giliran[0], lalu = giliran[1], baca = giliran[2], teks = giliran[3], buka = giliran[4],
                    hitung_teks = giliran[5], layar = giliran[6], ringan = giliran[7], jalan = giliran[8];
      for (const char* aksi : {"ajukan", "setujui"}) status_tagihan(db, {{"id", id_tagihan(tagihan)}, {"aksi", aksi}});
      Ringkas beku = ukur(ulang, [&] { pasti(termin_daftar(db, arg), "termin.daftar"); });
      // SQLite handing over every frozen record's text with its lines,
      // which the list no longer reads: what keeping them apart spares.
      Ringkas rekaman = ukur(ulang, [&] {
        auto st = pasti(db.siapkan("SELECT beku_teks(b.hitung) FROM termin_beku b JOIN termin t ON t.id = b.termin_id "
                                   "WHERE t.proyek_id = ?1"),
                        "rekaman");
        pasti(st.ikat(1, PROYEK), "ikat");
        size_t n = 0;
        while (pasti(st.langkah(), "langkah")) n += st.kolom_teks_lihat(0).size();
        if (n == 0) gagal("rekaman kosong");
      });
      std::printf("| %d | %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", n,
                  tagihan, hitung.median, baca.median, teks.median, teks.median / (hitung.median + lalu.median),
                  buka.median, buka.median / baca.median, buka.median / hitung.median,
                  beku.median, beku.median * 1000 / (double(n) * tagihan), rekaman.median, lalu.median,
                  buka.median / (hitung.median + lalu.median), hitung_teks.median, teks.median / hitung_teks.median,
                  layar.median, ringan.median, jalan.median);
      std::fflush(stdout);
    }
  }
  std::printf("\nMedians of %d timed rounds after 2 warm-up rounds (the first four ways, `proyek.hitung` as text and the last three columns taken in turn).\n", ulang);
  fs::remove_all(dir);
  return 0;
}
