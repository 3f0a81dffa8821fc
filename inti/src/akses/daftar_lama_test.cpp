// Temporary: every name's answers from the tables that the register of
// operations replaces, beside the register's.
#include <gtest/gtest.h>

#include <set>

#include "inti/src/akses/bentrok.hpp"
#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/profil.hpp"
#include "inti/src/akses/uji_lama.hpp"
#include "inti/src/lib/arahkan/arahkan.hpp"

namespace kestrova {
namespace {

// Renders a right as its bagian, a colon and its level, such as "kas:L". No right and a right with
// an empty bagian both become "-", so the comparisons below treat them as equal.
std::string teks(std::optional<HakOperasi> h) {
  if (!h || h->bagian.empty()) return "-";
  return std::string(h->bagian) + ":" + h->level;
}
std::string teks(std::optional<SyaratHak> h) {
  if (!h) return "-";
  return std::string(h->bagian) + ":" + h->level;
}
// Joins the entries in list order, so the same rights in another order count as different; an
// empty list gives an empty text.
template <class V>
std::string teks_daftar(const V& v) {
  std::string s;
  for (const auto& h : v) s += std::string(h.bagian) + ":" + h.level + " ";
  return s;
}

TEST(DaftarLama, SetiapNamaSama) {
  std::set<std::string_view> tabel;
  for (auto n : nama_operasi_tabel()) tabel.insert(n);
  std::size_t mesin = 0;
  for (const auto& b : semua_operasi()) {
    const std::string_view n = b.nama;
    SCOPED_TRACE(std::string(n));
    if (b.penjawab == Penjawab::mesin) {
      ++mesin;
      EXPECT_TRUE(tabel.count(n));
    }
    // For these rows only the comparison of the main right is skipped; every other check still
    // runs on them.
    const bool tanpa_hak = b.penjawab == Penjawab::server || b.penjawab == Penjawab::jendela ||
                           n == "sesi.status" || n == "sesi.siapkan" || n == "sesi.masuk" || n == "sesi.pulihkan";
    if (!tanpa_hak) EXPECT_EQ(teks(hak_operasi(n)), teks(b.hak));
    EXPECT_EQ(teks_daftar(hak_alternatif(n)), teks_daftar(b.alternatif));
    EXPECT_EQ(teks_daftar(uji_lama::lihat_gerbang(n)), teks_daftar(b.lihat));
    EXPECT_EQ(teks(uji_lama::setuju_gerbang(n)), teks(b.setuju));
    uint32_t lama = uji_lama::sifat_gerbang(n);
    // RAB is asked of changes only.
    EXPECT_EQ(lama, b.sifat) << std::hex << lama << " " << b.sifat;
    EXPECT_EQ(operasi_besar(n), b.punya(Sifat::BESAR));
    EXPECT_EQ(operasi_baca_besar(n), b.punya(Sifat::BACA_BESAR));
    json isi = {{"isi", ""}};
    EXPECT_EQ(ada_unggahan_dibaca_dulu(n, isi), b.unggahan != nullptr);
    EXPECT_EQ(balasan_berjatah(n), b.ukuran != nullptr);
    EXPECT_EQ(uji_lama::jawab_teks(n), b.teks != nullptr);
    EXPECT_EQ(uji_lama::jawab_urut(n), b.urut != nullptr);
    // Compared by number, so reordering the enumerators of `kunci` would break the match.
    EXPECT_EQ(uji_lama::kunci_kontrak(n), static_cast<int>(b.kunci));
    auto r = uji_lama::resolusi(n);
    if (!r) {
      EXPECT_EQ(b.proyek.cara, CaraProyek::argumen);
    } else {
      // The old numbering starts one lower: an old `cara` of 0 must meet the enumerator of value
      // 1. A name without an old entry must be `argumen`.
      EXPECT_EQ(r->cara + 1, static_cast<int>(b.proyek.cara));
      EXPECT_EQ(r->tabel, b.proyek.rekaman.tabel);
      EXPECT_EQ(r->kunci, b.proyek.rekaman.kunci);
      EXPECT_EQ(r->tabel2, b.proyek.atau.tabel);
      EXPECT_EQ(r->kunci2, b.proyek.atau.kunci);
    }
  }
  // With the membership check in the loop, equal counts mean the tables hold no name that the
  // register lacks, as long as no register name repeats.
  EXPECT_EQ(mesin, tabel.size());
  // Adding or removing a register row means changing this total too.
  EXPECT_EQ(semua_operasi().size(), 275u);
}

}  // namespace
}  // namespace kestrova
