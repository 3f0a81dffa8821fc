// The project cash summary: only paid money counts, reversals net out in
// the reversed voucher's direction, transfers count nowhere.
#include <gtest/gtest.h>

#include "inti/src/keuangan/laba_proyek.hpp"
#include "inti/src/keuangan/uji_kas.hpp"

namespace kestrova {
namespace {

class KasRingkas : public uji::UjiKas {
 protected:
  json ringkas(const std::string& proyek_id = "p1") {
    auto r = keu_ringkas(db, {{"proyek_id", proyek_id}});
    EXPECT_TRUE(r) << r.error();
    return r ? *r : json();
  }
};

TEST_F(KasRingkas, ProyekTanpaKas) {
  EXPECT_EQ(ringkas(), (json{{"kas_masuk", 0}, {"kas_keluar", 0}, {"kas_bersih", 0}, {"pengajuan", 0},
                             {"tanpa_rekening", 0}, {"kas_kecil", nullptr}}));
  EXPECT_EQ(ringkas("proyek-tidak-ada")["kas_masuk"], 0);
}

TEST_F(KasRingkas, ProyekWajib) {
  for (const json& a : {json::object(), json{{"proyek_id", "  "}}, json{{"proyek_id", 5}}})
    EXPECT_EQ(galat(keu_ringkas(db, a)), "Proyek wajib diisi.") << a.dump();
}

TEST_F(KasRingkas, PembalikPindahDanPengajuan) {
  rekening("bank-001", "Bank proyek", "bank");
  rekening("kk-budi-1", "Kas Budi", "kas_kecil", 0, "p1", "u-budi01", 1, "10");
  const json p1 = {{"proyek_id", "p1"}, {"rekening_id", "bank-001"}};
  auto dengan = [&](json k) {
    k.update(p1);
    return k;
  };
  // A bill receipt of 10,000,000, a second one of 2,000,000 reversed.
  kas("masuk-001", dengan({{"arah", "masuk"}, {"nilai", 10000000}, {"kategori", "termin"}, {"sumber", "termin"}}));
  kas("masuk-002", dengan({{"arah", "masuk"}, {"nilai", 2000000}, {"kategori", "termin"}, {"sumber", "termin"}}));
  kas("balik-002", dengan({{"arah", "keluar"}, {"nilai", 2000000}, {"kategori", "termin"}, {"sumber", "balik"},
                           {"balik_dari", "masuk-002"}}));
  // An expense of 1,000,000 paid and reversed, one of 400,000 paid.
  kas("keluar-01", dengan({{"nilai", 1000000}}));
  kas("balik-k01", dengan({{"arah", "masuk"}, {"nilai", 1000000}, {"sumber", "balik"}, {"balik_dari", "keluar-01"}}));
  kas("keluar-02", dengan({{"nilai", 400000}}));
  // Funding the petty cash is a transfer: in neither sum.
  kas("pindah-01", dengan({{"arah", "pindah"}, {"rekening_ke", "kk-budi-1"}, {"nilai", 500000},
                           {"kategori", "isi_kas_kecil"}}));
  // Submitted and approved count as waiting, rejected nowhere; an incoming
  // voucher waiting is no outgoing request.
  kas("aju-0001", dengan({{"nilai", 300}, {"status", "diajukan"}}));
  kas("setuju-01", dengan({{"nilai", 200}, {"status", "disetujui"}}));
  kas("tolak-001", dengan({{"nilai", 99999}, {"status", "ditolak"}}));
  kas("aju-masuk", dengan({{"arah", "masuk"}, {"nilai", 7777}, {"status", "diajukan"}}));
  // Paid before accounts were kept: counted, of any direction.
  kas("lama-0001", {{"proyek_id", "p1"}, {"arah", "masuk"}, {"nilai", 50}, {"sumber", "termin"}});
  kas("lama-0002", {{"proyek_id", "p1"}, {"arah", "keluar"}, {"nilai", 20}, {"status", "diajukan"}});
  // Another project's money stays there.
  kas("lain-0001", {{"proyek_id", "p2"}, {"arah", "masuk"}, {"nilai", 123}});

  json r = ringkas();
  EXPECT_EQ(r["kas_masuk"], 10000050.0);
  EXPECT_EQ(r["kas_keluar"], 400000.0);
  EXPECT_EQ(r["kas_bersih"], 9600050.0);
  EXPECT_EQ(r["pengajuan"], 520.0);
  EXPECT_EQ(r["tanpa_rekening"], 1);
}

TEST_F(KasRingkas, PembalikTerminBisaNegatif) {
  rekening("bank-001", "Bank proyek", "bank");
  kas("balik-m01", {{"proyek_id", "p1"}, {"arah", "keluar"}, {"nilai", 750}, {"sumber", "balik"},
                    {"rekening_id", "bank-001"}});
  json r = ringkas();
  EXPECT_EQ(r["kas_masuk"], -750.0);
  EXPECT_EQ(r["kas_keluar"], 0.0);
  EXPECT_EQ(r["kas_bersih"], -750.0);
}

// Two holders: the account made first is shown whoever asks; its bons
// waiting are `menunggu`, its balance only paid rows.
TEST_F(KasRingkas, KasKecilPertama) {
  rekening("kas-0001", "Kas kantor", "kas", 1000000);
  rekening("kk-sari-1", "Kas Sari", "kas_kecil", 0, "p1", "u-sari01", 1, "20");
  rekening("kk-budi-1", "Kas Budi", "kas_kecil", 0, "p1", "u-budi01", 1, "10");
  rekening("kk-lama-1", "Kas lama", "kas_kecil", 0, "p1", "u-sari01", 0, "5");
  kas("isi-budi-1", {{"arah", "pindah"}, {"rekening_id", "kas-0001"}, {"rekening_ke", "kk-budi-1"}, {"nilai", 500000},
                     {"kategori", "isi_kas_kecil"}, {"proyek_id", "p1"}});
  kas("bon-00001", {{"rekening_id", "kk-budi-1"}, {"sumber", "bon_kk"}, {"status", "diajukan"}, {"nilai", 30000},
                    {"proyek_id", "p1"}});
  kas("bon-00002", {{"rekening_id", "kk-budi-1"}, {"sumber", "bon_kk"}, {"status", "diajukan"}, {"nilai", 20000},
                    {"proyek_id", "p1"}});
  kas("bon-00003", {{"rekening_id", "kk-budi-1"}, {"sumber", "bon_kk"}, {"nilai", 100000}, {"proyek_id", "p1"}});
  kas("bon-00004", {{"rekening_id", "kk-sari-1"}, {"sumber", "bon_kk"}, {"status", "diajukan"}, {"nilai", 9},
                    {"proyek_id", "p1"}});
  json r = ringkas();
  EXPECT_EQ(r["kas_kecil"],
            (json{{"nama", "Kas Budi"}, {"pemegang", "Budi"}, {"saldo", 400000.0}, {"menunggu", 50000.0}}));
  EXPECT_EQ(r["kas_keluar"], 100000.0);  // only the paid bon
  EXPECT_EQ(r["pengajuan"], 50009.0);
}

}  // namespace
}  // namespace kestrova
