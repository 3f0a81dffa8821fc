#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "inti/src/lib/jumlah_tepat.hpp"
#include "inti/src/rab/harga.hpp"
#include "inti/src/rab/otomatis.hpp"
#include "inti/src/rab/proyek.hpp"
#include "inti/src/rab/rab.hpp"
#include "inti/src/rab/struktur.hpp"
#include "inti/src/rab/uji_bantu.hpp"
#include "inti/src/pustaka/acuan.hpp"
#include "inti/src/pustaka/pustaka.hpp"

namespace kestrova {
namespace {

class Proyek : public uji::RuangKerja {
 protected:
  json berhasil(HasilOperasi r) {
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
  void gagal(HasilOperasi r, const std::string& pesan) {
    ASSERT_FALSE(r) << r->dump();
    EXPECT_EQ(r.error(), pesan);
  }
  json baris(const std::string& sql) {
    auto r = db.satu(sql);
    EXPECT_TRUE(r) << r.error();
    return r && *r ? **r : json();
  }
  int64_t hitung(const std::string& sql) {
    auto n = db.nilai<int64_t>(sql);
    EXPECT_TRUE(n) << n.error();
    return n && *n ? **n : 0;
  }
  std::string buat(json args) {
    auto r = buat_proyek(db, args);
    EXPECT_TRUE(r) << r.error();
    return r ? (*r)["id"].get<std::string>() : std::string();
  }
  json proyek_baris(const std::string& id) { return baris("SELECT * FROM proyek WHERE id = '" + id + "'"); }
};

// A place of the built-in IKK table with its province, for the location cases.
struct TempatUji {
  std::string provinsi, nama;
  double ikk = 0;
};
TempatUji tempat_pertama() {
  for (const auto& p : tabel_ikk())
    if (!p.tempat.empty()) return {p.nama, p.tempat[0].nama, p.tempat[0].ikk};
  return {};
}

// ---- creation ---------------------------------------------------------------

TEST_F(Proyek, BuatDenganNamaSajaMemakaiBawaan) {
  auto id = buat(json{{"nama", "  Gedung Serbaguna "}});
  ASSERT_EQ(id.size(), 36u);
  auto p = proyek_baris(id);
  EXPECT_EQ(p["nama"], "Gedung Serbaguna");
  EXPECT_EQ(p["jenis"], "pemerintah");
  EXPECT_EQ(p["sektor"], "ck");
  EXPECT_EQ(p["lokasi"], "");
  EXPECT_EQ(p["provinsi"], "");
  EXPECT_EQ(p["ikk"], nullptr);
  EXPECT_EQ(p["tahun"], nullptr);
  EXPECT_EQ(p["oh"], 10.0);
  EXPECT_EQ(p["ppn"], 11.0);
  EXPECT_EQ(p["rhs"], 0.0);
  EXPECT_EQ(p["tahap"], "penawaran");
  EXPECT_EQ(p["dibuat"], p["diubah"]);
  auto ck = pustaka_sektor("ck");
  ASSERT_TRUE(ck && *ck);
  EXPECT_EQ(p["pustaka"], (*ck)->versi);
  // The built-in library is a sample: the project records that, never the
  // published edition's label alone.
  EXPECT_EQ(p["pustaka"], "CK-2025");
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian WHERE proyek_id = '" + id + "'"), 0);
}

TEST_F(Proyek, BuatMembacaIsian) {
  auto t = tempat_pertama();
  ASSERT_FALSE(t.nama.empty());
  auto a = buat(json{{"nama", "A"}, {"lokasi", " " + t.nama + " "}, {"provinsi", "Provinsi lain"},
                     {"tahun", 2025.9}, {"oh", "12,5"}, {"jenis", "swasta"}, {"sektor", "bm"}});
  auto pa = proyek_baris(a);
  EXPECT_EQ(pa["lokasi"], t.nama);
  EXPECT_EQ(pa["provinsi"], t.provinsi);
  EXPECT_EQ(pa["tahun"], 2025);
  EXPECT_EQ(pa["oh"], 12.5);
  EXPECT_EQ(pa["sektor"], "bm");

  // Unlisted place keeps the given province; wrong JSON types take defaults.
  auto b = buat(json{{"nama", "B"}, {"lokasi", "Kampung Entah"}, {"provinsi", "Papua"}, {"tahun", "2025"},
                     {"jenis", 5}, {"oh", "bukan angka"}, {"ppn", true}});
  auto pb = proyek_baris(b);
  EXPECT_EQ(pb["provinsi"], "Papua");
  EXPECT_EQ(pb["tahun"], 2025);
  EXPECT_EQ(pb["jenis"], "pemerintah");
  EXPECT_EQ(pb["oh"], 10.0);
  EXPECT_EQ(pb["ppn"], 11.0);
}

constexpr const char* IKK_SKALA = "IKK harus antara 10 dan 1.000: IKK ditulis dengan 100 = rata-rata nasional, mis. 104,25.";

TEST_F(Proyek, BuatDitolak) {
  struct Kasus {
    json args;
    std::string galat;
  };
  const std::vector<Kasus> kasus{
      {json::object(), "Nama proyek wajib diisi."},
      {{{"nama", "   "}}, "Nama proyek wajib diisi."},
      {{{"nama", "A"}, {"jenis", "Pemerintah"}}, "Jenis proyek tidak dikenal."},
      {{{"nama", "A"}, {"jenis", ""}}, "Jenis proyek tidak dikenal."},
      {{{"nama", "A"}, {"sektor", "CK"}}, "Sektor tidak dikenal."},
      // The limits of a later change hold at creation too.
      {{{"nama", "A"}, {"oh", -100}}, "Persentase harus antara 0 dan 100."},
      {{{"nama", "A"}, {"oh", 100.5}}, "Persentase harus antara 0 dan 100."},
      {{{"nama", "A"}, {"ppn", 120}}, "Persentase harus antara 0 dan 100."},
      {{{"nama", "A"}, {"ppn", -1}}, "Persentase harus antara 0 dan 100."},
      {{{"nama", "A"}, {"rhs", -5}}, "Pembulatan harga satuan (RHS) tidak boleh negatif."},
      // The index on another scale: a ratio, a percentage of a hundred.
      {{{"nama", "A"}, {"ikk", "-0,5"}}, IKK_SKALA},
      {{{"nama", "A"}, {"ikk", "1,02"}}, IKK_SKALA},
      {{{"nama", "A"}, {"ikk", 9.99}}, IKK_SKALA},
      {{{"nama", "A"}, {"ikk", "1.500"}}, IKK_SKALA},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.args.dump());
    gagal(buat_proyek(db, k.args), k.galat);
  }
  EXPECT_EQ(hitung("SELECT count(*) FROM proyek"), 0);
  // The edges themselves are accepted.
  buat(json{{"nama", "A"}, {"oh", 0}, {"ppn", 100}, {"rhs", 5000}, {"ikk", 10}});
  buat(json{{"nama", "B"}, {"ikk", "1.000"}});
  buat(json{{"nama", "C"}, {"ikk", "104,25"}});
  EXPECT_EQ(hitung("SELECT count(*) FROM proyek"), 3);
}

TEST_F(Proyek, ContohGagalTidakMeninggalkanProyek) {
  gagal(buat_proyek(db, json{{"nama", "A"}, {"contoh", "tidak-ada"}}), "Contoh proyek tidak ditemukan.");
  gagal(buat_proyek(db, json{{"nama", "A"}, {"contoh", "R1"}}), "Contoh proyek tidak ditemukan.");
  // The templates price their items from the buildings library: on a roads
  // project the first item fails and the whole creation with it.
  EXPECT_FALSE(buat_proyek(db, json{{"nama", "A"}, {"sektor", "bm"}, {"contoh", "r1"}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM proyek"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM ahsp"), 0);
  // An empty template key is an empty project.
  auto id = buat(json{{"nama", "A"}, {"contoh", ""}});
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian WHERE proyek_id = '" + id + "'"), 0);
}

// ---- changing ----------------------------------------------------------------

TEST_F(Proyek, UbahRentangAngka) {
  struct Kasus {
    json args;
    std::string galat;  // empty: accepted
  };
  const std::vector<Kasus> kasus{
      {{{"oh", 100}}, ""},
      {{{"oh", 100.5}}, "Persentase harus antara 0 dan 100."},
      {{{"oh", -1}}, "Persentase harus antara 0 dan 100."},
      {{{"oh", "x"}}, "Isian angka tidak valid."},
      {{{"oh", nullptr}}, "Isian angka tidak valid."},
      {{{"ppn", 0}}, ""},
      {{{"ppn", 120}}, "Persentase harus antara 0 dan 100."},
      {{{"rhs", 5000}}, ""},
      {{{"rhs", -1}}, "Pembulatan harga satuan (RHS) tidak boleh negatif."},
      {{{"rhs", ""}}, "Isian angka tidak valid."},
      {{{"ikk", 250}}, ""},
      {{{"ikk", -3}}, IKK_SKALA},
      {{{"ikk", "1,05"}}, IKK_SKALA},
      {{{"ikk", 1000.01}}, IKK_SKALA},
      {{{"ikk", "98,75"}}, ""},
      {{{"hps", 1e9}}, ""},
      {{{"hps", 0}}, "Nilai HPS harus angka lebih dari 0."},
      {{{"hps", "abc"}}, "Nilai HPS harus angka lebih dari 0."},
      {{{"nama", "  "}}, "Nama proyek wajib diisi."},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.args.dump());
    auto id = buat(json{{"nama", "Awal"}});
    json args = k.args;
    args["id"] = id;
    auto sebelum = proyek_baris(id);
    auto r = ubah_proyek(db, args);
    if (k.galat.empty()) {
      EXPECT_TRUE(r) << r.error();
    } else {
      gagal(r, k.galat);
      EXPECT_EQ(proyek_baris(id), sebelum);
    }
  }
}

// A project that an older file brought in with its index as a ratio is not
// broken by the scale: it reads, its other fields change, and the stored
// index sent back unchanged passes; only a new value is held to the scale.
TEST_F(Proyek, IkkLamaDiLuarSkalaTetapTerbaca) {
  auto id = buat(json{{"nama", "Lama"}});
  ASSERT_TRUE(db.ubah("UPDATE proyek SET ikk = 1.25 WHERE id = ?1", id));
  EXPECT_EQ(proyek_baris(id)["ikk"], 1.25);
  EXPECT_TRUE(ubah_proyek(db, json{{"id", id}, {"nama", "Lama 2"}}));
  EXPECT_TRUE(ubah_proyek(db, json{{"id", id}, {"ikk", "1,25"}, {"pemilik", "Dinas"}}));
  gagal(ubah_proyek(db, json{{"id", id}, {"ikk", "1,3"}, {"pemilik", "Lain"}}), IKK_SKALA);
  auto p = proyek_baris(id);
  EXPECT_EQ(p["ikk"], 1.25);
  EXPECT_EQ(p["pemilik"], "Dinas");
  EXPECT_TRUE(ubah_proyek(db, json{{"id", id}, {"ikk", nullptr}}));
  EXPECT_EQ(proyek_baris(id)["ikk"], nullptr);
}

TEST_F(Proyek, UbahMenulisKolomYangDiberi) {
  auto t = tempat_pertama();
  auto id = buat(json{{"nama", "Awal"}, {"ikk", 110}, {"tahun", 2024}, {"pemilik", "Dinas"}});
  EXPECT_TRUE(ubah_proyek(db, json{{"id", id}, {"hps", 5e8}}));
  auto r = ubah_proyek(db, json{{"id", id}, {"nama", " Baru "}, {"jenis", " lainnya "}, {"lokasi", t.nama},
                                {"ikk", nullptr}, {"tahun", "x"}, {"hps", "  "}, {"pemilik", 7}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, json({{"ok", true}}));
  auto p = proyek_baris(id);
  EXPECT_EQ(p["nama"], "Baru");
  EXPECT_EQ(p["jenis"], "lainnya");
  EXPECT_EQ(p["lokasi"], t.nama);
  EXPECT_EQ(p["provinsi"], t.provinsi);
  EXPECT_EQ(p["ikk"], nullptr);
  EXPECT_EQ(p["tahun"], nullptr);
  EXPECT_EQ(p["hps"], nullptr);
  EXPECT_EQ(p["pemilik"], "Dinas");

  // A valid name and a refused VAT: nothing of it is kept.
  gagal(ubah_proyek(db, json{{"id", id}, {"nama", "Lain"}, {"ppn", 120}}), "Persentase harus antara 0 dan 100.");
  EXPECT_EQ(proyek_baris(id)["nama"], "Baru");

  gagal(ubah_proyek(db, json{{"nama", "X"}}), "Proyek wajib diisi.");
  gagal(ubah_proyek(db, json{{"id", "tidak-ada"}, {"nama", "X"}}), "Proyek tidak ditemukan.");
}

// ---- the round trip -------------------------------------------------------------

TEST_F(Proyek, BuatIsiHargaiBukaLagi) {
  auto id = buat(json{{"nama", "Pos Jaga"}, {"oh", 15}, {"ppn", 11}});
  auto b1 = berhasil(bagian_tambah(db, json{{"proyek_id", id}, {"nama", "Persiapan"}}));
  auto b2 = berhasil(bagian_tambah(db, json{{"proyek_id", id}, {"nama", "Lain-lain"}}));
  ASSERT_TRUE(b1.contains("id") && b2.contains("id")) << b1.dump();
  std::string bag1 = b1["id"], bag2 = b2["id"];

  // The project holds one analysis of three components, not yet priced.
  ahsp(id, "A.1");
  komp(id, "A.1", 1, "L.01", 0.5);
  komp(id, "A.1", 2, "M.01", 4);
  komp(id, "A.1", 3, "E.01", 0.25);
  for (auto k : {"L.01", "M.01", "E.01"}) harga(id, k, 0);

  // One analysed item, one priced by hand.
  auto it1 = item_tambah(db, json{{"proyek_id", id}, {"bagian_id", bag1}, {"kode", "A.1"}, {"volume", 2}});
  ASSERT_TRUE(it1) << it1.error();
  auto it2 = item_tambah(db, json{{"proyek_id", id}, {"bagian_id", bag2}, {"uraian", "Sewa genset"},
                                  {"kode", ""}, {"hs_manual", 250000}, {"volume", 1}});
  ASSERT_TRUE(it2) << it2.error();

  auto daftar = berhasil(daftar_harga(db, json{{"proyek_id", id}}));
  ASSERT_EQ(daftar["harga"].size(), 3u) << daftar.dump();
  const std::map<std::string, double> harga_baru{{"L.01", 150000}, {"M.01", 1500},
                                                 {"E.01", 400000}};
  for (const auto& row : daftar["harga"]) {
    EXPECT_EQ(row["dipakai"], 1) << row.dump();
    EXPECT_EQ(row["rincian"], false);
    berhasil(harga_ubah(db, json{{"proyek_id", id}, {"kode", row["kode"]}, {"harga", harga_baru.at(row["kode"])}}));
  }
  const double dasar = 0.5 * 150000 + 4 * 1500 + 0.25 * 400000;

  for (const auto& row : berhasil(daftar_harga(db, json{{"proyek_id", id}}))["harga"]) {
    EXPECT_EQ(row["otomatis"], false);
    EXPECT_EQ(row["sumber"], "Diisi pengguna");
  }

  auto buka = berhasil(buka_proyek(db, json{{"id", id}}));
  double sub = 2 * dasar * 1.15 + 250000;
  EXPECT_DOUBLE_EQ(buka["rab"]["sub"].get<double>(), sub);
  EXPECT_DOUBLE_EQ(buka["rab"]["total"].get<double>(), sub * 1.11);
  EXPECT_EQ(buka["rab"]["jumlah_item"], 2);
  EXPECT_EQ(buka["proyek"]["nama"], "Pos Jaga");
  EXPECT_EQ(buka["pustaka_ada"], true);
  EXPECT_EQ(buka["ikk_efektif"], nullptr);
  // Written as text, as the gate serves it with its own members added: the
  // bytes of the tree with the same members, the estimate null for a
  // caller without the right to see it.
  for (bool dengan_rab : {true, false}) {
    json harap = buka;
    harap["kas_kecil_saya"] = "rek-1";
    harap["proyek"]["tutup_arsip"] = nullptr;
    if (!dengan_rab) harap["rab"] = nullptr;
    auto teks = buka_proyek_teks(db, json{{"id", id}}, dengan_rab, [](json& h) -> Bantu<void> {
      h["kas_kecil_saya"] = "rek-1";
      h["proyek"]["tutup_arsip"] = nullptr;
      return {};
    });
    ASSERT_TRUE(teks) << teks.error();
    EXPECT_EQ(teks->isi, harap.dump()) << dengan_rab;
  }
  // Each part of the estimate a screen reads first or after, written in
  // its place among the members, with a member added that sorts after it.
  for (const json& bagian : {json{{"item_sampai", 1}}, json{{"item_dari", 1}}, json{{"item_dari", 0}, {"item_sampai", 0}}}) {
    json arg = bagian;
    arg["id"] = id;
    json harap = buka;
    harap["rekening_saya"] = "rek-1";
    harap["rab"] = json::parse(*hitung_rab_teks(db, id, *rentang_baris(arg, "item")));
    auto teks = buka_proyek_teks(db, arg, true, [](json& h) -> Bantu<void> {
      h["rekening_saya"] = "rek-1";
      return {};
    });
    ASSERT_TRUE(teks) << teks.error();
    EXPECT_EQ(teks->isi, harap.dump()) << bagian.dump();
  }
  EXPECT_EQ(buka_proyek_teks(db, json{{"id", id}, {"item_dari", -1}}, true, [](json&) -> Bantu<void> { return {}; })
                .error(),
            "Rentang baris harus bilangan bulat mulai 0.");
  // The estimate's totals alone: the same figures as the whole estimate's.
  auto jumlah = buka_proyek_teks(db, json{{"id", id}, {"rab_jumlah", true}}, true,
                                 [](json&) -> Bantu<void> { return {}; });
  ASSERT_TRUE(jumlah) << jumlah.error();
  json harap = buka;
  harap["rab"] = json{{"dibulatkan", buka["rab"]["dibulatkan"]}, {"jumlah_item", 2}, {"sub", buka["rab"]["sub"]},
                      {"total", buka["rab"]["total"]}};
  EXPECT_EQ(jumlah->isi, harap.dump());
  // Opening again from the file, and the list, give the same estimate.
  db = Db();
  auto d = Db::buka((dir_ / "ruang-kerja.db").string());
  ASSERT_TRUE(d) << d.error();
  db = std::move(*d);
  ASSERT_TRUE(buka_database(db));
  auto lagi = berhasil(buka_proyek(db, json{{"id", id}}));
  EXPECT_EQ(lagi["rab"], buka["rab"]);
  auto semua = berhasil(daftar_proyek(db, json::object()));
  ASSERT_EQ(semua.size(), 1u);
  EXPECT_EQ(semua[0]["total"], buka["rab"]["total"]);
  EXPECT_EQ(semua[0]["jumlah_item"], 2);

  // From the kept sum once a change through the gate has brought it up to
  // date, the same to the last digit; a change not yet counted in it has the
  // estimate priced instead.
  auto hanya_jumlah = [&] {
    auto t = buka_proyek_teks(db, json{{"id", id}, {"rab_jumlah", true}}, true, [](json&) -> Bantu<void> { return {}; });
    EXPECT_TRUE(t) << t.error();
    return json::parse(t ? t->isi : "{}")["rab"];
  };
  auto dari_pohon = [&] {
    json r = berhasil(buka_proyek(db, json{{"id", id}}))["rab"];
    return json{{"dibulatkan", r["dibulatkan"]}, {"jumlah_item", r["jumlah_item"]}, {"sub", r["sub"]}, {"total", r["total"]}};
  };
  ASSERT_TRUE(perbarui_ringkas_rab(db, id));
  ASSERT_TRUE(*ringkas_rab_tersimpan(db, id));
  EXPECT_EQ(hanya_jumlah().dump(), harap["rab"].dump());
  ASSERT_TRUE(db.ubah("UPDATE item SET volume = volume * 3 + 0.1 WHERE proyek_id = ?1", id));
  EXPECT_FALSE(*ringkas_rab_tersimpan(db, id));
  EXPECT_NE(hanya_jumlah().dump(), harap["rab"].dump());
  EXPECT_EQ(hanya_jumlah().dump(), dari_pohon().dump());
  ASSERT_TRUE(perbarui_ringkas_rab(db, id));
  EXPECT_EQ(hanya_jumlah().dump(), dari_pohon().dump());
}

// ---- opening, listing, deleting ---------------------------------------------------

TEST_F(Proyek, BukaIkkEfektifDanPustaka) {
  auto t = tempat_pertama();
  proyek("p");
  sql("UPDATE proyek SET lokasi = '" + t.nama + "', ikk = 999 WHERE id = 'p'");
  auto b = berhasil(buka_proyek(db, json{{"id", "p"}}));
  EXPECT_EQ(b["ikk_efektif"], t.ikk);
  sql("UPDATE proyek SET lokasi = 'Tak Terdaftar', ikk = 123 WHERE id = 'p'");
  EXPECT_EQ(berhasil(buka_proyek(db, json{{"id", "p"}}))["ikk_efektif"], 123.0);
  sql("UPDATE proyek SET sektor = 'xx' WHERE id = 'p'");
  EXPECT_EQ(berhasil(buka_proyek(db, json{{"id", "p"}}))["pustaka_ada"], false);
  gagal(buka_proyek(db, json{{"id", "q"}}), "Proyek tidak ditemukan.");
  gagal(buka_proyek(db, json::object()), "Proyek wajib diisi.");
  auto tambah = [](json&) -> Bantu<void> { return {}; };
  EXPECT_EQ(buka_proyek_teks(db, json{{"id", "q"}}, true, tambah).error(), "Proyek tidak ditemukan.");
  EXPECT_EQ(buka_proyek_teks(db, json::object(), true, tambah).error(), "Proyek wajib diisi.");
}

TEST_F(Proyek, DaftarUrutDanArsip) {
  EXPECT_EQ(berhasil(daftar_proyek(db, json::object())), json::array());
  proyek("lama");
  proyek("baru");
  proyek("arsip");
  sql("UPDATE proyek SET diubah = '100' WHERE id = 'lama';"
      "UPDATE proyek SET diubah = '200' WHERE id = 'baru';"
      "UPDATE proyek SET arsip = 1 WHERE id = 'arsip';");
  auto d = berhasil(daftar_proyek(db, json::object()));
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["id"], "baru");
  EXPECT_EQ(d[1]["id"], "lama");
  EXPECT_EQ(d[1]["total"], 0.0);
  EXPECT_EQ(d[1]["jumlah_item"], 0);
}

// The list prices a project once per revision: its totals are stored with
// the revision they were computed at and read from there until the project
// changes (every change through the gate raises its revision).
TEST_F(Proyek, DaftarMembacaTotalTersimpanSampaiRevisiBerubah) {
  proyek("p");
  bagian("b", "p", 1);
  item("i1", "p", "b", 1, nullptr, 2, 1000);
  const auto total = [&] { return berhasil(daftar_proyek(db, json::object()))[0]["total"]; };
  const double awal = 2 * 1000 * 1.11;
  EXPECT_DOUBLE_EQ(total().get<double>(), awal);
  EXPECT_EQ(baris("SELECT revisi, jumlah_item FROM rab_ringkas WHERE proyek_id = 'p'"),
            json({{"revisi", 0}, {"jumlah_item", 1}}));
  // A change that raised no revision is not seen: the stored row is read.
  sql("UPDATE item SET volume = 3 WHERE id = 'i1'");
  EXPECT_DOUBLE_EQ(total().get<double>(), awal);
  // The project's revision moves on: priced afresh and stored again.
  sql("INSERT INTO revisi(proyek_id, n, waktu) VALUES ('p', 1, '1')");
  EXPECT_DOUBLE_EQ(total().get<double>(), 3 * 1000 * 1.11);
  item("i2", "p", "b", 2, nullptr, 1, 500);
  sql("UPDATE revisi SET n = 2 WHERE proyek_id = 'p'");
  auto d = berhasil(daftar_proyek(db, json::object()));
  EXPECT_DOUBLE_EQ(d[0]["total"].get<double>(), 3500 * 1.11);
  EXPECT_EQ(d[0]["jumlah_item"], 2);
  EXPECT_EQ(baris("SELECT revisi, jumlah_item FROM rab_ringkas WHERE proyek_id = 'p'"),
            json({{"revisi", 2}, {"jumlah_item", 2}}));
  // A deleted project takes its stored totals with it.
  berhasil(hapus_proyek(db, json{{"id", "p"}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM rab_ringkas"), 0);
}

// A workspace of the last release (version 34) whose kept figures were
// made by arithmetic that is not the estimate's: its sum added item by item
// in floating point, where the small items are lost beside the large ones.
// Opened by this version, the list and every later write agree with the
// estimate to the sen, also for a project that does not change again.
TEST_F(Proyek, RuangKerjaRilisLaluDihitungUlang) {
  proyek("p", 0, 11, 0, "kontrak");
  bagian("b", "p", 1);
  for (int i = 0; i < 9; ++i) item("besar" + std::to_string(i), "p", "b", i, nullptr, 1, 1e14);
  for (int i = 0; i < 400; ++i) item("kecil" + std::to_string(i), "p", "b", 100 + i, nullptr, 1, 0.03);
  const json rab = berhasil(hitung_rab(db, "p"));
  double lama = 0;
  for (const auto& b : rab["bagian"])
    for (const auto& it : b["item"]) lama += it["jumlah"].get<double>();
  const double total_lama = lama * 1.11;
  ASSERT_GT(std::fabs(total_lama - rab["total"].get<double>()), 0.005) << "the fixture shows no fault";
  // As the last release left it: both kept figures at the current revision.
  JumlahEksak kept;
  kept.tambah(lama);
  ASSERT_TRUE(db.ubah("INSERT INTO rab_jumlah(proyek_id, jumlah, jumlah_item) VALUES ('p', ?1, 409)", Blob(kept.bita())));
  ASSERT_TRUE(db.ubah("INSERT INTO rab_ringkas(proyek_id, revisi, total, jumlah_item) VALUES ('p', 0, ?1, 409)",
                      total_lama));
  sql("UPDATE meta SET v = '34' WHERE k = 'skema'");
  // nor the known devices' columns a later step adds
  sql("DROP INDEX perangkat_dikenal_id");
  for (const char* kolom : {"id", "dari_awal", "dari_akhir", "keterangan"})
    sql(std::string("ALTER TABLE perangkat_dikenal DROP COLUMN ") + kolom);
  sql("DROP INDEX sesi_perangkat; ALTER TABLE sesi DROP COLUMN perangkat_id");
  ASSERT_EQ(berhasil(daftar_proyek(db, json::object()))[0]["total"], total_lama);

  auto r = buka_database(db);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(berhasil(daftar_proyek(db, json::object()))[0]["total"], rab["total"]);
  // the sum an estimate write keeps is the estimate's too
  auto ringkas = perbarui_ringkas_rab(db, "p");
  ASSERT_TRUE(ringkas) << ringkas.error();
  EXPECT_EQ(ringkas->total, rab["total"].get<double>());
  // and so is the next, made from what it keeps
  sql("UPDATE item SET volume = 2 WHERE id = 'kecil0'");
  ringkas = perbarui_ringkas_rab(db, "p");
  ASSERT_TRUE(ringkas) << ringkas.error();
  EXPECT_EQ(ringkas->total, berhasil(hitung_rab(db, "p"))["total"].get<double>());
}

TEST_F(Proyek, DaftarTetapJalanDenganProyekRusak) {
  proyek("sehat");
  // An id stored as bytes: the row reads, but no estimate can find it.
  sql("INSERT INTO proyek(id, nama, dibuat, diubah) VALUES (CAST('rusak-01' AS BLOB), 'Rusak', '1', '9')");
  ASSERT_FALSE(hitung_rab(db, "rusak-01"));
  auto d = berhasil(daftar_proyek(db, json::object()));
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["nama"], "Rusak");
  EXPECT_EQ(d[0]["total"], nullptr);
  EXPECT_EQ(d[0]["jumlah_item"], nullptr);
  EXPECT_EQ(d[1]["id"], "sehat");
  EXPECT_EQ(d[1]["total"], 0.0);
}

TEST_F(Proyek, HapusProyek) {
  proyek("p");
  bagian("b", "p", 1);
  harga("p", "L.01", 100);
  proyek("k", 10, 11, 0, "kontrak");
  bagian("bk", "k", 1);

  gagal(hapus_proyek(db, json{{"id", "tidak-ada"}}), "Proyek tidak ditemukan.");
  EXPECT_EQ(hitung("SELECT count(*) FROM proyek"), 2);

  // Under contract the project's numbered documents stay: it is refused.
  gagal(hapus_proyek(db, json{{"id", "k"}}),
        "Proyek yang sudah berkontrak tidak bisa dihapus: dokumen bernomornya hanya bisa dibatalkan, "
        "tidak dihapus.");
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian WHERE proyek_id = 'k'"), 1);

  EXPECT_EQ(berhasil(hapus_proyek(db, json{{"id", "p"}})), json({{"ok", true}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM proyek WHERE id = 'p'"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM bagian WHERE proyek_id = 'p'"), 0);
  EXPECT_EQ(hitung("SELECT count(*) FROM harga WHERE proyek_id = 'p'"), 0);
}

TEST_F(Proyek, DaftarHargaHitungPemakaian) {
  proyek("p");
  bagian("b", "p", 1);
  ahsp("p", "A1");
  ahsp("p", "A2");
  ahsp("p", "A3");
  komp("p", "A1", 1, "L.01", 1);
  komp("p", "A2", 1, "L.01", 2);
  komp("p", "A3", 1, "M.01", 1);
  // A component named twice in one analysis counts each item once; another
  // project's items of an analysis of the same code count only there.
  komp("p", "A1", 2, "L.01", 0.5);
  proyek("r");
  bagian("rb", "r", 1);
  ahsp("r", "A1");
  komp("r", "A1", 1, "M.01", 1);
  item("r1", "r", "rb", 1, "A1", 1);
  harga("p", "L.01", 100);
  harga("p", "M.01", 5);
  sql("UPDATE harga SET jenis = 'B', otomatis = 1 WHERE kode = 'M.01';"
      "INSERT INTO harga_rincian(id, proyek_id, kode, urut, uraian) VALUES ('r1', 'p', 'L.01', 1, 'x')");
  item("i1", "p", "b", 1, "A1", 1);
  item("i2", "p", "b", 2, "A1", 1);
  item("i3", "p", "b", 3, "A2", 1);
  auto d = berhasil(daftar_harga(db, json{{"proyek_id", "p"}}));
  ASSERT_EQ(d["harga"].size(), 2u);
  EXPECT_EQ(d["harga"][0]["kode"], "L.01");
  EXPECT_EQ(d["harga"][0]["dipakai"], 3);
  EXPECT_EQ(d["harga"][0]["rincian"], true);
  EXPECT_EQ(d["harga"][1]["kode"], "M.01");
  EXPECT_EQ(d["harga"][1]["dipakai"], 0);
  EXPECT_EQ(d["harga"][1]["rincian"], false);
  EXPECT_EQ(d["harga"][1]["otomatis"], true);
  EXPECT_EQ(d["ikk"], nullptr);
  EXPECT_EQ(d["lokasi"], "");
  gagal(daftar_harga(db, json{{"proyek_id", "q"}}), "Proyek tidak ditemukan.");
}

TEST_F(Proyek, TempatTanpaIkkMemakaiIkkSendiri) {
  // An unlisted place takes its province from the place list; the project
  // is priced by its own index once it has one, never by a guess.
  auto id = buat(json{{"nama", "Dermaga"}, {"lokasi", "Kab. Merauke"}, {"provinsi", "Papua"}});
  auto p = proyek_baris(id);
  EXPECT_EQ(p["provinsi"], "Papua Selatan");
  EXPECT_EQ(p["ikk"], nullptr);
  EXPECT_EQ(berhasil(buka_proyek(db, json{{"id", id}}))["ikk_efektif"], nullptr);
  gagal(harga_otomatis(db, json{{"proyek_id", id}}), "Pilih lokasi proyek (atau isi IKK) dulu di Info proyek.");
  ASSERT_TRUE(ubah_proyek(db, json{{"id", id}, {"ikk", "250,5"}}));
  EXPECT_EQ(berhasil(buka_proyek(db, json{{"id", id}}))["ikk_efektif"], 250.5);

  auto semarang = buat(json{{"nama", "Gudang"}, {"lokasi", "Kota Semarang"}, {"ikk", 104}});
  EXPECT_EQ(proyek_baris(semarang)["provinsi"], "Jawa Tengah");
  EXPECT_EQ(berhasil(buka_proyek(db, json{{"id", semarang}}))["ikk_efektif"], 104.0);
  // A listed place keeps its index over the project's own.
  auto bandung = buat(json{{"nama", "Kantor"}, {"lokasi", "Kota Bandung"}, {"ikk", 90}});
  EXPECT_EQ(berhasil(buka_proyek(db, json{{"id", bandung}}))["ikk_efektif"], 119.75);

  // A project made before every place was listed keeps what it stored.
  sql("INSERT INTO proyek(id, nama, lokasi, provinsi, ikk, dibuat, diubah) "
      "VALUES ('lama-01', 'Lama', 'Kab. Merauke', 'Papua', 99.5, '1', '1')");
  auto lama = berhasil(buka_proyek(db, json{{"id", "lama-01"}}));
  EXPECT_EQ(lama["proyek"]["lokasi"], "Kab. Merauke");
  EXPECT_EQ(lama["proyek"]["provinsi"], "Papua");
  EXPECT_EQ(lama["ikk_efektif"], 99.5);
}

// ---- reference lists -------------------------------------------------------------

TEST_F(Proyek, LokasiDanInfo) {
  auto l = berhasil(daftar_lokasi(db, json::object()));
  const auto& t = tabel_lokasi();
  ASSERT_EQ(l.size(), t.size());
  std::map<std::string, json> tempat;  // "province / place" → index
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(l[i]["provinsi"], t[i].nama);
    EXPECT_EQ(l[i]["lokasi"].size(), t[i].tempat.size());
    for (const auto& x : l[i]["lokasi"])
      tempat[l[i]["provinsi"].get<std::string>() + " / " + x["nama"].get<std::string>()] = x["ikk"];
  }
  EXPECT_EQ(tempat.size(), 514u);
  EXPECT_EQ(tempat.at("Jawa Tengah / Kota Semarang"), nullptr);
  EXPECT_EQ(tempat.at("Papua Selatan / Kab. Merauke"), nullptr);
  EXPECT_EQ(tempat.at("Jawa Barat / Kota Bandung"), 119.75);

  auto i = berhasil(info_program(db, json::object()));
  EXPECT_EQ(i["versi"], "1.1.0");
  ASSERT_EQ(i["sektor"].size(), 3u);
  std::vector<std::string> kode;
  for (const auto& s : i["sektor"]) {
    kode.push_back(s["id"]);
    auto p = pustaka_sektor(s["id"].get<std::string>());
    // The version shown is the one of the library actually loaded.
    if (p && *p)
      EXPECT_EQ(s["pustaka"], (*p)->versi);
    else
      EXPECT_EQ(s["pustaka"], nullptr);
  }
  EXPECT_EQ(kode, (std::vector<std::string>{"ck", "bm", "sda"}));
  EXPECT_EQ(i["sektor"][0]["nama"], "Cipta Karya");
  ASSERT_TRUE(i["contoh"].is_array());
  ASSERT_FALSE(i["contoh"].empty());
  EXPECT_EQ(i["contoh"][0]["id"], "r1");
  EXPECT_TRUE(i["contoh"][0]["item"].is_number_integer());
}

}  // namespace
}  // namespace kestrova
