// A voucher's and a claim's way through the gate: who the gate says is
// acting, the approval by a project manager within his limit, and the
// payment that only finance may record from a bank.
#include <gtest/gtest.h>

#include "inti/src/akses/uji_gerbang.hpp"
#include "inti/src/upah/uji_borongan.hpp"

namespace kestrova::uji {
namespace {

// Runs operations by name with a login's token, so the acting person comes from the account and
// not from the arguments. Both tests start from one attendance record and one bank account.
class LewatGerbang : public Borongan {
 protected:
  void SetUp() override {
    Borongan::SetUp();
    tarif("Pekerja", 100000);
    // A Monday with one full day and 2 hours of overtime: 100,000 + 3.5 × (100,000 × 25 / 173)
    // rounds to 150,578, the amount the payment is checked against below.
    absen("lap-1", "2026-05-04", "tk-slamet", 1, 2);
    sql("INSERT INTO rekening(id, nama, jenis, saldo_awal, aktif, dibuat) VALUES ('rek-bank', 'BRI', 'bank', 500000, "
        "1, '1')");
  }
  // Returns the token to hand to `lewat`. The expectations rely on the account's name being "Nama
  // " plus the login and its id being the login plus "-id".
  std::string akun(const std::string& login, const std::string& peran) {
    return akun_gerbang(db, login, peran, "p1");
  }
  HasilOperasi lewat(const std::string& tok, std::string_view op, const json& args) {
    return lewat_gerbang(db, tok, op, args);
  }
};

TEST_F(LewatGerbang, BuatSetujuiBayar) {
  const std::string sm = akun("sm", "site_manager");
  const std::string pm = akun("pm", "pm");
  const std::string keu = akun("keu", "keuangan");
  const std::string id = "bon-000000000000000000000001";

  // `_oleh` names somebody else on purpose: the stored maker must still be the account behind the
  // token.
  auto r = lewat(sm, "upah.bon_buat", {{"proyek_id", "p1"}, {"id", id}, {"sd", "2026-05-20"}, {"_oleh", "Palsu"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(satu("SELECT pembuat FROM bon_upah")["pembuat"], "Nama sm");

  // A stale screen value comes back as the conflict the server answers 409.
  r = lewat(sm, "upah.bon_ubah", {{"id", id}, {"potongan", {{{"tukang_id", "tk-slamet"}, {"nilai", 0}, {"awal", 5000}}}}});
  // The request says the deduction was 5,000 while the line still holds 0, so nothing is written
  // and the payment stays 150,578.
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("Potongan Slamet baru saja diubah")) << r.error();

  ASSERT_TRUE(lewat(sm, "upah.bon_status", {{"id", id}, {"aksi", "ajukan"}}));
  r = lewat(pm, "upah.bon_status", {{"id", id}, {"aksi", "setujui"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(satu("SELECT setuju_oleh FROM bon_upah")["setuju_oleh"], "Nama pm");

  // One set of arguments serves both attempts, so only the token differs. `_boleh_kas` comes from
  // the caller and must not open the bank payment to the site manager.
  const json bayar = {{"id", id}, {"aksi", "bayar"}, {"rekening_id", "rek-bank"}, {"tanggal", "2026-05-20"},
                      {"_boleh_kas", true}};
  r = lewat(sm, "upah.bon_status", bayar);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(),
            "Pembayaran dari bank / kas kantor dicatat oleh keuangan (hak isi \"Kas, utang pemasok, pembayaran\").");
  r = lewat(keu, "upah.bon_status", bayar);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["status"], "dibayar");
  EXPECT_EQ((*r)["peringatan"], nullptr);
  EXPECT_EQ(satu("SELECT bayar_oleh, pembuat_id, nilai FROM kas WHERE sumber = 'bon_upah'"),
            (json{{"bayar_oleh", "Nama keu"}, {"pembuat_id", "keu-id"}, {"nilai", 150578.0}}));
}

// The approval limit weighs the claim's own gross for this period, not
// the contract's cumulative value.
TEST_F(LewatGerbang, OpnameDalamBatasOtoritas) {
  const std::string sm = akun("sm", "site_manager");
  const std::string pm = akun("pm", "pm");
  sql("INSERT INTO batas_otoritas(id, jenis, peran, maks, dibuat, diubah) VALUES ('b1', 'upah', 'pm', 3000, '1', '1')");
  auto r = lewat(sm, "borongan.simpan",
                 {{"proyek_id", "p1"}, {"id", "spk-gerbang-01"}, {"nomor", "SPK-1"}, {"rekanan_id", "rk-tono"},
                  {"judul", "Galian"}, {"tanggal", "2026-05-01"}, {"item", {{{"item_id", "i-galian"}, {"harga", 1000}}}}});
  ASSERT_TRUE(r) << r.error();
  const std::string a = "opb-000000000000000000000001", b = "opb-000000000000000000000002";
  // `vol` is cumulative, not the period's. A failed ASSERT in here ends only the lambda; the test
  // body goes on.
  auto klaim = [&](const std::string& id, double vol) {
    ASSERT_TRUE(lewat(sm, "borongan.opname_buat", {{"borongan_id", "spk-gerbang-01"}, {"id", id}, {"sd", "2026-05-20"}}));
    ASSERT_TRUE(lewat(sm, "borongan.opname_ubah", {{"id", id}, {"volume", {{{"item_id", "i-galian"}, {"volume", vol}}}}}));
    ASSERT_TRUE(lewat(sm, "borongan.opname_status", {{"id", id}, {"aksi", "ajukan"}}));
  };
  klaim(a, 2.5);
  r = lewat(pm, "borongan.opname_status", {{"id", a}, {"aksi", "setujui"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(satu("SELECT pembuat, setuju_oleh FROM opname_bor"), (json{{"pembuat", "Nama sm"}, {"setuju_oleh", "Nama pm"}}));

  // 5.5 − 2.5 = 3.0 at 1,000 meets the limit exactly and passes, although the cumulative value is
  // 5,500. The first claim has to be approved by now, since only approved claims form the base.
  klaim(b, 5.5);  // 3,000 this period
  r = lewat(pm, "borongan.opname_status", {{"id", b}, {"aksi", "setujui"}});
  ASSERT_TRUE(r) << r.error();
  // 8.6 − 5.5 = 3.1, so this period's 3,100 is above the limit of 3,000.
  klaim("opb-000000000000000000000003", 8.6);
  r = lewat(pm, "borongan.opname_status", {{"id", "opb-000000000000000000000003"}, {"aksi", "setujui"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Opname borongan Rp 3.100: Nilai melebihi semua batas otoritas yang diatur.");
}

}  // namespace
}  // namespace kestrova::uji
