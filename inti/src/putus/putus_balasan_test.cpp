// The termination card's whole reply held byte for byte against a reference
// file, on a contract whose bill register holds every kind of bill the
// position sums: a paid down payment, a progress bill approved through the
// workflow and paid, one approved and sent, one approved without a frozen
// record (computed), a draft and an approved retention release, with a
// change order's added section and an item taken out. The cases: no
// termination yet, one in progress, one decided, the same in the
// maintenance phase, a fixed-percent schedule that holds every bill, then
// one the draft and then the computed bill run past (both refused), a
// project with nothing in it, one without its contract row and one still at
// tender. One case a line of the reference file; beside it the summary the
// position copies, held to the bill register's own.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "inti/src/rab/rab.hpp"
#include "inti/src/putus/putus.hpp"
#include "inti/src/termin/uji_termin.hpp"

namespace kestrova::uji {
namespace {

class BalasanPutus : public UjiTermin {
 protected:
  void SetUp() override {
    UjiTermin::SetUp();
    proyek_p1_cco({{"nilai_awal", 77000}, {"jaminan_nilai", 4500}, {"jaminan_nomor", "JP-07/2024"}});
    // The change order also takes an item of the first section out.
    item("H", "p1", "p1-b", 4, nullptr, 0, nullptr, 800);
    sql("UPDATE item SET vol_kontrak = volume WHERE id = 'H'");

    tagihan("t-um", "p1", {{"jenis", "uang_muka"}, {"nomor", 0}, {"status", "dibayar"}, {"nilai", 7700},
                           {"bayar_nilai", 7700}, {"bayar_tanggal", "2024-01-10"}});
    tagihan("t-1", "p1", {{"tanggal_sd", "2024-02-29"}});
    for (auto [item, vol] : std::vector<std::pair<std::string, double>>{{"A", 4}, {"B", 5}, {"H", 0}})
      baris("t-1", item, vol);
    setujui("t-1");
    sql("UPDATE termin SET status = 'dibayar', bayar_tanggal = '2024-03-20', bayar_nilai = 9100 WHERE id = 't-1'");
    tagihan("t-2", "p1", {{"nomor", 2}, {"tanggal_sd", "2024-03-31"}});
    for (auto [item, vol] : std::vector<std::pair<std::string, double>>{{"A", 8}, {"B", 10}, {"C", 3}})
      baris("t-2", item, vol);
    setujui("t-2");
    auto k = status("t-2", "kirim", {{"ba_nomor", "BA-2"}, {"ba_tanggal", "2024-04-05"}});
    ASSERT_TRUE(k) << k.error();
    // Approved before approval froze its calculation: computed as it stands.
    tagihan("t-3", "p1", {{"nomor", 3}, {"tanggal_sd", "2024-04-30"}, {"status", "disetujui"}});
    for (auto [item, vol] : std::vector<std::pair<std::string, double>>{{"A", 10}, {"B", 14}, {"C", 6}, {"G", 2}})
      baris("t-3", item, vol);
    tagihan("t-4", "p1", {{"nomor", 4}, {"tanggal_sd", "2024-06-14"}});
    for (auto [item, vol] : std::vector<std::pair<std::string, double>>{{"A", 10}, {"B", 18}, {"C", 9}, {"G", 5}})
      baris("t-4", item, vol, item == "C" ? 2 : 0, "semen di gudang");
    tagihan("t-ret", "p1", {{"jenis", "retensi"}, {"nomor", 1}, {"status", "disetujui"}, {"nilai", 200},
                            {"retensi_rinci", "{\"ditahan\":150}"}});

    proyek_tanpa_pekerjaan();
  }

  // The reply as the dispatch serves it, written as text.
  std::string balasan(const std::string& proyek_id) {
    auto r = putus_baca(db, {{"proyek_id", proyek_id}});
    return r ? r->dump() : "galat: " + r.error();
  }
  void putus(json args) {
    args["proyek_id"] = "p1";
    args["_oleh"] = "Bu Direktur";
    auto r = putus_simpan(db, args);
    ASSERT_TRUE(r) << r.error();
  }
  void jadwal(const json& j) {
    sql("UPDATE kontrak SET skema_bayar = 'termin', jadwal_termin = '" + j.dump() + "' WHERE proyek_id = 'p1'");
  }
};

TEST_F(BalasanPutus, BalasanTetap) {
  std::vector<std::pair<std::string, std::function<void()>>> kasus = {
      {"p1", [] {}},
      {"p1", [&] {
         putus({{"aksi", "peringatan"}, {"nomor", "SP-1"}, {"tanggal", "2024-04-01"}, {"isi", "deviasi -12%"}});
         putus({{"aksi", "simpan"}, {"pihak", "ppk"}, {"alasan", "e"}, {"beritahu_tanggal", "2024-06-01"}});
       }},
      {"p1", [&] {
         putus({{"aksi", "tetapkan"}, {"putus_nomor", "SP-9/2024"}, {"putus_tanggal", "2024-06-10"},
                {"jaminan_cair", 4500}});
       }},
      {"p1", [&] {
         sql("INSERT INTO serah_terima(id, proyek_id, jenis, status, ba_tanggal, dibuat, diubah) "
             "VALUES ('pho-1', 'p1', 'pho', 'disetujui', '2024-05-20', '1', '1')");
       }},
      {"p1", [&] {
         sql("DELETE FROM serah_terima");
         jadwal(json::array({{{"persen", 20}, {"syarat", 10}},
                             {{"persen", 40}, {"syarat", 30}},
                             {{"persen", 70}, {"syarat", 60}},
                             {{"persen", 100}, {"syarat", 100}}}));
       }},
      {"p1", [&] { jadwal(json::array({{{"persen", 30}, {"syarat", 10}}, {{"persen", 60}, {"syarat", 30}},
                                       {{"persen", 100}, {"syarat", 60}}})); }},
      {"p1", [&] { jadwal(json::array({{{"persen", 50}, {"syarat", 10}}, {{"persen", 100}, {"syarat", 30}}})); }},
      {"p-kosong", [] {}},
      {"p-tanpa", [] {}},
      {"p-tawar", [] {}},
  };
  std::ifstream f(std::string(KESTROVA_SUMBER) + "/inti/src/putus/uji/putus_balasan.txt");
  ASSERT_TRUE(f) << "berkas acuan tidak terbaca";
  for (const auto& [proyek_id, ubah] : kasus) {
    ubah();
    std::string acuan;
    ASSERT_TRUE(std::getline(f, acuan)) << proyek_id;
    EXPECT_EQ(balasan(proyek_id), acuan) << proyek_id;
    // The summary it copies is the register's, whole, or its refusal (of a
    // project under contract: the stage is its callers' check).
    if (proyek_id == "p-tawar") continue;
    auto daftar = termin_daftar(db, {{"proyek_id", proyek_id}});
    auto ringkas = termin_ringkas_dengan(db, proyek_id, hitung_rab_ringan(db, proyek_id));
    EXPECT_EQ(ringkas ? ringkas->dump() : ringkas.error(), daftar ? (*daftar)["ringkas"].dump() : daftar.error())
        << proyek_id;
  }
}

}  // namespace
}  // namespace kestrova::uji
