#include <gtest/gtest.h>

#include "inti/src/upah/uji_borongan.hpp"

namespace kestrova::uji {
namespace {

class Spk : public Borongan {
 protected:
  void SetUp() override {
    Borongan::SetUp();
    proyek("p-tawar", 10, 11, 0, "penawaran");
    // A contract of p2 whose id p1 cannot take.
    sql("INSERT INTO borongan(id, proyek_id, nomor, rekanan_id, judul, tanggal, dibuat) VALUES "
        "('spk-milik-p2', 'p2', 'X', 'rk-tono', 'X', '2026-05-01', '1')");
  }
  json dasar() const {
    return {{"proyek_id", "p1"},
            {"id", "spk-00000001"},
            {"nomor", " SPK-01/V "},
            {"rekanan_id", "rk-tono"},
            {"judul", " Galian pondasi "},
            {"tanggal", "2026-05-01"},
            {"item", {{{"item_id", "i-galian"}, {"harga", 3}}}},
            {"_oleh", "Admin"}};
  }
  int64_t jumlah_spk() { return hitung("SELECT count(*) FROM borongan") + hitung("SELECT count(*) FROM borongan_item"); }
};

// Each refusal in the order the save checks; the first failing check
// answers, and nothing of the call stays.
TEST_F(Spk, SimpanMenolakDenganUrutanPemeriksaan) {
  const std::string HARGA = "I.1 \"Galian tanah\": harga borongan per satuan harus angka lebih dari 0.";
  struct Kasus {
    json ubah;        // merged into the base arguments; null values remove the key
    const char* galat;
  };
  const Kasus kasus[] = {
      {{{"proyek_id", nullptr}, {"id", nullptr}}, "Proyek wajib diisi."},
      {{{"id", "  "}, {"nomor", ""}}, "Nomor SPK wajib diisi."},
      {{{"id", "spk-1"}, {"proyek_id", "p-tawar"}}, "Nomor SPK tidak valid."},
      {{{"id", "spk 0000001"}}, "Nomor SPK tidak valid."},
      {{{"proyek_id", "p-tawar"}, {"nomor", ""}}, "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak)."},
      {{{"proyek_id", "p-tidak-ada"}}, "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak)."},
      {{{"id", "spk-milik-p2"}, {"nomor", ""}}, "Nomor SPK sudah dipakai."},
      {{{"nomor", " "}, {"rekanan_id", "rk-x"}}, "Nomor SPK / SP3 wajib diisi."},
      {{{"rekanan_id", nullptr}}, "Mandor / subkon (rekanan) wajib diisi."},
      {{{"rekanan_id", "rk-tidak-ada"}, {"judul", ""}}, "Rekanan tidak ditemukan."},
      {{{"judul", 12}}, "Judul pekerjaan borongan wajib diisi."},
      {{{"tanggal", ""}}, "Tanggal SPK wajib diisi."},
      {{{"tanggal", "2026-02-30"}}, "Tanggal SPK tidak valid (TTTT-BB-HH)."},
      {{{"tanggal", "2026-05-21"}, {"retensi", -1}}, "Tanggal SPK tidak boleh di masa depan."},
      {{{"retensi", 100.5}}, "Retensi 0–100%."},
      {{{"retensi", -1}}, "Retensi 0–100%."},
      {{{"retensi", "lima"}}, "Retensi 0–100%."},
      {{{"retensi", true}, {"jenis_biaya", "x"}}, "Retensi 0–100%."},
      {{{"pph_persen", 100.5}, {"jenis_biaya", "x"}}, "PPh dipotong 0–100%."},
      {{{"pph_persen", -0.5}}, "PPh dipotong 0–100%."},
      {{{"pph_persen", "satu"}}, "PPh dipotong 0–100%."},
      {{{"jenis_biaya", "Upah"}}, "Jenis biaya borongan: upah (borongan tenaga) atau subkon."},
      {{{"jenis_biaya", " upah"}}, "Jenis biaya borongan: upah (borongan tenaga) atau subkon."},
      {{{"status", "Selesai"}, {"item", json::array()}}, "Status SPK: aktif atau selesai."},
      {{{"item", json::array()}}, "Pilih pekerjaan kontrak yang diborongkan dan harganya."},
      {{{"item", {{{"item_id", "i-lain"}, {"harga", 3}}}}}, "Pekerjaan tidak ada di kontrak proyek ini."},
      {{{"item", {{{"item_id", 5}, {"harga", 3}}}}}, "Pekerjaan tidak ada di kontrak proyek ini."},
      {{{"item", json::array({"i-galian"})}}, "Pekerjaan tidak ada di kontrak proyek ini."},
      {{{"item", {{{"item_id", "i-urug"}, {"harga", 2}}, {{"item_id", "i-galian"}, {"harga", 0}}}}}, HARGA.c_str()},
      {{{"item", {{{"item_id", "i-galian"}, {"harga", -5}}}}}, HARGA.c_str()},
      {{{"item", {{{"item_id", "i-galian"}, {"harga", "tiga"}}}}}, HARGA.c_str()},
      {{{"item", {{{"item_id", "i-galian"}}}}}, HARGA.c_str()},
  };
  const int64_t awal = jumlah_spk();
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.ubah.dump());
    json a = dasar();
    for (const auto& [kunci, nilai] : k.ubah.items()) {
      if (nilai.is_null()) a.erase(kunci);
      else a[kunci] = nilai;
    }
    EXPECT_EQ(tolak(borongan_simpan, a), k.galat);
    EXPECT_EQ(jumlah_spk(), awal);
  }
  EXPECT_EQ(tolak(borongan_baca, {{"id", " "}}), "SPK borongan wajib diisi.");
  EXPECT_EQ(tolak(borongan_baca, {{"id", "spk-tidak-ada"}}), "SPK borongan tidak ditemukan.");
}

TEST_F(Spk, RetensiDanJenisYangDiterima) {
  struct Kasus {
    json persen;  // null: the key is left out
    double disimpan;
  };
  const Kasus kasus[] = {{0, 0}, {100, 100}, {"12,5", 12.5}, {"  ", 0}, {json(), 0}, {"7.5", 7.5}};
  // Retention and the tax withheld read alike.
  for (const char* kolom : {"retensi", "pph_persen"})
    for (const auto& k : kasus) {
      SCOPED_TRACE(std::string(kolom) + " " + k.persen.dump());
      json a = dasar();
      if (!k.persen.is_null()) a[kolom] = k.persen;
      ok(borongan_simpan, a);
      EXPECT_EQ(satu(std::string("SELECT ") + kolom + " AS x FROM borongan WHERE id = 'spk-00000001'")["x"],
                k.disimpan);
      EXPECT_EQ(ok(borongan_baca, {{"id", "spk-00000001"}})[kolom], k.disimpan);
    }
  json a = dasar();
  a["retensi"] = nullptr;
  ok(borongan_simpan, a);
  EXPECT_EQ(satu("SELECT retensi, jenis_biaya FROM borongan WHERE id = 'spk-00000001'"),
            (json{{"retensi", 0.0}, {"jenis_biaya", "upah"}}));
  a["jenis_biaya"] = "subkon";
  ok(borongan_simpan, a);
  EXPECT_EQ(ok(borongan_baca, {{"id", "spk-00000001"}})["jenis_biaya"], "subkon");
}

// The record: trimmed texts, the rekanan's name, items in the work items'
// order with their contract volume (the estimate's when none was frozen)
// and the contract value as the sum of the rounded item values.
TEST_F(Spk, RekamanDanNilaiDibulatkanPerItem) {
  sql("UPDATE item SET vol_kontrak = 2.5 WHERE id = 'i-galian'; UPDATE item SET volume = 0.5 WHERE id = 'i-urug'");
  json a = dasar();
  a["item"] = {{{"item_id", "i-urug"}, {"harga", "3"}}, {{"item_id", "i-galian"}, {"harga", 9}},
               {{"item_id", "i-galian"}, {"harga", 3}}};  // the repeated item takes the later price
  a["retensi"] = 5;
  EXPECT_EQ(ok(borongan_simpan, a), (json{{"id", "spk-00000001"}}));
  json r = ok(borongan_baca, {{"id", " spk-00000001 "}});
  EXPECT_EQ(r["item"], (json{{{"item_id", "i-galian"}, {"uraian", "Galian tanah"}, {"satuan", "m3"},
                              {"vol_kontrak", 2.5}, {"harga", 3.0}, {"nilai", 8.0}},
                             {{"item_id", "i-urug"}, {"uraian", "Urugan pasir"}, {"satuan", "m3"},
                              {"vol_kontrak", 0.5}, {"harga", 3.0}, {"nilai", 2.0}}}));
  EXPECT_EQ(r["nilai"], 10.0);
  r.erase("item");
  r.erase("dibuat");
  EXPECT_EQ(r, (json{{"id", "spk-00000001"}, {"proyek_id", "p1"}, {"nomor", "SPK-01/V"}, {"rekanan_id", "rk-tono"},
                     {"rekanan", "Mandor Tono"}, {"judul", "Galian pondasi"}, {"tanggal", "2026-05-01"},
                     {"retensi", 5.0}, {"pph_persen", 0.0}, {"jenis_biaya", "upah"}, {"status", "aktif"},
                     {"pembuat", "Admin"},
                     {"nilai", 10.0}}));
}

// A later save changes the header and keeps who made it and when; without
// `status` the stored status stays, so editing a finished contract does
// not open it to claims again.
TEST_F(Spk, SimpanUlangMenjagaPembuatDanStatus) {
  ok(borongan_simpan, dasar());
  const json pertama = satu("SELECT proyek_id, pembuat, dibuat, status FROM borongan WHERE id = 'spk-00000001'");
  EXPECT_EQ(pertama["status"], "aktif");
  atur_jam_uji(jam_uji("2026-05-20") + 60000);
  json a = dasar();
  a.erase("item");
  a["judul"] = "Galian & urugan";
  a["rekanan_id"] = "rk-abadi";
  a["_oleh"] = "Orang lain";
  a["status"] = "selesai";
  ok(borongan_simpan, a);
  a.erase("status");
  ok(borongan_simpan, a);
  json r = ok(borongan_baca, {{"id", "spk-00000001"}});
  EXPECT_EQ(r["status"], "selesai");
  EXPECT_EQ(r["judul"], "Galian & urugan");
  EXPECT_EQ(r["rekanan"], "CV Abadi");
  EXPECT_EQ(r["pembuat"], pertama["pembuat"]);
  EXPECT_EQ(r["dibuat"], pertama["dibuat"]);
  EXPECT_EQ(r["item"].size(), 1u);  // no `item`: the items stay
  a["status"] = "aktif";
  ok(borongan_simpan, a);
  EXPECT_EQ(ok(borongan_baca, {{"id", "spk-00000001"}})["status"], "aktif");
  // Two contracts of one project may carry the same typed number.
  a["id"] = "spk-00000002";
  a["item"] = dasar()["item"];
  ok(borongan_simpan, a);
  EXPECT_EQ(hitung("SELECT count(*) FROM borongan WHERE nomor = 'SPK-01/V'"), 2);
}

// While a claim is submitted (or approved, or paid) the key `item` is
// refused whatever it holds; header changes pass; draft claims do not
// freeze.
TEST_F(Spk, OpnameBerjalanMembekukanItem) {
  ok(borongan_simpan, dasar());
  sql("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, dibuat) VALUES "
      "('opb-00000001', 'spk-00000001', 'p1', 1, '2026-05-10', 'draf', '1')");
  json a = dasar();
  a["item"] = {{{"item_id", "i-plester"}, {"harga", 50}}};
  ok(borongan_simpan, a);
  EXPECT_EQ(hitung("SELECT count(*) FROM borongan_item WHERE item_id = 'i-plester'"), 1);
  EXPECT_EQ(hitung("SELECT count(*) FROM borongan_item"), 1);

  const std::string BEKU =
      "SPK ini sudah punya opname yang diajukan/disetujui; harga & pekerjaan tidak bisa diubah. Buat SPK tambahan.";
  for (const char* st : {"diajukan", "disetujui", "dibayar"}) {
    sql(std::string("UPDATE opname_bor SET status = '") + st + "'");
    for (const json& item : {a["item"], json(nullptr), json::array()}) {
      SCOPED_TRACE(std::string(st) + " " + item.dump());
      json b = a;
      b["item"] = item;
      b["judul"] = "Diubah";
      EXPECT_EQ(tolak(borongan_simpan, b), BEKU);
    }
    json b = a;
    b.erase("item");
    b["retensi"] = 10;
    ok(borongan_simpan, b);
  }
  EXPECT_EQ(satu("SELECT judul, retensi FROM borongan WHERE id = 'spk-00000001'"),
            (json{{"judul", "Galian pondasi"}, {"retensi", 10.0}}));
}

// The list: contracts by status then date, each with its claims in number
// order; `prestasi` adds only approved and paid claims, a draft shows its
// live amounts and an approved claim its frozen ones.
TEST_F(Spk, DaftarDenganPrestasi) {
  EXPECT_EQ(ok(borongan_daftar, {{"proyek_id", "p-tidak-ada"}}), (json{{"borongan", json::array()}}));
  EXPECT_EQ(tolak(borongan_daftar, json::object()), "Proyek wajib diisi.");
  spk("spk-selesai-01", {{{"item_id", "i-plester"}, {"harga", 10}}}, {{"tanggal", "2026-01-01"}, {"status", "selesai"}});
  spk("spk-baru-0001", {{{"item_id", "i-urug"}, {"harga", 10}}}, {{"tanggal", "2026-05-02"}});
  spk("spk-lama-0001", {{{"item_id", "i-galian"}, {"harga", 1000}}}, {{"tanggal", "2026-04-01"}});
  for (int n = 1; n <= 3; ++n) {
    const std::string id = "opb-lama-000" + std::to_string(n);
    opname(id, "spk-lama-0001");
    ubah_volume(id, {{{"item_id", "i-galian"}, {"volume", n * 2}}});
    if (n < 3) setujui(id);
  }
  sql("UPDATE opname_bor SET status = 'dibayar' WHERE id = 'opb-lama-0001';"
      "UPDATE borongan_item SET harga = 5000 WHERE borongan_id = 'spk-lama-0001'");

  json d = ok(borongan_daftar, {{"proyek_id", "p1"}})["borongan"];
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["id"], "spk-lama-0001");
  EXPECT_EQ(d[1]["id"], "spk-baru-0001");
  EXPECT_EQ(d[2]["id"], "spk-selesai-01");
  EXPECT_EQ(d[1]["opname"], json::array());
  EXPECT_EQ(d[1]["prestasi"], 0.0);
  EXPECT_EQ(d[0]["nilai"], 50000.0);  // the contract at today's price
  const json& o = d[0]["opname"];
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0], (json{{"id", "opb-lama-0001"}, {"nomor", 1}, {"sd", "2026-05-20"}, {"status", "dibayar"},
                        {"bruto", 2000.0}, {"tagihan", 2000.0}, {"status_catatan", ""}}));
  EXPECT_EQ(o[1]["bruto"], 2000.0);  // frozen at the old price
  EXPECT_EQ(o[2]["status"], "draf");
  EXPECT_EQ(o[2]["bruto"], 10000.0);  // live: (6 - 4) at the new price
  EXPECT_EQ(d[0]["prestasi"], 4000.0);
}

}  // namespace
}  // namespace kestrova::uji
