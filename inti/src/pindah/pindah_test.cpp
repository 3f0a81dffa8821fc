/*
 * Runs stok_pindah and proyek_diarsipkan against a test database and compares refusals word for
 * word and stored rows field by field. The fixture fills the source's stock, and a helper builds a
 * valid transfer of 5 kg that the tests bend by overriding single fields. Refused requests are
 * followed by a count of stored movements, which must not have moved. The last test sends the same
 * request through jalankan_operasi with a session, to see the revision numbers and the archive
 * lock that a direct call does not show.
 */
#include <gtest/gtest.h>

#include "inti/src/akses/gerbang.hpp"
#include "inti/src/akses/sesi.hpp"
#include "inti/src/pengadaan/uji_stok.hpp"
#include "inti/src/pindah/pindah.hpp"

namespace kestrova {
namespace {

// Source p holds 20 kg of cement, 3 kg of nails and a key whose stock is
// 0; q is another contracted project, r one under tender.
class Pindah : public uji::Stok {
 protected:
  // The third project has to exist before the rename, which gives all of them names such as
  // "Gedung P" that the expected messages quote. X-kapur|kg gets 1 in and 1 out, so its key is
  // known to the stock while its amount is 0.
  void SetUp() override {
    Stok::SetUp();
    proyek("r");
    sql("UPDATE proyek SET nama = 'Gedung ' || upper(id)");
    terima_baris("tr-awal-1", {{"S1", 20}, {"P9", 3}, {"X-kapur|kg", 1}});
    pakai_baris("pk-awal-1", {{"X-kapur|kg", 1}});
    // Only P9 is renamed. S1 and X-kapur|kg keep the name the fixture gives its lines, which is
    // why messages about either say "Semen Portland".
    sql("UPDATE terima_baris SET nama = 'Paku' WHERE kunci = 'P9'");
  }
  // Overrides replace whole top-level fields: a new `baris` takes the place of the default array,
  // and a null stays in the request as a null field. The default date is the last one accepted, as
  // the day after it is refused as lying in the future.
  json args(json lain = json::object()) {
    json a = {{"proyek_id", "p"},    {"id", "pindah-0001"},   {"tanggal", "2026-01-10"},
              {"ke_proyek_id", "q"}, {"keterangan", " sisa cor "}, {"baris", {{{"kunci", "S1"}, {"jumlah", 5}}}},
              {"_oleh", "Udin"},     {"_oleh_id", "u1"}};
    a.update(lain);
    return a;
  }
  // Counts headers of uses and receipts together, so a half-written transfer would show up as well
  // as a complete one.
  int64_t gerakan() { return hitung("SELECT (SELECT count(*) FROM pakai) + (SELECT count(*) FROM terima)"); }
};

TEST_F(Pindah, PenolakanBerurutanTanpaMenulis) {
  // The default target is archived here, so a case that leaves it in place and still gets another
  // message proves that its check comes before the one for the target. Cases about the lines need
  // the open project s instead.
  sql("UPDATE proyek SET tutup_arsip = '2026-01-01' WHERE id = 'q'");
  proyek("s", 10, 11, 0, "kontrak");
  sql("UPDATE proyek SET nama = 'Gedung S' WHERE id = 's'");
  const int64_t awal = gerakan();
  const std::string JUMLAH = "Jumlah \"Semen Portland\" harus angka lebih dari 0.";
  struct Kasus {
    json lain;
    std::string galat;
  };
  // The cases follow the order of the checks in stok_pindah, and each gets past the earlier ones.
  // Moving a check there can therefore change which message a case receives.
  const std::vector<Kasus> kasus = {
      {{{"proyek_id", " "}}, "Proyek asal wajib diisi."},
      {{{"proyek_id", "r"}}, "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak)."},
      {{{"id", nullptr}}, "Nomor catatan wajib diisi."},
      {{{"jenis", "Retur"}}, "Jenis: pindah ke proyek lain atau retur ke pemasok."},
      {{{"tanggal", 20260110}}, "Tanggal wajib diisi."},
      {{{"tanggal", "2026-02-30"}}, "Tanggal tidak valid."},
      {{{"tanggal", "2026-01-11"}}, "Tanggal tidak boleh di masa depan."},
      {{{"jenis", "retur"}, {"keterangan", "  "}}, "Tulis pemasok dan nomor PO / surat jalan barang yang diretur."},
      {{{"ke_proyek_id", ""}}, "Pilih proyek tujuan."},
      {{{"ke_proyek_id", 5}}, "Pilih proyek tujuan."},
      {{{"ke_proyek_id", "p"}}, "Proyek tujuan sama dengan proyek asal."},
      {{{"ke_proyek_id", "entah"}}, "Proyek tujuan tidak ditemukan."},
      {{{"ke_proyek_id", "r"}}, "Proyek tujuan \"Gedung R\" belum berkontrak (stok baru ada setelah kontrak)."},
      {{{"ke_proyek_id", "q"}}, "Proyek tujuan \"Gedung Q\" sudah diarsipkan."},
      {{{"ke_proyek_id", "s"}, {"baris", {{{"kunci", "P3"}, {"jumlah", 1}}}}}, "Material tidak ada di stok proyek asal."},
      {{{"ke_proyek_id", "s"}, {"baris", {{{"kunci", "s1"}, {"jumlah", 1}}}}}, "Material tidak ada di stok proyek asal."},
      {{{"ke_proyek_id", "s"}, {"baris", {{{"kunci", "S1"}, {"jumlah", 0}}}}}, JUMLAH},
      {{{"ke_proyek_id", "s"}, {"baris", {{{"kunci", "S1"}, {"jumlah", -1}}}}}, JUMLAH},
      {{{"ke_proyek_id", "s"}, {"baris", {{{"kunci", "S1"}, {"jumlah", "lima"}}}}}, JUMLAH},
      {{{"ke_proyek_id", "s"}, {"baris", {{{"kunci", "S1"}, {"jumlah", nullptr}}}}}, JUMLAH},
      {{{"ke_proyek_id", "s"}, {"baris", {{{"kunci", "S1"}, {"jumlah", true}}}}}, JUMLAH},
      {{{"ke_proyek_id", "s"}, {"baris", {{{"kunci", ""}, {"jumlah", 1}}, {{"kunci", 3}}, "S1"}}}, "Pilih material dan jumlahnya."},
      {{{"ke_proyek_id", "s"}, {"baris", "S1"}}, "Pilih material dan jumlahnya."},
      // Lines of one key count together; every over-draw in one refusal.
      {{{"ke_proyek_id", "s"},
        {"baris", {{{"kunci", "S1"}, {"jumlah", 15}}, {{"kunci", "P9"}, {"jumlah", "3,5"}}, {{"kunci", "S1"}, {"jumlah", 15}}}}},
       "Melebihi stok tercatat: Semen Portland: 30 kg > stok 20; Paku: 3,5 kg > stok 3. Opname dulu bila stok fisik "
       "berbeda."},
      {{{"ke_proyek_id", "s"}, {"baris", {{{"kunci", "X-kapur|kg"}, {"jumlah", 0.1}}}}},
       "Melebihi stok tercatat: Semen Portland: 0,1 kg > stok 0. Opname dulu bila stok fisik berbeda."},
  };
  // A refusal comes back from the helper as its plain message, so it can be compared with a JSON
  // string; the override is printed to tell which case failed.
  for (const auto& k : kasus) EXPECT_EQ(hasil(stok_pindah, args(k.lain)), json(k.galat)) << k.lain.dump();
  EXPECT_EQ(gerakan(), awal);

  // No lower bound on the date; the exact stock passes, 1e-9 over does not.
  auto ok = hasil(stok_pindah, args({{"ke_proyek_id", "s"}, {"tanggal", "2001-1-2"},
                                     {"baris", {{{"kunci", "S1"}, {"jumlah", "20,0000000005"}}}}}));
  // The amount lies 0.0000000005 above the stock of 20, within the allowance of 0.000000001, so it
  // passes.
  EXPECT_EQ(ok, (json{{"id", "pindah-0001"}, {"ke", "Gedung S"}, {"baris", 1}}));
  EXPECT_EQ(satu_teks("SELECT tanggal FROM pakai WHERE id = 'pindah-0001'"), "2001-01-02");
}

TEST_F(Pindah, PindahMenulisDiKeduaProyek) {
  // A known mark that the transfer must overwrite; the check near the end of the first part looks
  // for its change.
  sql("UPDATE proyek SET diubah = '1' WHERE id = 'q'");
  // "1.234,5" is read as 1234.5, and with the 2 of the third S1 line the sum is 1236.5, printed
  // again with a dot for thousands and a comma for decimals. P9 stays within its 3 kg and is not
  // named.
  auto r = hasil(stok_pindah, args({{"baris", {{{"kunci", "S1"}, {"jumlah", "1.234,5"}}, {{"kunci", ""}},
                                               {{"kunci", "P9"}, {"jumlah", 1}}, {{"kunci", "S1"}, {"jumlah", 2}}}}}));
  EXPECT_EQ(r, json("Melebihi stok tercatat: Semen Portland: 1.236,5 kg > stok 20. Opname dulu bila stok fisik berbeda."));
  // Of the four lines sent, the one with a blank key is passed over, so three are stored and
  // counted.
  r = hasil(stok_pindah, args({{"baris", {{{"kunci", "S1"}, {"jumlah", "12,5"}}, {{"kunci", ""}},
                                          {{"kunci", "P9"}, {"jumlah", 1}}, {{"kunci", "S1"}, {"jumlah", 2}}}}}));
  EXPECT_EQ(r, (json{{"id", "pindah-0001"}, {"ke", "Gedung Q"}, {"baris", 3}}));
  EXPECT_EQ(semua("SELECT proyek_id, tanggal, item_id, catatan, jenis, ke_proyek, pembuat_id, pembuat FROM pakai "
                  "WHERE id = 'pindah-0001'"),
            (json{{{"proyek_id", "p"}, {"tanggal", "2026-01-10"}, {"item_id", nullptr},
                   {"catatan", "Pindah ke proyek Gedung Q. sisa cor"}, {"jenis", "pindah"}, {"ke_proyek", "q"},
                   {"pembuat_id", "u1"}, {"pembuat", "Udin"}}}));
  // What both tables must hold, in the order sent. The two S1 lines stay apart, and the bought
  // unit and amount repeat the stock ones with factor 1.
  const json baris = {{{"kode", "S1"}, {"kunci", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"}, {"jumlah", 12.5},
                       {"satuan_beli", "kg"}, {"jumlah_beli", 12.5}, {"faktor", 1.0}},
                      {{"kode", "P9"}, {"kunci", "P9"}, {"nama", "Paku"}, {"satuan", "kg"}, {"jumlah", 1.0},
                       {"satuan_beli", "kg"}, {"jumlah_beli", 1.0}, {"faktor", 1.0}},
                      {{"kode", "S1"}, {"kunci", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"}, {"jumlah", 2.0},
                       {"satuan_beli", "kg"}, {"jumlah_beli", 2.0}, {"faktor", 1.0}}};
  // Splits the ids from the other columns, because the use and the receipt differ in their ids
  // while their contents must be equal. Sorting by id as text matches the order sent as long as
  // the positions have one digit.
  auto lines = [&](const std::string& tabel, const std::string& kepala) {
    json r = semua("SELECT id, kode, kunci, nama, satuan, jumlah, satuan_beli, jumlah_beli, faktor FROM " + tabel +
                   " WHERE " + kepala + " ORDER BY id");
    std::vector<std::string> ids;
    // The id is copied out before it is erased from the row.
    for (auto& b : r) ids.push_back(b["id"]), b.erase("id");
    return std::pair{ids, r};
  };
  EXPECT_EQ(lines("pakai_baris", "pakai_id = 'pindah-0001'"),
            std::pair(std::vector<std::string>{"pindah-0001-0", "pindah-0001-1", "pindah-0001-2"}, baris));
  EXPECT_EQ(lines("terima_baris", "terima_id = 'tp-pindah-0001'"),
            std::pair(std::vector<std::string>{"tp-pindah-0001-0", "tp-pindah-0001-1", "tp-pindah-0001-2"}, baris));
  EXPECT_EQ(semua("SELECT proyek_id, po_id, tanggal, nomor_sj, catatan, alasan_tanpa_po, jenis, dari_pakai, pembuat "
                  "FROM terima WHERE id = 'tp-pindah-0001'"),
            (json{{{"proyek_id", "q"}, {"po_id", nullptr}, {"tanggal", "2026-01-10"}, {"nomor_sj", ""},
                   {"catatan", "sisa cor"}, {"alasan_tanpa_po", "Pindahan dari proyek Gedung P"}, {"jenis", "pindah"},
                   {"dari_pakai", "pindah-0001"}, {"pembuat", "Udin"}}}));
  EXPECT_NE(satu_teks("SELECT diubah FROM proyek WHERE id = 'q'"), "1");
  // 20 less 12.5 and 2 leaves 5.5 at the source, and the target, which had no S1, now holds the
  // 14.5 moved.
  EXPECT_DOUBLE_EQ(stok("S1"), 5.5);
  EXPECT_DOUBLE_EQ(stok("S1", "q"), 14.5);

  // A resend is the same source's stored movement by the same author.
  const int64_t n = gerakan();
  // A wrong kind and null lines do not matter here, since a resend is answered before either is
  // read.
  EXPECT_EQ(hasil(stok_pindah, args({{"jenis", "salah"}, {"baris", nullptr}})),
            (json{{"id", "pindah-0001"}, {"sudah", true}}));
  // The same id from another author is not a resend, and neither is the id of the use that SetUp
  // stored.
  EXPECT_EQ(hasil(stok_pindah, args({{"_oleh_id", "u2"}})), json("Nomor catatan sudah dipakai."));
  EXPECT_EQ(hasil(stok_pindah, args({{"id", "pk-awal-1"}})), json("Nomor catatan sudah dipakai."));
  EXPECT_EQ(gerakan(), n);

  // A long id: the receipt takes its first 56 characters; a blank reason
  // leaves the note ending at the target's name.
  const std::string panjang(70, 'a');
  r = hasil(stok_pindah, args({{"id", panjang}, {"keterangan", nullptr}, {"baris", {{{"kunci", "P9"}, {"jumlah", 1}}}}}));
  EXPECT_EQ(r["baris"], 1);
  // Found by the full id of the use, which the receipt keeps although its own id is cut.
  EXPECT_EQ(semua("SELECT id, catatan FROM terima WHERE dari_pakai = '" + panjang + "'"),
            (json{{{"id", "tp-" + std::string(56, 'a')}, {"catatan", ""}}}));
  EXPECT_EQ(satu_teks("SELECT catatan FROM pakai WHERE id = '" + panjang + "'"), "Pindah ke proyek Gedung Q.");
}

TEST_F(Pindah, ReturTanpaProyekTujuan) {
  // Receipts are counted alone here, because a return does add a use and must not add a receipt.
  const int64_t terima = hitung("SELECT count(*) FROM terima");
  // A target is sent along on purpose: it must be ignored, both in the stored row and in the
  // answer.
  auto r = hasil(stok_pindah, args({{"jenis", "retur"}, {"ke_proyek_id", "q"}, {"keterangan", " Toko Maju, SJ 12 "}}));
  EXPECT_EQ(r, (json{{"id", "pindah-0001"}, {"ke", nullptr}, {"baris", 1}}));
  EXPECT_EQ(semua("SELECT jenis, ke_proyek, catatan FROM pakai WHERE id = 'pindah-0001'"),
            (json{{{"jenis", "retur"}, {"ke_proyek", nullptr}, {"catatan", "Retur ke pemasok: Toko Maju, SJ 12"}}}));
  EXPECT_EQ(hitung("SELECT count(*) FROM terima"), terima);
  EXPECT_DOUBLE_EQ(stok("S1"), 15);
}

// A return against an order: only what it delivered, less what went back
// before; the order names the supplier, so no note is needed.
TEST_F(Pindah, ReturKePo) {
  sql("INSERT INTO pemasok(id, nama, dibuat) VALUES ('sup-1', 'CV Pasir', '1')");
  po("po-1", "selesai");
  po("po-q", "selesai", "q");
  // Both orders get the supplier; the one that matters is po-1, whose note must later show the
  // name without the request giving it.
  sql("UPDATE po SET pemasok_id = 'sup-1'");
  po_baris("po-1", 1, "S1", "Semen Portland", 8);
  // Eight kilograms arrive against the order, on top of the 20 that SetUp received without one.
  // The stock thus exceeds what the order delivered, and the two limits can be told apart.
  sql("INSERT INTO terima(id, proyek_id, po_id, tanggal, pembuat_id, pembuat, dibuat) "
      "VALUES ('tr-po-1', 'p', 'po-1', '2026-01-06', 'u', 'Udin', '1');"
      "INSERT INTO terima_baris(id, terima_id, po_baris_id, kode, kunci, nama, satuan, jumlah) "
      "VALUES ('tr-po-1-0', 'tr-po-1', 'po-1-1', 'S1', 'S1', 'Semen Portland', 'kg', 8)");
  // Overrides are applied twice: first to the defaults of a return, then the result to the
  // defaults of a transfer. An override of `baris` therefore wins over both.
  auto retur = [&](const json& lain) {
    json a = {{"jenis", "retur"}, {"po_id", "po-1"}, {"keterangan", ""}, {"baris", {{{"kunci", "S1"}, {"jumlah", 1.25}}}}};
    if (lain.is_object()) a.update(lain);
    return hasil(stok_pindah, args(a));
  };
  const int64_t awal = gerakan();
  struct Kasus {
    json lain;
    std::string galat;
  };
  // P9 is in stock but did not come with this order. The two S1 lines make 9, which the stock
  // covers and the order's 8 does not, so the refusal comes from the order's limit.
  const std::vector<Kasus> kasus = {
      {{{"po_id", "entah"}}, "PO tidak ditemukan."},
      {{{"po_id", "po-q"}}, "PO dari proyek lain."},
      {{{"baris", {{{"kunci", "P9"}, {"jumlah", 1}}}}}, "Paku tidak diterima dari PO PO-po-1."},
      {{{"baris", {{{"kunci", "S1"}, {"jumlah", 5}}, {{"kunci", "S1"}, {"jumlah", 4}}}}},
       "Retur Semen Portland melebihi yang diterima dari PO PO-po-1 (8 kg)."},
  };
  for (const auto& k : kasus) EXPECT_EQ(retur(k.lain), json(k.galat)) << k.lain.dump();
  EXPECT_EQ(gerakan(), awal);

  // An empty note is accepted here because the order supplies the supplier and the number.
  EXPECT_EQ(retur(json::object()), (json{{"id", "pindah-0001"}, {"ke", nullptr}, {"baris", 1}}));
  EXPECT_EQ(semua("SELECT jenis, po_id, catatan FROM pakai WHERE id = 'pindah-0001'"),
            (json{{{"jenis", "retur"}, {"po_id", "po-1"}, {"catatan", "Retur ke pemasok: CV Pasir · PO PO-po-1"}}}));
  // After 1.25 went back, 6.75 of the 8 remain, so 7 is refused although it is less than the order
  // delivered.
  EXPECT_EQ(retur({{"id", "pindah-0002"}, {"keterangan", "SJ 7"}, {"baris", {{{"kunci", "S1"}, {"jumlah", 7}}}}}),
            json("Retur Semen Portland melebihi yang diterima dari PO PO-po-1 (6,75 kg)."));
  // Exactly the remainder passes, and the refused attempt before it left the id free to be used.
  EXPECT_EQ(retur({{"id", "pindah-0002"}, {"keterangan", "SJ 7"}, {"baris", {{{"kunci", "S1"}, {"jumlah", "6,75"}}}}}),
            (json{{"id", "pindah-0002"}, {"ke", nullptr}, {"baris", 1}}));
  EXPECT_EQ(satu_teks("SELECT catatan FROM pakai WHERE id = 'pindah-0002'"), "Retur ke pemasok: CV Pasir · PO PO-po-1 · SJ 7");
}

TEST_F(Pindah, ProyekDiarsipkan) {
  sql("UPDATE proyek SET tutup_arsip = '2026-01-01' WHERE id = 'q'");
  // An unknown project answers false without an error, just like an open one.
  for (auto [id, arsip] : {std::pair{"q", true}, {"p", false}, {"entah", false}}) {
    auto r = proyek_diarsipkan(db, id);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, arsip) << id;
  }
}

// Through the gate: the target project's screens learn of the new stock by
// its revision, and the archive lock still holds for the source.
TEST_F(Pindah, GerbangMenaikkanRevisiTujuan) {
  // The gate needs a user with a role and a right on the stock section; the direct calls in the
  // other tests do without them.
  sql("INSERT INTO pengguna(id, nama, login, sandi, aktif, dibuat, diubah) VALUES ('dir-id', 'Bu Dir', 'dir', 'x', 1, "
      "'1', '1');"
      "INSERT INTO pengguna_peran(pengguna_id, peran) VALUES ('dir-id', 'direktur');"
      "INSERT OR REPLACE INTO hak(peran, bagian, lihat, isi, setujui) VALUES ('direktur', 'stok', 1, 1, 1)");
  auto tok = buat_sesi(db, "dir-id");
  ASSERT_TRUE(tok) << tok.error();
  // The highest revision number of a project, or 0 when it has none yet.
  auto revisi = [&](const std::string& p) { return hitung("SELECT coalesce(max(n), 0) FROM revisi WHERE proyek_id = '" + p + "'"); };
  std::optional<int64_t> rev;
  auto r = jalankan_operasi(db, *tok, "stok.pindah", args(), rev);
  ASSERT_TRUE(r) << r.error();
  // The number handed back belongs to the source; the target's own number is read from the table.
  EXPECT_EQ(rev, std::optional<int64_t>(1));
  EXPECT_EQ(revisi("p"), 1);
  EXPECT_EQ(revisi("q"), 1);
  // A return touches no second project, so the source moves on to 2 while the target stays at 1.
  r = jalankan_operasi(db, *tok, "stok.pindah", args({{"id", "retur-0001"}, {"jenis", "retur"}, {"keterangan", "Toko"}}), rev);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(revisi("p"), 2);
  EXPECT_EQ(revisi("q"), 1);

  sql("UPDATE proyek SET tutup_arsip = '2026-01-09' WHERE id = 'p'");
  // A new id, so the answer cannot come from an earlier movement. The target is open; the archived
  // source alone causes the refusal.
  r = jalankan_operasi(db, *tok, "stok.pindah", args({{"id", "pindah-0002"}}), rev);
  EXPECT_EQ(r.error(),
            "Proyek ini sudah diarsipkan (selesai) dan dikunci — data hanya bisa dilihat & dicetak. Direktur dapat "
            "membuka arsip di tab Penutupan bila perlu.");
}

}  // namespace
}  // namespace kestrova
