// Piecework cost: the lines of every approved claim's frozen calculation.
#include <gtest/gtest.h>

#include "inti/src/keuangan/uji_laba.hpp"

namespace kestrova {
namespace {

class BiayaBoronganUji : public uji::UjiLaba {
 protected:
  void spk(const std::string& id, const std::string& jenis) {
    jalan_sql("INSERT INTO borongan(id, proyek_id, nomor, judul, tanggal, jenis_biaya, dibuat)"
              " VALUES (?1, 'p1', ?1, 'Pekerjaan', '2026-06-01', ?2, '1')",
              id, jenis);
  }
  void opname(const std::string& id, const std::string& spk_id, const std::string& status, const json& hitung) {
    jalan_sql("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat)"
              " VALUES (?1, ?2, 'p1', 1, '2026-06-10', ?3, ?4, '1')",
              id, spk_id, status, hitung.is_string() || hitung.is_null() ? hitung : json(hitung.dump()));
  }
  static json baris(const std::string& item_id, double nilai) {
    return {{"item_id", item_id}, {"nilai_ini", nilai}, {"nilai_sd", 99999999}};
  }
};

TEST_F(BiayaBoronganUji, OpnameDisetujui) {
  spk("spk-mandor", "upah");
  spk("spk-cv", "subkon");
  opname("op-1", "spk-mandor", "disetujui", {{"item", {baris("i1", 4000000)}}, {"bruto", 1}, {"retensi", 5}});
  opname("op-2", "spk-mandor", "dibayar", {{"item", {baris("i1", 2500000), {{"nilai_ini", 700}}}}});
  opname("op-3", "spk-cv", "disetujui", {{"item", {baris("i2", -300), {{"item_id", 5}, {"nilai_ini", "12"}}, 7}}});
  // Not yet approved, or a calculation that cannot be read: nothing.
  opname("op-4", "spk-mandor", "draf", {{"item", {baris("i1", 1)}}});
  opname("op-5", "spk-mandor", "diajukan", {{"item", {baris("i1", 1)}}});
  opname("op-6", "spk-mandor", "disetujui", nullptr);
  opname("op-7", "spk-mandor", "disetujui", "");
  opname("op-8", "spk-mandor", "disetujui", "{bukan json");
  opname("op-9", "spk-mandor", "disetujui", {{"item", 5}});

  std::vector<BiayaBorongan> hasil;
  auto r = [&]() -> Bantu<void> {
    hasil = COBA(biaya_borongan(db, "p1"));
    return {};
  }();
  ASSERT_TRUE(r) << r.error();
  struct Harap {
    std::string item_id, jenis;
    double nilai;
  };
  const Harap harap[] = {{"i1", "upah", 4000000}, {"i1", "upah", 2500000}, {"", "upah", 700},
                         {"i2", "subkon", -300},  {"", "subkon", 0},       {"", "subkon", 0}};
  ASSERT_EQ(hasil.size(), std::size(harap));
  for (size_t i = 0; i < hasil.size(); ++i) {
    EXPECT_EQ(hasil[i].item_id, harap[i].item_id) << i;
    EXPECT_EQ(hasil[i].jenis_biaya, harap[i].jenis) << i;
    EXPECT_EQ(hasil[i].nilai_ini, harap[i].nilai) << i;
  }
}

}  // namespace
}  // namespace kestrova
