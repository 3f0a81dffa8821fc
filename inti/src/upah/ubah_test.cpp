/*
 * Tests of upah_bon_ubah, the handler that edits a draft wage voucher, run against a real database
 * through the fixture's savepoint helpers. Each test starts from one voucher with one worker line,
 * sends edits as JSON, then reads the stored row back with SQL. Refusals are compared by their
 * full message text, so a changed wording fails here too. The tests cover the typed deduction and
 * addition with the tax that follows, conflicts with a value shown earlier, and a changed end date
 * that recomputes the voucher.
 */
#include <gtest/gtest.h>

#include "inti/src/upah/uji_upah.hpp"

namespace kestrova::uji {
namespace {

// Slamet worked ten weekdays at 300,000: a draft voucher with his line of
// 3,000,000 base pay and no tax.
class Ubah : public Upah {
 protected:
  void SetUp() override {
    // The base set-up goes first: it makes project p1, the worker tk-slamet and the clock fixed at
    // 20 May 2026. The rate and the attendance must then exist before the voucher is made, since
    // its line is filled from them.
    Upah::SetUp();
    tarif("Pekerja", 300000);
    const char* hari[] = {"2026-05-04", "2026-05-05", "2026-05-06", "2026-05-07", "2026-05-08",
                          "2026-05-11", "2026-05-12", "2026-05-13", "2026-05-14", "2026-05-15"};
    // One approved report per day, so the ten records count as ten distinct days: 3,000,000 / 10 =
    // 300,000 a day, below the 450,000 where tax begins.
    for (int i = 0; i < 10; ++i) absen("lap-" + std::to_string(i), hari[i], "tk-slamet");
    bon(ID, "2026-05-20");
  }
  // Wraps one element as the whole `potongan` list. The explicit json::array matters because a
  // one-element brace list can be taken as the element itself.
  json ubah(json el) {
    return json{{"id", ID}, {"potongan", json::array({el})}};
  }
  // Filters by worker only, which is enough while the test holds a single voucher.
  json baris() {
    return satu("SELECT potongan, potongan_ket, tambahan, tambahan_ket, pph FROM bon_upah_baris WHERE tukang_id = "
                "'tk-slamet'");
  }
  static constexpr const char* ID = "bon-00000001";
};

TEST_F(Ubah, PotonganTambahanDanPajak) {
  struct Kasus {
    json el;
    std::string tolakan;  // "" = stored
    json harap;           // potongan, potongan_ket, tambahan, tambahan_ket, pph after
  };
  auto b = [](double p, const char* pk, double t, const char* tk, double pph) {
    return json{{"potongan", p}, {"potongan_ket", pk}, {"tambahan", t}, {"tambahan_ket", tk}, {"pph", pph}};
  };
  const std::string S = "tk-slamet";
  // Tax follows gross per day over ten days. An addition of 1,000,000 gives 400,000 a day and no
  // tax; 2,000,000 gives 500,000, so 0.5 % of 5,000,000 = 25,000 is withheld and the net is
  // 4,975,000. A deduction half a rupiah above that net is stored, a whole rupiah above is
  // refused.
  const Kasus kasus[] = {
      {{{"tukang_id", S}, {"nilai", "1.500.000"}, {"keterangan", " kasbon 1 Mei "}}, "", b(1500000, "kasbon 1 Mei", 0, "", 0)},
      {{{"tukang_id", S}, {"nilai", "1,500,000.00"}, {"keterangan", "kasbon"}}, "", b(1500000, "kasbon", 0, "", 0)},
      {{{"tukang_id", S}, {"nilai", nullptr}}, "", b(0, "", 0, "", 0)},
      {{{"tukang_id", S}, {"nilai", "  "}}, "", b(0, "", 0, "", 0)},
      {{{"tukang_id", S}, {"nilai", 100}}, "Potongan Slamet: tulis keterangannya (mis. kasbon tanggal …).", nullptr},
      {{{"tukang_id", S}, {"nilai", -5}, {"keterangan", "x"}}, "Potongan Slamet: harus angka tidak negatif (Rp).", nullptr},
      {{{"tukang_id", S}, {"nilai", true}}, "Potongan Slamet: harus angka tidak negatif (Rp).", nullptr},
      {{{"tukang_id", "tk-budi"}, {"nilai", 0}}, "Tukang tidak ada di bon ini.", nullptr},
      {{{"nilai", 0}}, "Tukang tidak ada di bon ini.", nullptr},
      {{{"tukang_id", S}, {"tambahan", 1000000}, {"tambahan_ket", "uang makan"}}, "", b(0, "", 1000000, "uang makan", 0)},
      {{{"tukang_id", S}, {"tambahan", 2000000}, {"tambahan_ket", "uang makan"}}, "",
       b(0, "", 2000000, "uang makan", 25000)},
      {{{"tukang_id", S}, {"tambahan", 5}}, "Tambahan Slamet: tulis keterangannya (mis. lembur hari Minggu 4 jam, uang "
                                            "makan).", nullptr},
      {{{"tukang_id", S}, {"tambahan", "lima"}, {"tambahan_ket", "x"}}, "Tambahan Slamet: harus angka tidak negatif (Rp).",
       nullptr},
      // The net limit: gross 3,000,000 less no tax, half a rupiah over it.
      {{{"tukang_id", S}, {"nilai", 3000000.5}, {"keterangan", "kasbon"}}, "", b(3000000.5, "kasbon", 0, "", 0)},
      {{{"tukang_id", S}, {"nilai", 3000001.5}, {"keterangan", "kasbon"}},
       "Potongan Slamet (Rp 3.000.002) melebihi upah bersihnya (Rp 3.000.000).", nullptr},
      {{{"tukang_id", S}, {"nilai", 4975000.5}, {"keterangan", "kasbon"}, {"tambahan", 2000000}, {"tambahan_ket", "makan"}},
       "", b(4975000.5, "kasbon", 2000000, "makan", 25000)},
      {{{"tukang_id", S}, {"nilai", 4975001}, {"keterangan", "kasbon"}, {"tambahan", 2000000}, {"tambahan_ket", "makan"}},
       "Potongan Slamet (Rp 4.975.001) melebihi upah bersihnya (Rp 4.975.000).", nullptr},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.el.dump());
    // Puts the line back to its starting state, tax included, so that no case sees what an earlier
    // one stored. The base pay is left alone because the limits depend on it.
    sql("UPDATE bon_upah_baris SET potongan = 0, potongan_ket = '', tambahan = 0, tambahan_ket = '', pph = 0");
    if (k.tolakan.empty()) {
      EXPECT_EQ(ok(upah_bon_ubah, ubah(k.el)), (json{{"ok", true}}));
      EXPECT_EQ(baris(), k.harap);
    } else {
      // tolak marks an accepted call with "(diterima)", so a wrongly stored edit can't match the
      // expected message.
      EXPECT_EQ(tolak(upah_bon_ubah, ubah(k.el)), k.tolakan);
      EXPECT_EQ(baris(), b(0, "", 0, "", 0));
    }
  }
}

TEST_F(Ubah, CatatanTersimpanDanBentrok) {
  sql("UPDATE bon_upah_baris SET potongan = 100000, potongan_ket = 'kasbon', tambahan = 50000, tambahan_ket = 'makan'");
  // No `keterangan`: the deduction's note stays; `tambahan` without its
  // note clears the addition's note (allowed at 0).
  ok(upah_bon_ubah, ubah({{"tukang_id", "tk-slamet"}, {"nilai", 90000}, {"awal", 100000.4}, {"tambahan", 0}}));
  // `awal` was 100000.4 against a stored 100000: a difference under one rupiah is not a conflict.
  EXPECT_EQ(baris(), (json{{"potongan", 90000.0}, {"potongan_ket", "kasbon"}, {"tambahan", 0.0}, {"tambahan_ket", ""},
                           {"pph", 0.0}}));
  // `awal` may come as formatted text: "99.000" is read as 99,000 and differs from the 90,000
  // stored above.
  EXPECT_EQ(tolak(upah_bon_ubah, ubah({{"tukang_id", "tk-slamet"}, {"nilai", 1}, {"awal", "99.000"}})),
            "Potongan Slamet baru saja diubah orang lain menjadi Rp 90.000, bukan Rp 99.000 seperti di layar "
            "Anda. Klik Muat ulang, periksa, lalu isi lagi bila perlu.");
  // The addition's shown value is looked at only with an addition.
  ok(upah_bon_ubah, ubah({{"tukang_id", "tk-slamet"}, {"awal_tambahan", 777}}));
  // The addition also lacks its note, yet the conflict is what gets reported: that check comes
  // before the note check.
  EXPECT_EQ(tolak(upah_bon_ubah, ubah({{"tukang_id", "tk-slamet"}, {"tambahan", 1}, {"awal_tambahan", 777}})),
            "Tambahan Slamet baru saja diubah orang lain menjadi Rp 0, bukan Rp 777 seperti di layar Anda. "
            "Klik Muat ulang, periksa, lalu isi lagi bila perlu.");
  // A refusal later in the array undoes the earlier element.
  EXPECT_EQ(tolak(upah_bon_ubah, {{"id", ID},
                                  {"potongan", {{{"tukang_id", "tk-slamet"}, {"nilai", 5}}, {{"tukang_id", "tk-x"}}}}}),
            "Tukang tidak ada di bon ini.");
  EXPECT_EQ(baris()["potongan"], 90000.0);
  sql("UPDATE bon_upah SET status = 'diajukan'");
  EXPECT_EQ(tolak(upah_bon_ubah, ubah({{"tukang_id", "tk-slamet"}, {"nilai", 0}})),
            "Bon upah berstatus diajukan; hanya draf yang bisa diubah.");
}

TEST_F(Ubah, TanggalSdMenghitungUlang) {
  sql("UPDATE bon_upah_baris SET potongan = 1000, potongan_ket = 'kasbon'");
  // The same date computes nothing: a changed rate does not show.
  sql("UPDATE upah_keahlian SET harian = 1");
  // A recomputation at the rate of 1 would give a base pay of 10 instead of 3,000,000.
  ok(upah_bon_ubah, {{"id", ID}, {"sd", "2026-05-20"}});
  EXPECT_EQ(satu("SELECT upah_pokok FROM bon_upah_baris")["upah_pokok"], 3000000.0);
  // The real rate must be back before the date changes below, which do recompute.
  sql("UPDATE upah_keahlian SET harian = 300000");
  EXPECT_EQ(tolak(upah_bon_ubah, {{"id", ID}, {"sd", "2026-05-01"}}),
            "Tidak ada absensi yang belum dibayar s.d. 1 Mei 2026 (dari laporan harian yang sudah disetujui site "
            "manager).");
  EXPECT_EQ(tolak(upah_bon_ubah, {{"id", ID}, {"sd", "2026-05-21"}}), "Absensi s.d. tanggal tidak boleh di masa depan.");
  EXPECT_EQ(satu("SELECT sd FROM bon_upah")["sd"], "2026-05-20");
  // Both refused dates, one before the first attendance on 4 May and one past the fixed clock,
  // leave the ten attendance rows held by the voucher.
  EXPECT_EQ(hitung("SELECT count(*) FROM bon_absen"), 10);
  // Moved back: later attendance is ready again; the deduction stays.
  ok(upah_bon_ubah, {{"id", ID}, {"sd", "2026-05-08"}});
  // Five days remain, 4 to 8 May: 5 x 300,000 = 1,500,000. The other five, 11 to 15 May, are
  // counted as unbilled below.
  EXPECT_EQ(satu("SELECT upah_pokok, potongan FROM bon_upah_baris"),
            (json{{"upah_pokok", 1500000.0}, {"potongan", 1000.0}}));
  EXPECT_EQ(ok(upah_bon_daftar, {{"proyek_id", "p1"}})["absensi_belum_dibon"], 5);
}

}  // namespace
}  // namespace kestrova::uji
