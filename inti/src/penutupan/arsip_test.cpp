/*
 * Runs saving, closing and reopening of the archive against a test database, checking both the
 * replies and the rows left behind. One test sends a list of marks through the save function and
 * compares each stored row; the other walks one project from blocked to archived to open again.
 * Steps inside each test build on the rows of earlier ones, so their order matters. Closing calls
 * the real closing overview, so its texts and rules are covered here too.
 */
#include <gtest/gtest.h>

#include "inti/src/lib/teks.hpp"
#include "inti/src/penutupan/uji_penutupan.hpp"

namespace kestrova::uji {
namespace {

// Adds a second project with its own document, so that a link across projects can be tried and
// refused.
class Arsip : public UjiPenutupan {
 protected:
  void SetUp() override {
    UjiPenutupan::SetUp();
    proyek("p2", 0, 11, 0, "kontrak");
    // Two documents alike except for id and owner, so only the ownership can make the difference
    // between them.
    sql("INSERT INTO dokumen(id, proyek_id, kategori, judul, nama_file, ukuran, isi, dibuat) VALUES "
        "('dok-p1', 'p1', 'Lainnya', 'Foto', 'f.jpg', 1, x'00', '1'), "
        "('dok-p2', 'p2', 'Lainnya', 'Foto', 'f.jpg', 1, x'00', '1')");
  }
  // Sets the project and the user last, so a case lists just the fields it is about.
  HasilOperasi tandai(json a) {
    a["proyek_id"] = "p1";
    a["_oleh"] = "Admin";
    return penutupan_arsip_simpan(db, a);
  }
  // Reads the stored columns together, so a value left over from an earlier save would show up in
  // the comparison.
  json tanda(const std::string& kode) {
    return satu("SELECT ada, dokumen_id, catatan, oleh FROM arsip WHERE proyek_id = 'p1' AND kode = '" + kode + "'");
  }
  // A case may send " foto " while the row is stored under "foto", so the lookup needs the trimmed
  // code.
  static std::string pangkas_kode(const json& k) { return std::string(pangkas(k.get<std::string>())); }
  HasilOperasi tutup() { return penutupan_arsip_tutup(db, {{"proyek_id", "p1"}, {"_oleh", "Direktur"}}); }
  // Every closing condition met: FHO recorded and nothing retained.
  void siap_diarsipkan() {
    pho_disetujui("2026-03-02");
    serah("fho", {{"status", "disetujui"}, {"ba_tanggal", "2026-09-09"}});
  }
};

// The cases run in order on the same rows. The note "album" from the first good save must be gone
// after the second, which sends none.
TEST_F(Arsip, TandaDisimpanUtuh) {
  struct Kasus {
    json args;
    json tersimpan;  // the row, or the error text
  } kasus[] = {
      {{{"kode", "lain"}}, "Jenis dokumen arsip tidak dikenal."},
      {{{"kode", " "}}, "Dokumen wajib diisi."},
      {{{"kode", "foto"}, {"dokumen_id", "dok-p2"}}, "Dokumen rujukan tidak ada di proyek ini."},
      // A document without `ada` marks the kind present.
      {{{"kode", " foto "}, {"dokumen_id", " dok-p1 "}, {"catatan", " album "}},
       {{"ada", 1}, {"dokumen_id", "dok-p1"}, {"catatan", "album"}, {"oleh", "Admin"}}},
      // `ada` false keeps the link; a later save without it drops it.
      {{{"kode", "foto"}, {"dokumen_id", "dok-p1"}, {"ada", false}},
       {{"ada", 0}, {"dokumen_id", "dok-p1"}, {"catatan", ""}, {"oleh", "Admin"}}},
      {{{"kode", "foto"}, {"ada", true}}, {{"ada", 1}, {"dokumen_id", nullptr}, {"catatan", ""}, {"oleh", "Admin"}}},
      {{{"kode", "foto"}, {"ada", "ya"}}, {{"ada", 0}, {"dokumen_id", nullptr}, {"catatan", ""}, {"oleh", "Admin"}}},
      // An automatic kind may be marked too.
      {{{"kode", "pho"}, {"ada", true}}, {{"ada", 1}, {"dokumen_id", nullptr}, {"catatan", ""}, {"oleh", "Admin"}}},
  };
  for (const auto& k : kasus) {
    auto r = tandai(k.args);
    if (k.tersimpan.is_string()) {
      EXPECT_EQ(galat(r), k.tersimpan.get<std::string>()) << k.args.dump();
    } else {
      ASSERT_TRUE(r) << r.error() << k.args.dump();
      EXPECT_EQ(tanda(pangkas_kode(k.args["kode"])), k.tersimpan) << k.args.dump();
    }
  }
  // Four good saves of "foto" share one row and "pho" has the other; refused cases add none.
  EXPECT_EQ(satu("SELECT count(*) AS n FROM arsip")["n"], 2);
  // The date is set directly in the table, so the lock is tested without meeting the closing
  // conditions first.
  sql("UPDATE proyek SET tutup_arsip = '2026-09-01' WHERE id = 'p1'");
  EXPECT_EQ(galat(tandai({{"kode", "foto"}})),
            "Proyek sudah diarsipkan (selesai). Direktur dapat membuka arsip di tab Penutupan bila perlu diubah.");
}

TEST_F(Arsip, TutupMenunggaSyaratLaluBuka) {
  // The conditions that block are joined in the overview's order.
  tagihan("t-1", "termin", 1, {{"status", "draf"}});
  // No retention text is expected between the two, because the draft bill alone leaves no
  // retention to settle.
  EXPECT_EQ(galat(tutup()),
            "Proyek belum bisa diarsipkan: BA serah terima akhir (FHO) belum dicatat. 1 tagihan belum selesai "
            "(draf/diajukan/disetujui/dikirim).");
  // Removes the draft bill, which would go on blocking after the FHO is recorded.
  sql("DELETE FROM termin");
  siap_diarsipkan();
  // The contract has no automatic rule, so this mark alone keeps it out of the missing list below.
  ASSERT_TRUE(tandai({{"kode", "kontrak"}, {"ada", true}}));
  auto r = tutup();
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["ok"], true);
  // Manual kinds left unmarked, and automatic ones whose rule fails.
  EXPECT_EQ((*r)["dokumen_belum"],
            json::parse(R"j(["BA MC-0 (pengukuran awal)", "BA MC-100 (pengukuran akhir)",
              "Laporan harian / mingguan / bulanan", "Foto dokumentasi 0% – 50% – 100%",
              "Sertifikat / hasil uji mutu (beton, baja, dll.)", "Gambar terlaksana (as-built drawing)",
              "Manual operasi & pemeliharaan (O&M)", "Perizinan (PBG/SLF, dll.) bila ada"])j"));
  // The stored date is the day of archiving, one day after the FHO certificate's 2026-09-09.
  EXPECT_EQ(satu("SELECT tutup_arsip, tutup_oleh FROM proyek WHERE id = 'p1'"),
            json({{"tutup_arsip", "2026-09-10"}, {"tutup_oleh", "Direktur"}}));
  // A second archiving keeps the first date and name.
  jam("2026-09-12");
  EXPECT_EQ(*tutup(), json({{"sudah", true}}));
  EXPECT_EQ(satu("SELECT tutup_arsip FROM proyek WHERE id = 'p1'")["tutup_arsip"], "2026-09-10");

  // Order matters: the third case reopens the archive, so the fourth meets a project that is no
  // longer archived.
  struct Kasus {
    json catatan;
    std::string galat;
  } buka[] = {{nullptr, "Tulis alasan membuka arsip (tercatat di jejak)."},
              {"  ", "Tulis alasan membuka arsip (tercatat di jejak)."},
              {"revisi as-built", ""},
              {"lagi", "Proyek ini belum diarsipkan."}};
  for (const auto& k : buka) {
    auto b = penutupan_arsip_buka(db, {{"proyek_id", "p1"}, {"catatan", k.catatan}});
    EXPECT_EQ(b ? "" : b.error(), k.galat) << k.catatan.dump();
  }
  EXPECT_EQ(satu("SELECT tutup_arsip, tutup_oleh FROM proyek WHERE id = 'p1'"),
            json({{"tutup_arsip", nullptr}, {"tutup_oleh", nullptr}}));
  EXPECT_EQ(tanda("kontrak")["ada"], 1);  // marks stay
  // The overview's own refusal is the answer.
  sql("UPDATE proyek SET tahap = 'penawaran' WHERE id = 'p1'");
  EXPECT_EQ(galat(tutup()), "Perubahan kontrak dibuat setelah kontrak dicatat (tab Kontrak).");
}

}  // namespace
}  // namespace kestrova::uji
