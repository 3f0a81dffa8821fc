// The material sums at their bound: the stock on hand at its price and the
// cost of the material used, as the profit report shows them, reach
// Rp 1.000.000.000.000.000 exactly; a receipt, stock-take, use or transfer
// that would carry one past it is refused through the gate and leaves
// nothing behind.
#include <gtest/gtest.h>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/pengadaan/uji_stok.hpp"

namespace kestrova {
namespace {

// Cement at Rp 100.000.000 a kg in p and q: ten million kg are the bound.
class BatasStok : public uji::Stok {
 protected:
  void SetUp() override {
    Stok::SetUp();
    sql("UPDATE harga SET harga = 100000000 WHERE kode = 'S1';"
        "INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) VALUES ('dir-id', 'Bu Dir', 'dir', 'x', 1,"
        " '1', '1');"
        "INSERT INTO pengguna_peran(pengguna_id, peran) VALUES ('dir-id', 'direktur');"
        "INSERT OR REPLACE INTO hak(peran, bagian, lihat, isi, setujui) VALUES ('direktur', 'stok', 1, 1, 1)");
    terima_baris("tr-q-awal", {{"S1", 5}}, "2026-01-06", "Semen Portland", "q");
    auto tok = buat_sesi(db, "dir-id");
    ASSERT_TRUE(tok) << tok.error();
    sesi = *tok;
  }
  HasilOperasi gerbang(std::string_view op, const json& args) {
    std::optional<int64_t> rev;
    return jalankan_operasi(db, sesi, op, args, rev);
  }
  static json baris(const std::string& kode, const std::string& nama, double jumlah) {
    return json::array({{{"kode", kode}, {"nama", nama}, {"satuan", "kg"}, {"jumlah", jumlah}}});
  }
  MaterialProyek material() {
    auto m = biaya_material(db, "p", true);
    EXPECT_TRUE(m) << m.error();
    return m ? *m : MaterialProyek{};
  }
  int64_t catatan_stok() {
    return hitung("SELECT (SELECT count(*) FROM terima_baris) + (SELECT count(*) FROM pakai_baris) +"
                  " (SELECT count(*) FROM opname)");
  }
  std::string sesi;
};

TEST_F(BatasStok, JumlahNilaiSampaiBatas) {
  auto r = gerbang("stok.terima", catatan("tr-batas-0001", {{"alasan_tanpa_po", "beli tunai"},
                                                            {"baris", baris("S1", "Semen Portland", 1e7)}}));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(material().material_on_site, 1e15);

  const std::string stok = *tolak_jumlah(2e15, "nilai stok proyek ini");
  const std::string biaya = *tolak_jumlah(2e15, "biaya material proyek ini");
  EXPECT_EQ(stok,
            "Jumlah nilai stok proyek ini akan melebihi Rp 1.000.000.000.000.000, batas jumlah yang masih dihitung "
            "tepat sampai rupiah: perubahan ini tidak disimpan.");
  struct Kasus {
    const char* operasi;
    json args;
    std::string galat;
  } kasus[] = {
      // One rupiah of nails more.
      {"stok.terima",
       catatan("tr-batas-0002", {{"alasan_tanpa_po", "beli tunai"}, {"baris", baris("P9", "Paku", 1)}}), stok},
      {"stok.opname",
       catatan("op-batas-0001",
               {{"baris", {{{"kunci", "S1"}, {"fisik", 10000000.01}, {"alasan", "salah catat"}}}}}),
       stok},
      // Used beyond the stock: the cost passes, the stock goes below 0.
      {"stok.pakai",
       catatan("pk-batas-0001", {{"item_id", "i-p"}, {"baris", baris("S1", "Semen Portland", 10000001)}}), biaya},
      {"stok.pindah",
       catatan("pindah-batas-0001", {{"proyek_id", "q"}, {"ke_proyek_id", "p"}, {"keterangan", "sisa cor"},
                                     {"baris", {{{"kunci", "S1"}, {"jumlah", 1}}}}}),
       *tolak_jumlah(2e15, "nilai stok proyek tujuan")},
  };
  const int64_t awal = catatan_stok();
  for (const auto& k : kasus) {
    auto t = gerbang(k.operasi, k.args);
    ASSERT_FALSE(t) << k.operasi << " " << t->dump();
    EXPECT_EQ(t.error(), k.galat) << k.operasi;
  }
  EXPECT_EQ(catatan_stok(), awal);
  EXPECT_EQ(material().material_on_site, 1e15);

  // All of it used: the cost is at the bound, the stock empty, and the one
  // rupiah of nails now fits.
  r = gerbang("stok.pakai", catatan("pk-batas-0002", {{"item_id", "i-p"}, {"baris", baris("S1", "Semen Portland", 1e7)}}));
  ASSERT_TRUE(r) << r.error();
  r = gerbang("stok.terima", kasus[0].args);
  ASSERT_TRUE(r) << r.error();
  const MaterialProyek m = material();
  EXPECT_EQ(m.material_on_site, 1);
  double jumlah = 0;
  for (const auto& [item, nilai] : m.baris_pakai) jumlah += nilai;
  EXPECT_EQ(format_rupiah(jumlah), "1.000.000.000.000.000");
}

}  // namespace
}  // namespace kestrova
