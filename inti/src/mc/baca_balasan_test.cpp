// The certificates' whole reply held byte for byte against a reference
// file, through a certificate's life: both kinds made over items priced by
// analysis, by hand and frozen (one with no contract volume), measured
// volumes and remarks edited (quotes, non-ASCII, bytes that are no UTF-8),
// daily reports approved and still a draft, then a change order's added
// section and removed item, then the MC-0 approved with its parties edited
// and a document on it while the MC-100 stays a draft with parties that no
// longer read as an object. Besides them a contracted project without a
// certificate, one whose items are all worth nothing, one at tender, an
// unknown project and an unknown kind. One case a line of the reference
// file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "inti/src/mc/uji_mc.hpp"

namespace kestrova::uji {
namespace {

class BalasanMc : public UjiMc {
 protected:
  void SetUp() override {
    UjiMc::SetUp();
    proyek_kontrak();
    harga("p1", "L.01", 150000);
    harga("p1", "B.07", 1234.5);
    ahsp("p1", "AN-1");
    komp("p1", "AN-1", 1, "L.01", 0.1);
    komp("p1", "AN-1", 2, "B.07", 0.2);
    item("p1-i4", "p1", "p1-b", 4, "AN-1", 0.3);
    item("p1-i5", "p1", "p1-b", 5, nullptr, 7.25, 333.33);
    sql("UPDATE item SET vol_kontrak = volume WHERE id IN ('p1-i4', 'p1-i5')");
    sql("UPDATE item SET uraian = 'Galian \"tanah\" ½ m³' WHERE id = 'p1-i2'");
    laporan("l1", "p1", "disetujui", {{"p1-i1", 3}, {"p1-i2", 4.5}, {"p1-i4", 0.1}});
    laporan("l2", "p1", "disetujui", {{"p1-i1", 2.5}, {"p1-i4", 0.2}});
    laporan("l3", "p1", "diajukan", {{"p1-i1", 100}});

    proyek("p2", 0, 11, 0, "kontrak");
    bagian("p2-b", "p2", 1);
    item("p2-i1", "p2", "p2-b", 1, nullptr, 3, nullptr, 1000);
    proyek("p3", 0, 0, 0, "kontrak");
    bagian("p3-b", "p3", 1);
    item("p3-i1", "p3", "p3-b", 1, nullptr, 3, nullptr, 0);
    item("p3-i2", "p3", "p3-b", 2, nullptr, 1);
    proyek("p4");
  }

  // A certificate made by mc.buat under a fixed id, for the reference.
  std::string buat_tetap(const std::string& id, const std::string& jenis, const std::string& proyek_id = "p1") {
    const std::string acak = buat(jenis, proyek_id);
    sql("UPDATE mc SET jenis = 'lama' WHERE id = '" + acak + "'; INSERT INTO mc(id, proyek_id, jenis, nomor, "
        "tanggal, lokasi, pihak, status, catatan, dibuat, diubah) SELECT '" + id + "', proyek_id, '" + jenis +
        "', nomor, tanggal, lokasi, pihak, status, catatan, '1', '1' FROM mc WHERE id = '" + acak +
        "'; UPDATE mc_item SET mc_id = '" + id + "' WHERE mc_id = '" + acak + "'; DELETE FROM mc WHERE id = '" +
        acak + "'");
    return id;
  }

  // The reply as the dispatch serves it, written as text.
  std::string balasan(const std::string& proyek_id, const std::string& jenis) {
    auto r = mc_baca_teks(db, {{"proyek_id", proyek_id}, {"jenis", jenis}});
    return r ? r->isi : "galat: " + r.error();
  }
  // The same reply as the engine's callers get it, as a tree.
  std::string pohon(const std::string& proyek_id, const std::string& jenis) {
    auto r = mc_baca(db, {{"proyek_id", proyek_id}, {"jenis", jenis}});
    return r ? r->dump(-1, ' ', false, json::error_handler_t::replace) : "galat: " + r.error();
  }
};

TEST_F(BalasanMc, BalasanTetap) {
  std::string mc0, mc100;
  std::vector<std::pair<std::string, std::function<void()>>> langkah = {
      {"dibuat", [&] {
         mc0 = buat_tetap("m0", "mc0");
         mc100 = buat_tetap("m100", "mc100");
       }},
      {"diubah", [&] {
         ASSERT_TRUE(mc_ubah_item(db, {{"id", mc0}, {"item_id", "p1-i1"}, {"volume", 12.5}, {"keterangan", "Tambah \"as\" ½"}}));
         ASSERT_TRUE(mc_ubah_item(db, {{"id", mc0}, {"item_id", "p1-i2"}, {"volume", 3.5}}));
         ASSERT_TRUE(mc_ubah_item(db, {{"id", mc100}, {"item_id", "p1-i3"}, {"volume", 2.0000000001}}));
         ASSERT_TRUE(mc_ubah_item(db, {{"id", mc100}, {"item_id", "p1-i5"}, {"volume", 0}}));
         sql("UPDATE mc_item SET keterangan = CAST(x'4b6fc328' AS TEXT) WHERE item_id = 'p1-i4'");
       }},
      // As a change order leaves the estimate: a section added with an item
      // the certificates have no row of, an item taken out.
      {"cco", [&] {
         bagian("p1-b2", "p1", 2, "Pekerjaan Tambah (CCO-1)");
         item("p1-i6", "p1", "p1-b2", 1, nullptr, 5, nullptr, 300);
         sql("UPDATE item SET vol_kontrak = volume WHERE id = 'p1-i6'");
         sql("DELETE FROM item WHERE id = 'p1-i3'");
       }},
      {"disetujui", [&] {
         ASSERT_TRUE(mc_ubah(db, {{"id", mc0},
                                  {"nomor", "MC0/01"},
                                  {"tanggal", "2024-02-01"},
                                  {"pihak", {{"ppk", {{"nama", "Ir. Sari"}, {"jabatan", "PPK"}}}, {"catatan", "é"}}}}));
         ASSERT_TRUE(mc_status(db, {{"id", mc0}, {"aksi", "ajukan"}}));
         ASSERT_TRUE(mc_status(db, {{"id", mc0}, {"aksi", "setujui"}}));
         sql("INSERT INTO dokumen(id, proyek_id, kategori, judul, nama_file, mime, ukuran, isi, ref_jenis, ref_id, "
             "oleh, dibuat) VALUES ('d1', 'p1', 'Berita acara', 'BA', 'ba.pdf', 'application/pdf', 1, x'25', 'mc', '" +
             mc0 + "', 'U', '1')");
         sql("UPDATE mc SET pihak = 'rusak' WHERE id = '" + mc100 + "'");
       }},
  };
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/mc/uji/mc_balasan.txt");
  ASSERT_TRUE(f) << "berkas acuan tidak terbaca";
  auto banding = [&](const std::string& nama, const std::string& proyek_id, const std::string& jenis) {
    std::string acuan;
    ASSERT_TRUE(std::getline(f, acuan)) << nama;
    EXPECT_EQ(balasan(proyek_id, jenis), acuan) << nama;
    EXPECT_EQ(pohon(proyek_id, jenis), acuan) << nama;
  };
  for (const auto& [nama, ubah] : langkah) {
    ubah();
    // The edit time is the clock's: held fixed for the reference.
    sql("UPDATE mc SET diubah = '2'");
    banding(nama + " mc0", "p1", "mc0");
    banding(nama + " mc100", "p1", "mc100");
  }
  buat_tetap("m3", "mc0", "p3");
  for (const auto& [proyek_id, jenis] : std::vector<std::pair<std::string, std::string>>{
           {"p2", "mc0"}, {"p3", "mc0"}, {"p4", "mc100"}, {"tidak-ada", "mc0"}, {"p1", "mc50"}})
    banding(proyek_id + " " + jenis, proyek_id, jenis);
}

}  // namespace
}  // namespace kestrova::uji
