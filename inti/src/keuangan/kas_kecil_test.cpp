// The site petty cash: the view, bons with their resends and corrections,
// and receipt photos.
#include <gtest/gtest.h>

#include "inti/src/kas/rekening.hpp"
#include "inti/src/keuangan/uji_kas.hpp"
#include "inti/src/lib/base64.hpp"

namespace kestrova {
namespace {

// Starts each test with an office cash account of 1,000,000 and two empty petty cash accounts in
// project p1, one held by Budi and one by Sari. The helpers send bons and photos through the
// public operations, with arguments that are valid unless a test changes them.
class KasKecil : public uji::UjiKas {
 protected:
  void SetUp() override {
    UjiKas::SetUp();
    rekening("kas-0001", "Kas kantor", "kas", 1000000);
    // The last argument orders the accounts by creation: "10" puts Budi's before Sari's, which
    // makes his the default when neither the request nor the caller decides.
    rekening("kk-budi-1", "Kas Budi", "kas_kecil", 0, "p1", "u-budi01", 1, "10");
    rekening("kk-sari-1", "Kas Sari", "kas_kecil", 0, "p1", "u-sari01", 1, "20");
  }
  // Funds a petty cash by a transfer from the office cash. The voucher id is built from the
  // account id, so call it once per account in a test.
  void isi(const std::string& rekening_id, double nilai) {
    kas("isi-" + rekening_id, {{"arah", "pindah"}, {"rekening_id", "kas-0001"}, {"rekening_ke", rekening_id},
                               {"nilai", nilai}, {"kategori", "isi_kas_kecil"}});
  }
  // A bon sent by Budi; `ubah` overrides or (null) removes arguments.
  HasilOperasi kirim(const std::string& id, json ubah = json::object()) {
    json a = {{"proyek_id", "p1"}, {"id", id}, {"tanggal", "2026-06-14"}, {"nilai", 10}, {"kategori", "bahan_tunai"},
              {"keterangan", "Paku 5 kg"}, {"_oleh", "Budi"}, {"_oleh_id", "u-budi01"}};
    // Null removes a key instead of sending a JSON null, which lets a test leave an argument out
    // altogether.
    for (const auto& [k, v] : ubah.items())
      if (v.is_null()) a.erase(k);
      else a[k] = v;
    return kaskecil_kirim(db, a);
  }
  // Encodes the content itself, so a test of malformed base64 has to call kaskecil_foto directly.
  HasilOperasi foto(const std::string& kas_id, const std::string& id, std::string_view isi,
                    const std::string& oleh = "u-budi01", const std::string& mime = "image/jpeg") {
    return kaskecil_foto(db, {{"kas_id", kas_id}, {"id", id}, {"mime", mime}, {"data", base64_enkode(isi)},
                              {"_oleh_id", oleh}});
  }
};

// Balance 100 with one bon of 30 waiting: a bon of 80 leaves -10 and warns
// with the balance; one of 70 leaves 0 and does not.
TEST_F(KasKecil, SisaPerkiraan) {
  isi("kk-budi-1", 100);
  ASSERT_TRUE(kirim("bon-00001", {{"nilai", 30}}));
  // A rejected bon of 500 must not count as waiting; if it did, the estimate below would be -510
  // instead of -10.
  kas("bon-lain-1", {{"sumber", "bon_kk"}, {"rekening_id", "kk-budi-1"}, {"status", "ditolak"}, {"nilai", 500}});
  auto r = kirim("bon-00002", {{"nilai", 80}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"id", "bon-00002"}, {"status", "diajukan"}, {"sisa_perkiraan", -10},
                      {"peringatan", "Bon menunggu melebihi saldo kas kecil (Rp 100). Minta keuangan mengisi ulang kas "
                                     "kecil."}}));
  // Takes the bon of 80 away so that only the 30 is waiting again: 100 - 30 - 70 = 0. Left in
  // place, it would make the result -80.
  sql("DELETE FROM kas WHERE id = 'bon-00002'");
  r = kirim("bon-00003", {{"nilai", 70}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["sisa_perkiraan"], 0);
  EXPECT_TRUE((*r)["peringatan"].is_null());
  json b = baris("SELECT * FROM kas WHERE id = 'bon-00003'");
  EXPECT_EQ(b["sumber"], "bon_kk");
  EXPECT_EQ(b["rekening_id"], "kk-budi-1");
  // A bon that has only been sent carries no voucher number yet.
  EXPECT_EQ(b["nomor"], "");
  EXPECT_EQ(b["pembuat_id"], "u-budi01");
}

// Each case spoils one argument of an otherwise valid bon and expects the message of the check
// that catches it.
TEST_F(KasKecil, KirimMenolak) {
  struct Kasus {
    json ubah;
    std::string galat;
  } kasus[] = {
      {{{"_oleh_id", "u-dina01"}}, "Anda bukan pemegang kas kecil proyek ini."},
      {{{"id", "bon-1"}}, "Nomor transaksi tidak valid."},
      {{{"nilai", 0}}, "Nilai harus angka lebih dari 0 (Rp)."},
      {{{"nilai", -5}}, "Nilai harus angka lebih dari 0 (Rp)."},
      {{{"nilai", "abc"}}, "Nilai harus angka lebih dari 0 (Rp)."},
      {{{"kategori", "kasbon"}}, "Jenis pengeluaran tidak dikenal."},
      {{{"keterangan", " "}}, "Keterangan (beli apa, untuk apa) wajib diisi."},
      {{{"item_id", "tidak-ada"}}, "Pekerjaan tidak ada di proyek ini."},
      {{{"ganti_id", "bon-hilang"}}, "Bon yang diperbaiki tidak ditemukan."},
  };
  // The same id can serve nearly all cases because a refused bon stores nothing, which the count
  // after the loop confirms. If one case were accepted, the next would meet a used id and fail
  // with another message.
  for (const auto& k : kasus) EXPECT_EQ(galat(kirim("bon-baru-1", k.ubah)), k.galat) << k.ubah.dump();
  EXPECT_EQ(hitung("SELECT count(*) FROM kas"), 0);
}

// A resend is recognised by its id together with its sender and project.
TEST_F(KasKecil, KirimUlang) {
  ASSERT_TRUE(kirim("bon-00001"));
  // The unreadable amount shows that the resend is answered before the other arguments are
  // checked; a new bon with this amount would be refused.
  auto r = kirim("bon-00001", {{"nilai", "abc"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"id", "bon-00001"}, {"sudah", true}}));
  EXPECT_EQ(galat(kirim("bon-00001", {{"_oleh_id", "u-sari01"}})), "Nomor transaksi sudah dipakai.");
  EXPECT_EQ(galat(kirim("bon-00001", {{"proyek_id", "p2"}})), "Nomor transaksi sudah dipakai.");
  EXPECT_EQ(hitung("SELECT count(*) FROM kas"), 1);
}

// Covers the conditions for correcting a bon: it must be rejected, belong to the sender's own
// petty cash and have no replacement yet.
TEST_F(KasKecil, PerbaikiBonDitolak) {
  kas("bon-tolak1", {{"sumber", "bon_kk"}, {"rekening_id", "kk-budi-1"}, {"status", "ditolak"}});
  kas("bon-tunggu", {{"sumber", "bon_kk"}, {"rekening_id", "kk-budi-1"}, {"status", "diajukan"}});
  kas("bon-sari-1", {{"sumber", "bon_kk"}, {"rekening_id", "kk-sari-1"}, {"status", "ditolak"}});
  EXPECT_EQ(galat(kirim("bon-baru-1", {{"ganti_id", "bon-tunggu"}})), "Hanya bon yang ditolak yang bisa diperbaiki.");
  EXPECT_EQ(galat(kirim("bon-baru-1", {{"ganti_id", "bon-sari-1"}})), "Bon yang diperbaiki dari kas kecil lain.");
  // The two refusals above left bon-baru-1 unused, so it can be sent here. The spaces around the
  // old id check that it is trimmed before the lookup and before it is stored in ref_id.
  ASSERT_TRUE(kirim("bon-baru-1", {{"ganti_id", " bon-tolak1 "}}));
  EXPECT_EQ(baris("SELECT ganti_id FROM kas WHERE id = 'bon-tolak1'")["ganti_id"], "bon-baru-1");
  EXPECT_EQ(baris("SELECT ref_id FROM kas WHERE id = 'bon-baru-1'")["ref_id"], "bon-tolak1");
  // The old bon already names bon-baru-1 as its replacement, so a second correction is refused
  // although its status is still rejected.
  EXPECT_EQ(galat(kirim("bon-baru-2", {{"ganti_id", "bon-tolak1"}})), "Bon itu sudah diperbaiki.");
}

TEST_F(KasKecil, Foto) {
  ASSERT_TRUE(kirim("bon-00001"));
  // Exactly the largest size allowed; one byte more is refused below.
  const std::string pas(3145728, 'x');
  auto r = foto("bon-00001", "foto-0001", pas);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(baris("SELECT ukuran, length(isi) AS n FROM kas_foto WHERE id = 'foto-0001'"),
            (json{{"n", 3145728}, {"ukuran", 3145728}}));
  EXPECT_EQ(galat(foto("bon-00001", "foto-0002", pas + "x")), "Foto terlalu besar (maks. 3 MB).");
  EXPECT_TRUE(foto("bon-00001", "foto-0003", "abc", "u-budi01", "image/heic"));
  // Same photo id with other content: answered as done, and the new content is not stored.
  EXPECT_EQ(*foto("bon-00001", "foto-0001", "lain"), (json{{"id", "foto-0001"}, {"sudah", true}}));
  EXPECT_EQ(galat(foto("bon-00001", "foto-0004", "abc", "u-budi01", "application/pdf")),
            "Nota harus berupa foto (JPG/PNG).");
  // Bypasses the helper, which would encode the text and so make it valid base64.
  EXPECT_EQ(galat(kaskecil_foto(db, {{"kas_id", "bon-00001"}, {"id", "foto-0005"}, {"mime", "image/png"},
                                     {"data", "a b"}, {"_oleh_id", "u-budi01"}})),
            "Foto rusak.");
  EXPECT_EQ(galat(foto("bon-00001", "foto-0006", "abc", "u-sari01")), "Foto nota hanya bisa ditambahkan pembuat bon.");
  EXPECT_EQ(galat(foto("bon-00001", "f-1", "abc")), "Nomor foto tidak valid.");
  EXPECT_EQ(galat(foto("tidak-ada", "foto-0007", "abc")), "Bon tidak ditemukan.");
  // Waiting and created by Budi, so its source is the only thing that can get the photo refused.
  kas("k-manual-1", {{"status", "diajukan"}, {"pembuat_id", "u-budi01"}});
  EXPECT_EQ(galat(foto("k-manual-1", "foto-0008", "abc")), "Foto nota hanya untuk bon kas kecil.");
  // Approved meanwhile: refused, even for the photo stored before.
  sql("UPDATE kas SET status = 'dibayar' WHERE id = 'bon-00001'");
  // The state of the bon is checked before the photo id, so a late resend gets this refusal and
  // not the answer for a stored photo.
  EXPECT_EQ(galat(foto("bon-00001", "foto-0001", "abc")), "Bon sudah diperiksa; foto tidak bisa ditambah.");
  // Only foto-0001 and foto-0003 were stored; the refusals and the resend added no row.
  EXPECT_EQ(hitung("SELECT count(*) FROM kas_foto"), 2);
}

// Which petty cash the view shows, for whom.
TEST_F(KasKecil, BacaMemilihRekening) {
  pengguna("u-eko0001", "Eko", "uji_lapangan");
  // An account of another project. Asking for it in p1 must fall back to an account of p1, even
  // with _boleh_kas.
  rekening("kk-p2-001", "Kas p2", "kas_kecil", 0, "p2", "u-eko0001");
  // One request to the view, the account it should show, and how many accounts it should offer for
  // switching.
  struct Kasus {
    json args;
    const char* rekening;
    size_t daftar;
  } kasus[] = {
      {{{"_oleh_id", "u-budi01"}, {"rekening_id", "kk-sari-1"}}, "kk-budi-1", 0},
      {{{"_oleh_id", "u-budi01"}, {"rekening_id", "kk-sari-1"}, {"_boleh_kas", true}}, "kk-sari-1", 2},
      {{{"_oleh_id", "u-dina01"}, {"rekening_id", "kk-sari-1"}}, "kk-sari-1", 0},
      {{{"_oleh_id", "u-dina01"}, {"rekening_id", "kk-p2-001"}, {"_boleh_kas", true}}, "kk-budi-1", 2},
      {{{"_oleh_id", "u-sari01"}}, "kk-sari-1", 0},
      {json::object(), "kk-budi-1", 2},
  };
  // A holder without _boleh_kas stays on their own account whatever they ask for, while Dina, who
  // holds none, gets the one she asks for. The list has two entries with _boleh_kas or without a
  // caller, and is empty otherwise.
  for (const auto& k : kasus) {
    json a = k.args;
    a["proyek_id"] = "p1";
    auto r = kaskecil_baca(db, a);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["rekening"]["id"], k.rekening) << a.dump();
    EXPECT_EQ((*r)["daftar_rekening"].size(), k.daftar) << a.dump();
  }
  // With both accounts of p1 inactive the view has nothing to choose and gives its short answer,
  // which the summary turns into null.
  sql("UPDATE rekening SET aktif = 0 WHERE proyek_id = 'p1'");
  auto r = kaskecil_baca(db, {{"proyek_id", "p1"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (json{{"rekening", nullptr}, {"bon", json::array()}, {"daftar_rekening", json::array()}}));
  EXPECT_TRUE(ringkas_kas_kecil(*r).is_null());
}

// One voucher of each kind shows which figure it reaches: the paid bon lowers the balance, the
// waiting one only adds to menunggu, the rejected one does neither, and Sari's bon stays out of
// Budi's view.
TEST_F(KasKecil, BacaIsiDanMenunggu) {
  isi("kk-budi-1", 500);
  kas("bon-tunggu", {{"sumber", "bon_kk"}, {"rekening_id", "kk-budi-1"}, {"status", "diajukan"}, {"nilai", 40},
                     {"tanggal", "2026-06-10"}});
  kas("bon-bayar1", {{"sumber", "bon_kk"}, {"rekening_id", "kk-budi-1"}, {"nilai", 60}, {"tanggal", "2026-06-12"}});
  kas("bon-tolak1", {{"sumber", "bon_kk"}, {"rekening_id", "kk-budi-1"}, {"status", "ditolak"}, {"nilai", 70}});
  kas("bon-sari-1", {{"sumber", "bon_kk"}, {"rekening_id", "kk-sari-1"}, {"status", "diajukan"}, {"nilai", 90}});
  auto r = kaskecil_baca(db, {{"proyek_id", "p1"}, {"_oleh_id", "u-budi01"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["menunggu"], 40);
  // Funding of 500 less the paid 60. The waiting 40 is not yet deducted.
  EXPECT_EQ((*r)["rekening"]["saldo"], 440);
  // The transfer into the account and Budi's three bons, the rejected one included.
  EXPECT_EQ((*r)["kas"].size(), 4u);
  EXPECT_EQ((*r)["kas"][0]["id"], "bon-bayar1");
  EXPECT_EQ((*r)["pekerjaan"], (json{{{"id", "p1-i1"}, {"uraian", "Uraian p1-i1"}}}));
  EXPECT_EQ((*r)["kategori"][0], (json{"bahan_tunai", "Bahan dibeli tunai"}));
  EXPECT_EQ(ringkas_kas_kecil(*r), (json{{"menunggu", 40}, {"nama", "Kas Budi"}, {"pemegang", "Budi"}, {"saldo", 440}}));
  // The vouchers here all name an account, so none is counted as lacking one.
  auto n = hitung_kas_tanpa_rekening(db, "p1");
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, 0);
}

}  // namespace
}  // namespace kestrova
