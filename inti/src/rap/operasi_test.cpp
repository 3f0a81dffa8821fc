// The budget's operations on a small contracted project: the list, the
// workflow, prices and coefficients, filling and typing in.
#include <gtest/gtest.h>

#include "inti/src/arahkan/arahkan.hpp"
#include "inti/src/rap/rap.hpp"
#include "inti/src/rap/uji_rap.hpp"

namespace kestrova {
namespace {

// Compared word for word by several tests, so a change of wording in the operations has to be
// repeated here.
const std::string BELUM_KONTRAK = "RAP dibuat setelah kontrak dicatat (tab Kontrak).";
const std::string DIAJUKAN = "RAP sedang diajukan untuk persetujuan. Tarik kembali ke draf untuk mengubahnya.";

class OperasiRap : public uji::ProyekRap {
 protected:
  // Folds success and refusal into one JSON value: an object for the new state, a string for the
  // error. A table can then hold either in a single column.
  json status_aksi(const json& args, std::string_view oleh = "budi") {
    auto r = rap_status(db, args, oleh);
    return r ? *r : json(r.error());
  }
};

TEST_F(OperasiRap, DaftarTanpaBarisRap) {
  auto d = jalan(rap_daftar, {{"proyek_id", "p1"}});
  // 10 × 70,000 + 4 × 70,000 + 2 × 150,000
  EXPECT_DOUBLE_EQ(d["nilai_kontrak"].get<double>(), 1280000);
  // No budget rows exist yet, so the cost is 0, the whole contract value counts as profit and the
  // margin is 100 percent.
  EXPECT_EQ(d["rap"], 0.0);
  EXPECT_EQ(d["laba"], d["nilai_kontrak"]);
  EXPECT_EQ(d["belum_diisi"], 3);
  EXPECT_EQ(d["status"], "draf");
  EXPECT_EQ(d["status_oleh"], "");
  const auto& it = d["bagian"][0]["item"][0];
  EXPECT_EQ(it["margin"], 100.0);
  EXPECT_EQ(it["sumber"], "");
  EXPECT_EQ(it["volume"], 10.0);
  // The contract value with 11 percent tax: 1,280,000 × 1.11 = 1,420,800.
  EXPECT_NEAR(d["nilai_kontrak_ppn"].get<double>(), 1280000 * 1.11, 1e-6);
}

TEST_F(OperasiRap, DaftarMemakaiVolumeRapDanVolumeKontrakBeku) {
  // a change order raised i2's volume after the contract
  sql("UPDATE item SET volume = 6 WHERE id = 'i2'");
  sql("UPDATE item SET hs_kontrak = 0 WHERE id = 'i3'");
  // i1 gets a budget volume of 12 against 10 in the contract, i3 a single cost in lain, and i2
  // stays without a row.
  sql("INSERT INTO rap_item(item_id, proyek_id, volume, upah, bahan, alat, subkon, lain, sumber, diubah) VALUES "
      "('i1', 'p1', 12, 10000, 20000, 0, 1000, 0, 'manual', '1'), ('i3', 'p1', 2, 0, 0, 0, 0, 5, 'analisa', '1')");
  auto d = jalan(rap_daftar, {{"proyek_id", "p1"}});
  const auto& items = d["bagian"][0]["item"];
  // The unit costs add up to 10,000 + 20,000 + 1,000 = 31,000. The budget side multiplies them by
  // its own 12, the contract side below by 10.
  EXPECT_EQ(items[0]["rap"], 12 * 31000.0);
  EXPECT_EQ(items[0]["nilai_kontrak"], 10 * 70000.0);
  EXPECT_EQ(items[1]["vol_kontrak"], 6.0);  // the current volume
  EXPECT_EQ(items[1]["volume"], 4.0);       // frozen at the contract
  EXPECT_EQ(items[2]["margin"], 0.0);       // no contract value
  // The split by cost kind must add up to the total: 372,000 from i1 and 2 × 5 from i3 make
  // 372,010.
  double jenis = 0;
  for (const auto& [k, v] : d["per_jenis"].items()) jenis += v.get<double>();
  EXPECT_DOUBLE_EQ(jenis, d["rap"].get<double>());
  EXPECT_DOUBLE_EQ(d["per_jenis"]["bahan"].get<double>(), 12 * 20000.0);
  // Only i2 counts as not filled in; a row with mostly zero costs, like that of i3, is enough to
  // count as filled.
  EXPECT_EQ(d["belum_diisi"], 1);
  EXPECT_EQ(tolak(rap_daftar, {}), "Proyek wajib diisi.");
}

TEST_F(OperasiRap, StatusTabelKeadaanDanAksi) {
  struct Kasus {
    std::string kini, aksi, catatan;
    json hasil;  // the new state, or the refusal
  };
  // A reason of spaces only counts as missing. Cases in the wrong state carry a reason where the
  // action wants one, so their refusal can come only from the state. An unknown action such as
  // "hapus" gets that same refusal.
  const std::vector<Kasus> kasus = {
      {"draf", "ajukan", "", json{{"status", "diajukan"}}},
      {"draf", "setujui", "", "RAP berstatus draf; aksi ini tidak bisa dilakukan."},
      {"draf", "tarik", "", "RAP berstatus draf; aksi ini tidak bisa dilakukan."},
      {"draf", "buka", "alasan", "RAP berstatus draf; aksi ini tidak bisa dilakukan."},
      {"diajukan", "ajukan", "", "RAP berstatus diajukan; aksi ini tidak bisa dilakukan."},
      {"diajukan", "tarik", "", json{{"status", "draf"}}},
      {"diajukan", "tolak", "   ", "Tulis alasan penolakan."},
      {"diajukan", "tolak", " kurang rinci ", json{{"status", "draf"}}},
      {"diajukan", "setujui", "", json{{"status", "disetujui"}}},
      {"diajukan", "buka", "x", "RAP berstatus diajukan; aksi ini tidak bisa dilakukan."},
      {"disetujui", "buka", "", "Tulis alasan membuka ulang RAP yang sudah disetujui."},
      {"disetujui", "buka", "harga naik", json{{"status", "draf"}}},
      {"disetujui", "tolak", "x", "RAP berstatus disetujui; aksi ini tidak bisa dilakukan."},
      {"disetujui", "hapus", "", "RAP berstatus disetujui; aksi ini tidak bisa dilakukan."},
  };
  // Submitting is refused while any item lacks a row, so each item gets a bare one first.
  sql("INSERT INTO rap_item(item_id, proyek_id, diubah) SELECT id, proyek_id, '1' FROM item");
  for (const auto& k : kasus) {
    // A successful action moves the state, so every case sets its own starting point instead of
    // relying on the one before.
    status(k.kini);
    EXPECT_EQ(status_aksi({{"proyek_id", "p1"}, {"aksi", k.aksi}, {"catatan", k.catatan}}), k.hasil)
        << k.kini << " " << k.aksi;
  }
  status("diajukan");
  // A name other than the helper's default shows that the caller's name is what gets recorded. The
  // note must come back trimmed.
  status_aksi({{"proyek_id", "p1"}, {"aksi", "tolak"}, {"catatan", " kurang rinci "}}, "direktur");
  auto s = riwayat_status_rap(db, "p1");
  EXPECT_EQ(s->catatan, "kurang rinci");
  EXPECT_EQ(s->oleh, "direktur");
  EXPECT_FALSE(s->waktu.empty());
  // a later submission without a note clears the reason
  status_aksi({{"proyek_id", "p1"}, {"aksi", "ajukan"}});
  EXPECT_EQ(riwayat_status_rap(db, "p1")->catatan, "");
}

TEST_F(OperasiRap, StatusMenolakSebelumKontrakDanPekerjaanKosong) {
  EXPECT_EQ(status_aksi({{"proyek_id", "p1"}, {"aksi", "ajukan"}}),
            "3 pekerjaan belum punya RAP. Isi semua dulu (mis. \"Isi dari analisa\").");
  // The rows are still missing here, yet the answer is about the action: the arguments are checked
  // before the items are counted.
  EXPECT_EQ(status_aksi({{"proyek_id", "p1"}}), "Aksi wajib diisi.");
  EXPECT_EQ(status_aksi({{"aksi", "ajukan"}}), "Proyek wajib diisi.");
  // The missing contract is also reported ahead of the three items without a row.
  sql("UPDATE proyek SET tahap = 'penawaran'");
  EXPECT_EQ(status_aksi({{"proyek_id", "p1"}, {"aksi", "ajukan"}}), BELUM_KONTRAK);

  // without a status row: draft; the first action creates the row, and the
  // dispatch records "sistem" when no user name came
  sql("UPDATE proyek SET tahap = 'kontrak'");
  sql("DELETE FROM rap_status");
  // Gives every item a row again, or the submission below would be refused for unfilled work.
  sql("INSERT INTO rap_item(item_id, proyek_id, diubah) SELECT id, proyek_id, '1' FROM item");
  auto r = arahkan_operasi(db, "rap.status", {{"proyek_id", "p1"}, {"aksi", "ajukan"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(riwayat_status_rap(db, "p1")->oleh, "sistem");
}

TEST_F(OperasiRap, HargaBeliDanHitungUlang) {
  jalan(rap_isi_analisa, {{"proyek_id", "p1"}});
  // Turns one of the two rows filled from the shared analysis into a typed one, which a price
  // change must leave alone.
  sql("UPDATE rap_item SET sumber = 'manual' WHERE item_id = 'i2'");
  auto daftar = jalan(rap_harga, {{"proyek_id", "p1"}});
  ASSERT_EQ(daftar.size(), 3u);
  // Until a purchase price is entered, harga_beli repeats the base price and diisi is false.
  EXPECT_EQ(daftar[0], (json{{"kode", "L.01"}, {"nama", "Nama L.01"}, {"satuan", "kg"}, {"jenis", "A"},
                             {"harga_dasar", 100000.0}, {"harga_beli", 100000.0}, {"diisi", false}, {"catatan", ""}}));

  // Indonesian notation: the dot groups thousands and the comma starts the decimals, so this is
  // 12,500.75.
  auto r = jalan(rap_harga_ubah, {{"proyek_id", "p1"}, {"kode", "M.01"}, {"harga", "12.500,75"}, {"catatan", "Toko A"}});
  // Only i1 is recalculated: i2 is now "manual" and i3 has no analysis.
  EXPECT_EQ(r, (json{{"ok", true}, {"dihitung_ulang", 1}}));
  // A coefficient of 10 times 12,500.75. The row holds the cost per unit of work, not multiplied
  // by the volume.
  EXPECT_DOUBLE_EQ(baris("i1")["bahan"].get<double>(), 125007.5);
  EXPECT_EQ(baris("i2")["bahan"], 10000.0);  // typed in: keeps the price of the fill
  EXPECT_EQ(jalan(rap_harga, {{"proyek_id", "p1"}})[1]["catatan"], "Toko A");
  // saved again without a note: the note goes
  jalan(rap_harga_ubah, {{"proyek_id", "p1"}, {"kode", "M.01"}, {"harga", 0}});
  auto m = jalan(rap_harga, {{"proyek_id", "p1"}})[1];
  // A price of 0 is a real entry, so diisi stays true and the base price does not come back.
  EXPECT_EQ(m["harga_beli"], 0.0);
  EXPECT_EQ(m["diisi"], true);
  EXPECT_EQ(m["catatan"], "");
  // a blank price removes it, and removing what is not there still answers
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(jalan(rap_harga_ubah, {{"proyek_id", "p1"}, {"kode", "M.01"}, {"harga", " "}})["dihitung_ulang"], 1);
  // This is what sets a removed price apart from a price of 0.
  EXPECT_EQ(jalan(rap_harga, {{"proyek_id", "p1"}})[1]["diisi"], false);

  struct Kasus {
    json args;
    std::string galat;
  };
  // Each case breaks one argument. A JSON true is not read as 1, and p9, a project this test never
  // creates, is answered with the contract refusal.
  const std::vector<Kasus> kasus = {
      {{{"kode", "M.01"}}, "Proyek wajib diisi."},
      {{{"proyek_id", "p1"}}, "Kode komponen wajib diisi."},
      {{{"proyek_id", "p1"}, {"kode", "ZZ"}, {"harga", 1}}, "Komponen tidak ada di proyek ini."},
      {{{"proyek_id", "p1"}, {"kode", "M.01"}, {"harga", "seribu"}}, "Harga harus angka."},
      {{{"proyek_id", "p1"}, {"kode", "M.01"}, {"harga", true}}, "Harga harus angka."},
      {{{"proyek_id", "p1"}, {"kode", "M.01"}, {"harga", -1}}, "Harga tidak boleh negatif."},
      {{{"proyek_id", "p9"}, {"kode", "M.01"}, {"harga", 1}}, BELUM_KONTRAK},
  };
  for (const auto& k : kasus) EXPECT_EQ(tolak(rap_harga_ubah, k.args), k.galat) << k.args.dump();
  // the list itself needs no contract
  sql("UPDATE proyek SET tahap = 'penawaran'");
  EXPECT_EQ(jalan(rap_harga, {{"proyek_id", "p1"}}).size(), 3u);
}

TEST_F(OperasiRap, AnalisaSatuPekerjaanDanKoefisienSendiri) {
  // Adds a fourth line to the analysis whose component has no base price.
  komp("p1", "A.1", 4, "TANPA.HARGA", 3);
  auto a = jalan(rap_analisa, {{"id", " i1 "}});
  EXPECT_EQ(a["id"], "i1");
  EXPECT_EQ(a["ada_analisa"], true);
  // i1 and i2 share analysis A.1, which is why a coefficient changed through i1 must show up in i2
  // further down.
  EXPECT_EQ(a["analisa_dipakai"], 2);
  // Null rather than zeros, because the item has no budget row yet.
  EXPECT_EQ(a["rap"], nullptr);
  // Labour 0.5 × 100,000 plus material 10 × 1,000 makes 60,000, and E.01 brings the other 5,000.
  // The line without a price adds nothing.
  EXPECT_EQ(a["jumlah"], 65000.0);
  ASSERT_EQ(a["komponen"].size(), 3u);  // the line without a base price is left out
  EXPECT_EQ(a["komponen"][0]["jenis"], "A");
  EXPECT_EQ(a["komponen"][2]["kode"], "E.01");

  jalan(rap_isi_analisa, {{"proyek_id", "p1"}});
  // The coefficient is set through i1 and checked through i2: it belongs to the project's
  // analysis, not to one item. The text uses a decimal comma.
  EXPECT_EQ(jalan(rap_koef_ubah, {{"id", "i1"}, {"komponen", "L.01"}, {"koef", "0,4"}}), (json{{"ok", true}}));
  auto b = jalan(rap_analisa, {{"id", "i2"}});
  EXPECT_EQ(b["komponen"][0]["koef"], 0.4);
  EXPECT_EQ(b["komponen"][0]["koef_analisa"], 0.5);
  EXPECT_EQ(b["komponen"][0]["koef_sendiri"], true);
  // 0.4 × 100,000. The stored row of i2 follows at once, since its source is "analisa".
  EXPECT_EQ(baris("i2")["upah"], 40000.0);
  EXPECT_EQ(b["rap"]["sumber"], "analisa");
  // A null coefficient removes the project's own value, and the 0.5 of the analysis applies again.
  jalan(rap_koef_ubah, {{"id", "i1"}, {"komponen", "L.01"}, {"koef", nullptr}});
  b = jalan(rap_analisa, {{"id", "i2"}});
  EXPECT_EQ(b["komponen"][0]["koef"], 0.5);
  EXPECT_EQ(b["komponen"][0]["koef_sendiri"], false);

  // a free item priced by hand shows its hand price
  sql("UPDATE item SET hs_kontrak = NULL, hs_manual = 85000 WHERE id = 'i3'");
  auto c = jalan(rap_analisa, {{"id", "i3"}});
  EXPECT_EQ(c["hs_kontrak"], 85000.0);
  EXPECT_EQ(c["ada_analisa"], false);
  // An item without an analysis still answers with an empty array, not null.
  EXPECT_EQ(c["komponen"], json::array());
  EXPECT_EQ(c["analisa_dipakai"], 0);
  EXPECT_EQ(c["jenis_biaya"], "sewa");

  struct Kasus {
    json args;
    std::string galat;
  };
  // The cases go from the item to the component to the number, each with the earlier arguments
  // valid except where the item itself is at fault.
  const std::vector<Kasus> kasus = {
      {{{"komponen", "L.01"}}, "Pekerjaan wajib diisi."},
      {{{"id", "ix"}, {"komponen", "L.01"}}, "Pekerjaan tidak ditemukan."},
      {{{"id", "i3"}, {"komponen", "L.01"}}, "Pekerjaan ini tidak memakai analisa."},
      {{{"id", "i1"}}, "Komponen wajib diisi."},
      {{{"id", "i1"}, {"komponen", "X.9"}, {"koef", 1}}, "Komponen tidak ada di analisa pekerjaan ini."},
      {{{"id", "i1"}, {"komponen", "L.01"}, {"koef", "banyak"}}, "Koefisien harus angka."},
      {{{"id", "i1"}, {"komponen", "L.01"}, {"koef", -0.1}}, "Koefisien tidak boleh negatif."},
  };
  for (const auto& k : kasus) EXPECT_EQ(tolak(rap_koef_ubah, k.args), k.galat) << k.args.dump();

  // reading works in every state; changing does not
  status("diajukan");
  EXPECT_TRUE(rap_analisa(db, {{"id", "i1"}}));
  EXPECT_EQ(tolak(rap_koef_ubah, {{"id", "i1"}, {"komponen", "L.01"}, {"koef", 1}}), DIAJUKAN);
}

TEST_F(OperasiRap, SumberBarisMenurutOperasi) {
  struct Kasus {
    std::string nama;
    std::string awal;  // "" = no row
    // A plain function pointer lets the three operations share one table.
    HasilOperasi (*op)(Db&, const json&);
    json args;
    std::string akhir;
    double volume;
  };
  // The final volume tells what happened to the row: 10 is the item's volume, so the row was
  // created or refilled, while 12.5 is the seeded volume and was kept.
  const std::vector<Kasus> kasus = {
      {"isi, baris baru", "", rap_isi_analisa, {{"proyek_id", "p1"}}, "analisa", 10},
      {"pakai, baris baru", "", rap_pakai_analisa, {{"id", "i1"}}, "analisa", 10},
      {"ubah tanpa nilai, baris baru", "", rap_ubah, {{"id", "i1"}}, "manual", 10},
      {"isi menimpa analisa", "analisa", rap_isi_analisa, {{"proyek_id", "p1"}}, "analisa", 10},
      {"isi melewati manual", "manual", rap_isi_analisa, {{"proyek_id", "p1"}}, "manual", 12.5},
      {"isi melewati excel", "excel", rap_isi_analisa, {{"proyek_id", "p1"}}, "excel", 12.5},
      {"timpa teks bukan boolean", "manual", rap_isi_analisa, {{"proyek_id", "p1"}, {"timpa", "true"}}, "manual", 12.5},
      {"timpa angka bukan boolean", "excel", rap_isi_analisa, {{"proyek_id", "p1"}, {"timpa", 1}}, "excel", 12.5},
      {"timpa", "manual", rap_isi_analisa, {{"proyek_id", "p1"}, {"timpa", true}}, "analisa", 10},
      {"pakai menjaga volume", "excel", rap_pakai_analisa, {{"id", "i1"}}, "analisa", 12.5},
      {"ubah nilai", "analisa", rap_ubah, {{"id", "i1"}, {"upah", ""}}, "manual", 12.5},
      {"ubah catatan saja", "excel", rap_ubah, {{"id", "i1"}, {"catatan", " x "}}, "excel", 12.5},
  };
  for (const auto& k : kasus) {
    // A full fill also writes rows for the other items, so everything is cleared between cases.
    sql("DELETE FROM rap_item");
    // The costs are all different from what the analysis gives, so any value left behind by an
    // incomplete overwrite would show up below.
    if (!k.awal.empty())
      sql("INSERT INTO rap_item(item_id, proyek_id, volume, upah, subkon, lain, sumber, catatan, diubah) VALUES "
          "('i1', 'p1', 12.5, 7, 3, 4, '" + k.awal + "', 'tetap', '1')");
    jalan(k.op, k.args);
    auto b = baris("i1");
    EXPECT_EQ(b["sumber"], k.akhir) << k.nama;
    EXPECT_EQ(b["volume"], k.volume) << k.nama;
    // The seeded 7 must become 0.5 × 100,000, and the seeded subkon 3 and lain 4 must be gone.
    if (k.akhir == "analisa") {
      EXPECT_EQ(b["upah"], 50000.0) << k.nama;
      EXPECT_EQ(b["subkon"].get<double>() + b["lain"].get<double>(), 0) << k.nama;
    }
    if (!k.awal.empty() && k.nama != "ubah catatan saja") EXPECT_EQ(b["catatan"], "tetap") << k.nama;
  }
  // Reads the row left by the last case in the table, so the note-only case has to stay last.
  EXPECT_EQ(baris("i1")["catatan"], "x");
}

TEST_F(OperasiRap, IsiMenghitungPerkiraanItemBebas) {
  item("i4", "p1", "b1", 4, nullptr, 3, nullptr, 200);
  item("i5", "p1", "b1", 5, nullptr, 3, 300);
  item("i6", "p1", "b1", 6, "A.1", 3, 400);  // analysis with a hand price
  item("i7", "p1", "b1", 7, nullptr, 3);      // no price at all, added after the contract
  // The capital letter is deliberate test data: it does not match "sewa", so the cost of i4 is
  // expected in lain.
  sql("UPDATE item SET jenis_biaya = 'Sewa' WHERE id = 'i4'");
  sql("UPDATE item SET jenis_biaya = 'subkon' WHERE id = 'i5'");
  sql("UPDATE item SET jenis_biaya = 'lumsum' WHERE id = 'i6'");
  sql("INSERT INTO rap_item(item_id, proyek_id, sumber, diubah) VALUES ('i2', 'p1', 'manual', '1')");
  // Of seven items i2 is skipped because it was typed in. Six are filled, and only i1 uses its
  // analysis, which leaves i3 to i7 as the five estimates.
  EXPECT_EQ(jalan(rap_isi_analisa, {{"proyek_id", "p1"}}), (json{{"diisi", 6}, {"dilewati", 1}, {"perkiraan", 5}}));
  struct Harap {
    std::string id;
    std::string kolom;
    double nilai;
  };
  for (const auto& h : std::vector<Harap>{{"i3", "alat", 150000}, {"i4", "lain", 200}, {"i5", "subkon", 300},
                                          {"i6", "lain", 400}, {"i7", "lain", 0}}) {
    auto b = baris(h.id);
    double semua = 0;
    // The sum over all five columns equals the one expected value, which proves that nothing
    // landed in a second column.
    for (auto k : {"upah", "bahan", "alat", "subkon", "lain"}) semua += b[k].get<double>();
    EXPECT_EQ(b[h.kolom], h.nilai) << h.id;
    EXPECT_EQ(semua, h.nilai) << h.id;
    EXPECT_EQ(b["sumber"], "analisa") << h.id;
  }
  // With no volume frozen at a contract, the fill takes the item's current volume.
  EXPECT_EQ(baris("i7")["volume"], 3.0);
  // i6 does have an analysis code, but its hand price rules the analysis out.
  EXPECT_EQ(tolak(rap_pakai_analisa, {{"id", "i6"}}),
            "Pekerjaan ini tidak memakai analisa; isi biayanya langsung (mis. harga penawaran subkon).");

  // a project without items
  proyek("p2", 10, 11, 0, "kontrak");
  // Nothing to fill is a success with zero counts, not a refusal.
  EXPECT_EQ(jalan(rap_isi_analisa, {{"proyek_id", "p2"}}), (json{{"diisi", 0}, {"dilewati", 0}, {"perkiraan", 0}}));
}

TEST_F(OperasiRap, UbahMembacaAngkaDanMenolakTanpaSisa) {
  struct Kasus {
    json nilai;
    json hasil;  // the stored upah, or the refusal
  };
  // Both notations are read: "1.250,50" has a decimal comma, "1,234.5" a decimal point. Blank text
  // stores 0, while null and true are refused as not being numbers.
  const std::vector<Kasus> kasus = {
      {"", 0.0}, {"1.250,50", 1250.5}, {"1,234.5", 1234.5}, {7, 7.0}, {-5, "Isian tidak boleh negatif."},
      {nullptr, "Isian harus angka."}, {true, "Isian harus angka."}, {"abc", "Isian harus angka."},
  };
  for (const auto& k : kasus) {
    sql("DELETE FROM rap_item");
    auto r = rap_ubah(db, {{"id", "i1"}, {"upah", k.nilai}});
    // The row is read only after a success; otherwise the error text takes its place in the
    // comparison.
    EXPECT_EQ(r ? baris("i1")["upah"] : json(r.error()), k.hasil) << k.nilai.dump();
  }
  // the operation's savepoint undoes the columns already set
  sql("DELETE FROM rap_item");
  // The operation is called directly here, so the test opens the savepoint itself.
  sql("SAVEPOINT tx");
  // bahan comes before lain in the column order, so 10 is already stored when "x" is refused.
  EXPECT_EQ(tolak(rap_ubah, {{"id", "i1"}, {"bahan", 10}, {"lain", "x"}}), "Isian harus angka.");
  sql("ROLLBACK TO tx; RELEASE tx");
  // An empty JSON value means no row: the rollback takes back the newly created row as well as its
  // bahan.
  EXPECT_EQ(baris("i1"), json());
  EXPECT_EQ(tolak(rap_ubah, {{"id", "ix"}}), "Pekerjaan tidak ditemukan.");
  EXPECT_EQ(tolak(rap_ubah, {{"id", "  "}}), "Pekerjaan wajib diisi.");
}

TEST_F(OperasiRap, SetiapPerubahanDitolakSebelumKontrakDanDiLuarDraf) {
  // Each operation here is tried in every state listed below. A new operation that changes the
  // budget belongs in this list, so that its lock is checked too.
  const std::vector<std::pair<HasilOperasi (*)(Db&, const json&), json>> ubah = {
      {rap_isi_analisa, {{"proyek_id", "p1"}}},
      {rap_pakai_analisa, {{"id", "i1"}}},
      {rap_ubah, {{"id", "i1"}, {"upah", 1}}},
      {rap_harga_ubah, {{"proyek_id", "p1"}, {"kode", "M.01"}, {"harga", 1}}},
      {rap_koef_ubah, {{"id", "i1"}, {"komponen", "M.01"}, {"koef", 1}}},
      {rap_impor_terapkan, {{"proyek_id", "p1"}, {"isi", "eA=="}, {"nama_file", "a.csv"}, {"terapkan", true},
                            {"peta", {{"kol_kunci", 0}, {"kol_lain", 1}}}}},
  };
  // The first two keys are states of the budget; "penawaran" is a stage of the project and is set
  // up differently in the loop.
  const std::vector<std::pair<std::string, std::string>> keadaan = {
      {"diajukan", DIAJUKAN},
      {"disetujui", "RAP sudah disetujui dan dikunci. Buka ulang dulu (hak setujui RAP) untuk mengubahnya."},
      {"penawaran", BELUM_KONTRAK},
  };
  for (const auto& [k, galat] : keadaan) {
    if (k == "penawaran") {
      // The previous round left the budget approved. Back in draft, only the missing contract can
      // cause the refusal.
      status("draf");
      sql("UPDATE proyek SET tahap = 'penawaran'");
    } else {
      status(k);
    }
    for (size_t i = 0; i < ubah.size(); ++i) EXPECT_EQ(tolak(ubah[i].first, ubah[i].second), galat) << k << " " << i;
  }
  // reads before the contract
  EXPECT_EQ(tolak(rap_daftar, {{"proyek_id", "p1"}}), BELUM_KONTRAK);
  // Reading one item's analysis is open in every budget state but still needs the contract, unlike
  // the price list, which answers without one.
  EXPECT_EQ(tolak(rap_analisa, {{"id", "i1"}}), BELUM_KONTRAK);
  EXPECT_EQ(tolak(ekspor_rap, {{"proyek_id", "p1"}}), BELUM_KONTRAK);
  EXPECT_EQ(tolak(rap_impor_baca, {{"proyek_id", "p1"}, {"isi", "eA=="}}), BELUM_KONTRAK);
  // None of the refused calls may leave a row behind. The fallback of -1 makes a missing result
  // fail the check instead of passing as 0.
  EXPECT_EQ(db.nilai<int64_t>("SELECT count(*) FROM rap_item")->value_or(-1), 0);
}

}  // namespace
}  // namespace kestrova
