// The savers, field by field: what a value as the screen or another client
// sends it becomes in the row, or which refusal it gets with nothing of the
// call left behind.
#include <gtest/gtest.h>

#include "inti/src/kontrak/kontrak.hpp"
#include "inti/src/rab/uji_bantu.hpp"

namespace kestrova {
namespace {

// Runs tables of save requests against one contract row in a test database. Each case may first
// store an earlier edit, then sends its arguments through both savers in one transaction, and
// compares either the stored column or the exact refusal text. The tables hold only data; one
// shared runner does the resetting, saving and checking, so cases don't depend on each other's
// order. Two tests stand apart: one checks that a partial edit leaves other columns alone, the
// other calls the range reader without a database.
class Syarat : public uji::RuangKerja {
 protected:
  void SetUp() override {
    uji::RuangKerja::SetUp();
    proyek("p1", 10, 11, 0, "kontrak");
  }

 public:
  // Only the key and the two time columns are given, so every other column starts at its schema
  // default. Expectations for cases without an earlier edit, such as 5.0 for a blank denda_maks,
  // rest on those starting values.
  void baris_baru() {
    sql("DELETE FROM kontrak; INSERT INTO kontrak(proyek_id, dibuat, diubah) VALUES ('p1', '1', '1')");
  }
  // The column diubah is taken out so that two snapshots compare equal even when a save in between
  // has rewritten it.
  json baris() {
    auto r = db.satu("SELECT * FROM kontrak WHERE proyek_id = 'p1'");
    EXPECT_TRUE(r && *r);
    json b = r && *r ? **r : json();
    b.erase("diubah");
    return b;
  }
  // Both savers get the same arguments inside one transaction. A refusal from either returns
  // before selesai(), so a refusal by the second must also undo what the first wrote; the refused
  // cases check exactly that.
  Bantu<void> simpan(const json& a) {
    auto tx = COBA(Tx::mulai(db));
    PASTIKAN(simpan_data_kontrak(db, "p1", a));
    PASTIKAN(simpan_syarat_bayar(db, "p1", a));
    return tx.selesai();
  }
};

struct Kasus {
  json args;
  std::string kolom;  // the column read back when accepted
  json simpan;        // its stored value
  // Left empty, it marks the case as one that must be accepted; otherwise the text must match the
  // error in full, and kolom and simpan are not looked at.
  std::string galat;  // or the refusal
  json pra = json::object();  // saved first, as an earlier edit
};

// Declared here because the tests call it ahead of its definition. It is a free function, which is
// why the fixture's row and save helpers are public.
void jalankan(Syarat& t, const std::vector<Kasus>& kasus);

// Typed numbers follow Indonesian notation: "1.250.000,50" is stored as 1250000.5. Day counts are
// rounded to whole days, so 180.5 becomes 181 and "180,4" becomes 180. A blank percentage clears
// the stored 10 to null, while a boolean is refused rather than read as 1. For potongan, a value
// that isn't a list empties the stored one to "[]".
TEST_F(Syarat, IsianDataKontrak) {
  const std::vector<Kasus> kasus = {
      {{{"uang_muka", "12,5"}}, "uang_muka", 12.5, ""},
      {{{"uang_muka", " "}}, "uang_muka", nullptr, "", {{"uang_muka", 10}}},
      {{{"uang_muka", "abc"}}, "", {}, "Isian angka tidak valid."},
      {{{"retensi", true}}, "", {}, "Isian angka tidak valid."},
      {{{"uang_muka", 101}}, "", {}, "Persentase harus antara 0 dan 100."},
      {{{"retensi", "5"}}, "retensi", 5.0, ""},
      {{{"waktu_hari", 180.5}}, "waktu_hari", 181, ""},
      {{{"waktu_hari", "180,4"}}, "waktu_hari", 180, ""},
      {{{"waktu_hari", -1}}, "", {}, "Jumlah hari harus 0–3650."},
      {{{"pemeliharaan_hari", 3651}}, "", {}, "Jumlah hari harus 0–3650."},
      {{{"pemeliharaan_hari", nullptr}}, "pemeliharaan_hari", nullptr, "", {{"pemeliharaan_hari", 180}}},
      {{{"nilai_tertulis", "1.250.000,50"}}, "nilai_tertulis", 1250000.5, ""},
      {{{"jaminan_nilai", -1}}, "", {}, "Nilai tidak boleh negatif."},
      {{{"tanggal", "2026-13-01"}}, "", {}, "Tanggal \"2026-13-01\" tidak valid (format TTTT-BB-HH)."},
      {{{"mulai", " 2026-1-5 "}}, "mulai", "2026-01-05", ""},
      {{{"jaminan_sd", ""}}, "jaminan_sd", "", "", {{"jaminan_sd", "2027-01-31"}}},
      {{{"spmk_tanggal", 20260105}}, "spmk_tanggal", "", ""},  // not a text: ignored
      {{{"pihak_nama", "  Ir. Siti  "}}, "pihak_nama", "Ir. Siti", ""},
      {{{"nomor", 12}}, "nomor", "K-1", "", {{"nomor", "K-1"}}},  // not a text: stays
      {{{"cara_bayar", "bulanan"}}, "cara_bayar", "bulanan", ""},
      // deductions: an unnamed row is dropped whatever its percent
      {{{"potongan", json::parse(R"([{"nama": " ", "persen": "abc"}, {"nama": "PPh final", "persen": "1,75"}, 7])")}},
       "potongan", R"([{"nama":"PPh final","persen":1.75}])", ""},
      {{{"potongan", json::parse(R"([{"nama": "Material", "persen": "abc"}])")}}, "", {},
       "Persentase potongan harus antara 0 dan 100."},
      {{{"potongan", json::parse(R"([{"nama": "Alat", "persen": 101}])")}}, "", {},
       "Persentase potongan harus antara 0 dan 100."},
      {{{"potongan", "bukan daftar"}}, "potongan", "[]", "",
       {{"potongan", json::parse(R"([{"nama": "PPh", "persen": 2}])")}}},
  };
  jalankan(*this, kasus);
}

// What a blank means differs by field: um_mulai and denda_maks keep the stored value, pemungut_ppn
// goes back to null, and denda_bagian no longer counts as filled in, so bagian_dpp is refused
// although 1000 was stored. Zero differs too: mos_persen 0 is stored as null, denda_maks "0" as
// 0.0.
TEST_F(Syarat, SyaratPembayaran) {
  // Choices match by exact case, so "Kini", "Kontrak_dpp" and "Ya" are refused. The column
  // pemungut_ppn holds 1 or 0, yet the number 1 is not accepted as input; only the words, a
  // boolean or a blank are.
  const std::vector<Kasus> kasus = {
      {{{"um_mulai", 20}, {"um_lunas", 80}}, "um_lunas", 80.0, ""},
      {{{"um_mulai", 80}, {"um_lunas", 80}}, "", {},
       "Uang muka harus lunas pada prestasi yang lebih besar dari prestasi mulai angsuran (mulai 80%, lunas 80%)."},
      // one bound edited alone is tested against the other as stored
      {{{"um_mulai", 90}}, "", {},
       "Uang muka harus lunas pada prestasi yang lebih besar dari prestasi mulai angsuran (mulai 90%, lunas 80%).",
       {{"um_lunas", 80}}},
      {{{"um_mulai", ""}}, "um_mulai", 20.0, "", {{"um_mulai", 20}}},  // blank: no change
      {{{"um_lunas", 0}}, "", {}, "Uang muka lunas pada prestasi (%) harus angka 1–100."},
      {{{"um_mulai", "x"}}, "", {}, "Angsuran uang muka mulai pada prestasi (%) harus angka 0–99."},
      {{{"termin_dasar", "awal"}}, "termin_dasar", "awal", ""},
      {{{"termin_dasar", "Kini"}}, "", {}, "Dasar persen termin tidak dikenal (nilai kontrak saat ini / awal)."},
      {{{"mos_persen", 0}}, "mos_persen", nullptr, "", {{"mos_persen", 50}}},
      {{{"mos_persen", "75"}}, "mos_persen", 75.0, ""},
      {{{"mos_persen", 101}}, "", {}, "Pembayaran material on site (% harga satuan pekerjaan) harus angka 0–100."},
      {{{"denda_permil", "0,5"}}, "denda_permil", 0.5, ""},
      {{{"denda_permil", 51}}, "", {}, "Denda per hari (per seribu) harus angka 0–50."},
      {{{"denda_maks", ""}}, "denda_maks", 5.0, ""},  // blank: the stored limit stays
      {{{"denda_maks", "0"}}, "denda_maks", 0.0, ""},
      {{{"denda_bagian", 0}}, "", {}, "Nilai bagian kontrak (dasar denda) harus angka rupiah lebih dari 0."},
      {{{"denda_dasar", "bagian_dpp"}, {"denda_bagian", ""}}, "", {},
       "Denda dari harga bagian kontrak: tulis nilai bagian kontrak sebelum PPN (Rp) sesuai SSKK.",
       {{"denda_bagian", 1000}}},
      {{{"denda_dasar", "bagian_dpp"}, {"denda_bagian", "50.000.000"}}, "denda_bagian", 50000000.0, ""},
      {{{"denda_dasar", "sisa"}}, "denda_dasar", "sisa", ""},
      {{{"denda_dasar", "Kontrak_dpp"}}, "", {}, "Dasar denda tidak dikenal."},
      {{{"pemungut_ppn", "ya"}}, "pemungut_ppn", 1, ""},
      {{{"pemungut_ppn", false}}, "pemungut_ppn", 0, ""},
      {{{"pemungut_ppn", ""}}, "pemungut_ppn", nullptr, "", {{"pemungut_ppn", "tidak"}}},
      {{{"pemungut_ppn", "otomatis"}}, "pemungut_ppn", nullptr, "", {{"pemungut_ppn", true}}},
      {{{"pemungut_ppn", "Ya"}}, "", {}, "Pemungut PPN: ya / tidak."},
      {{{"pemungut_ppn", 1}}, "", {}, "Pemungut PPN: ya / tidak."},
      {{{"skema_bayar", "termin"}}, "skema_bayar", "termin", ""},
      {{{"skema_bayar", "bulanan"}}, "", {}, "Cara bayar tidak dikenal (sesuai prestasi / termin tetap)."},
      {{{"retensi_cara", "jaminan"}}, "retensi_cara", "jaminan", ""},
      {{{"retensi_cara", "tahan"}}, "", {}, "Cara retensi tidak dikenal."},
      {{{"pph_persen", "2,65"}}, "pph_persen", 2.65, ""},
      {{{"pph_persen", 31}}, "", {}, "PPh harus angka 0–30 (%)."},
      {{{"pph_persen", "empat"}}, "", {}, "PPh harus angka 0–30 (%)."},
  };
  jalankan(*this, kasus);
}

TEST_F(Syarat, PenandaTanganBa) {
  // Builds n complete signers with all four keys present, so that dump() gives the very text the
  // saver is expected to store, with the keys in alphabetical order.
  auto orang = [](int n) {
    json d = json::array();
    for (int i = 1; i <= n; ++i) d.push_back({{"peran", "Peran " + std::to_string(i)}, {"nama", "Nama"}, {"instansi", ""}, {"jabatan", ""}});
    return d;
  };
  // Six real signers mixed with entries that name nobody. The save must succeed and store just
  // orang(6), which shows that the limit of six applies to what is left after such entries are
  // dropped.
  json enam_dan_kosong = orang(6);
  enam_dan_kosong.insert(enam_dan_kosong.begin() + 2, {{"peran", " "}, {"nama", ""}});
  enam_dan_kosong.push_back("bukan objek");
  const std::vector<Kasus> kasus = {
      {{{"ttd_ba", orang(7)}}, "", {}, "Penanda tangan BA paling banyak 6."},
      {{{"ttd_ba", enam_dan_kosong}}, "ttd_ba", orang(6).dump(), ""},
      {{{"ttd_ba", json::parse(R"([{"peran": "Dibuat"}, {"nama": "Andi", "jabatan": "Mandor"}])")}}, "", {},
       "Penanda tangan BA ke-2: tulis perannya (mis. Diperiksa, Disetujui, Mengetahui)."},
      {{{"ttd_ba", json::parse(R"([{"peran": " Diperiksa ", "instansi": "Dinas"}])")}}, "ttd_ba",
       R"([{"instansi":"Dinas","jabatan":"","nama":"","peran":"Diperiksa"}])", ""},
      // not a list: the stored arrangement stays
      {{{"ttd_ba", "kosong"}}, "ttd_ba", orang(1).dump(), "", {{"ttd_ba", orang(1)}}},
  };
  jalankan(*this, kasus);
}

// Payments are cumulative: each must exceed the one before, lie above 0 and reach 100 at the last
// term, so 30, 60, 100 passes and 30, 60, 90 does not. The physical condition may not fall from
// one term to the next. An empty list is exempt from the 100% rule and clears the stored schedule.
TEST_F(Syarat, JadwalTermin) {
  auto t = [](const char* s) { return json{{"jadwal_termin", json::parse(s)}}; };
  const std::vector<Kasus> kasus = {
      {t(R"([{"persen": 30, "syarat": 35}, {"persen": "60", "syarat": "65"}, {"persen": 100, "syarat": 100}])"),
       "jadwal_termin",
       R"([{"persen":30.0,"syarat":35.0},{"persen":60.0,"syarat":65.0},{"persen":100.0,"syarat":100.0}])", ""},
      {t(R"([{"persen": 30}, {"persen": 30}, {"persen": 100}])"), "", {},
       "Termin 2: pembayaran kumulatif (30%) harus lebih besar dari termin sebelumnya (30%). Tulis kumulatif, mis. "
       "30, 60, 100."},
      {t(R"([{"persen": 30}, {"persen": 60}, {"persen": 90}])"), "", {}, "Termin terakhir harus 100% (tertulis 90%)."},
      {t(R"([{"persen": 0}, {"persen": 100}])"), "", {}, "Termin 1: pembayaran kumulatif harus 0–100% (tertulis 0%)."},
      // a blank row is skipped but keeps its place in the numbering
      {t(R"([{"persen": 50, "syarat": 60}, {"persen": "", "syarat": " "}, {"persen": 100, "syarat": 40}])"), "", {},
       "Termin 3: syarat fisik (40%) tidak boleh lebih kecil dari termin sebelumnya (60%)."},
      {t(R"([{"persen": "tiga puluh"}])"), "", {}, "Termin 1: persen pembayaran harus angka."},
      {t(R"([{"persen": 100, "syarat": "x"}])"), "", {}, "Termin 1: syarat fisik harus angka."},
      {t(R"([{"persen": 100, "syarat": 101}])"), "", {}, "Termin 1: syarat fisik harus 0–100%."},
      {t("[]"), "jadwal_termin", "[]", "", t(R"([{"persen": 100}])")},
  };
  jalankan(*this, kasus);
}

// The ASSERT checks return from this function, so the first case that fails one ends the whole
// table; a failed EXPECT lets the remaining cases run.
void jalankan(Syarat& t, const std::vector<Kasus>& kasus) {
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.args.dump());
    t.baris_baru();
    auto pra = t.simpan(k.pra);
    ASSERT_TRUE(pra) << pra.error();
    // Taken after the earlier edit, so a refused call must leave that edit in place and not merely
    // an empty row.
    json sebelum = t.baris();
    auto r = t.simpan(k.args);
    if (!k.galat.empty()) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), k.galat);
      EXPECT_EQ(t.baris(), sebelum);  // nothing of the call is left
      continue;
    }
    ASSERT_TRUE(r) << r.error();
    // Numbers in JSON compare by value across integer and real, so an expected 181 also matches a
    // column read back as 181.0.
    EXPECT_EQ(t.baris()[k.kolom], k.simpan) << k.kolom;
  }
}

TEST_F(Syarat, SuntingSebagianMembiarkanKolomLain) {
  baris_baru();
  // Several columns get values of their own first, so that a save which reset the fields it was
  // not sent would show up in the comparison.
  ASSERT_TRUE(simpan({{"nomor", "K-1"}, {"uang_muka", 20}, {"retensi", 5}, {"um_mulai", 10}}));
  json sebelum = baris();
  ASSERT_TRUE(simpan({{"retensi", "2,5"}}));
  json sesudah = baris();
  EXPECT_EQ(sesudah["retensi"], 2.5);
  // With the one edited field put back, the two rows can be compared whole, which covers columns
  // this test never names.
  sesudah["retensi"] = sebelum["retensi"];
  EXPECT_EQ(sesudah, sebelum);
}

TEST(AngkaRentang, BatasDanKosong) {
  auto baca = [](const json& args) {
    auto r = angka_rentang_opsional(args, "x", "Batas", 0, 100);
    EXPECT_TRUE(r) << args.dump();
    // A refusal is turned into -1, which lies outside 0–100, so it cannot pass for a blank
    // (nullopt) or for an accepted number.
    return r ? *r : std::optional<double>{-1};
  };
  for (const json& v : {json(nullptr), json(""), json("  ")}) EXPECT_EQ(baca({{"x", v}}), std::nullopt) << v.dump();
  EXPECT_EQ(baca(json::object()), std::nullopt);
  EXPECT_EQ(baca({{"x", "100"}}), 100.0);
  EXPECT_EQ(baca({{"x", 0}}), 0.0);
  // Both limits are themselves accepted, as 100 and 0 above show; -0.1 and 100.5 fall just
  // outside. Wrong types get the same message as numbers out of range, built from the label and
  // the limits.
  for (const json& v : {json(-0.1), json(100.5), json("abc"), json(true), json::array()}) {
    auto r = angka_rentang_opsional({{"x", v}}, "x", "Batas", 0, 100);
    ASSERT_FALSE(r) << v.dump();
    EXPECT_EQ(r.error(), "Batas harus angka 0–100.");
  }
}

}  // namespace
}  // namespace kestrova
