// The rows and the gate's rules they name: a rule that a step only asks
// under a flag is named by rows with that flag, and the areas whose rule
// was once their name's prefix keep it on every row.
#include <gtest/gtest.h>

#include <string>

#include "inti/src/akses/aturan_gerbang.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"

namespace kestrova::akses_rinci {
namespace {

TEST(AturanGerbang, DipanggilDiLangkahYangMenanyakannya) {
  for (const BarisOperasi& b : semua_operasi()) {
    SCOPED_TRACE(std::string(b.nama));
    const AturanLangkah& a = aturan_gerbang(b);
    EXPECT_EQ(a.aturan, b.aturan);
    // Step 12 asks its rule of a site-report read only, step 13 of petty
    // cash only.
    if (a.lapangan_milik) EXPECT_TRUE(b.punya(Sifat::BACA_LAPANGAN));
    if (a.kas_kecil) EXPECT_TRUE(b.punya(Sifat::KAS_KECIL));
    // Step 6 asks its rule only where the row names no approving right.
    if (a.syarat) EXPECT_TRUE(b.setuju.bagian.empty());
  }
}

TEST(AturanGerbang, SetiapBarisAreanyaMemakaiAturanArea) {
  struct Area {
    std::string_view awalan;
    bool (*aturan_area)(AturanGerbang);
  };
  const Area AREA[] = {
      {"mc.", [](AturanGerbang a) { return a == AturanGerbang::mc || a == AturanGerbang::mc_baca ||
                                           a == AturanGerbang::mc_status; }},
      {"penutupan.", [](AturanGerbang a) {
         return a == AturanGerbang::penutupan || a == AturanGerbang::penutupan_baca ||
                a == AturanGerbang::penutupan_cacat_simpan || a == AturanGerbang::penutupan_cacat_status;
       }},
  };
  for (const BarisOperasi& b : semua_operasi())
    for (const Area& area : AREA) {
      SCOPED_TRACE(std::string(b.nama));
      EXPECT_EQ(b.nama.starts_with(area.awalan), area.aturan_area(b.aturan));
    }
}

}  // namespace
}  // namespace kestrova::akses_rinci
