#include "inti/src/arahkan/arahkan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inti/src/lib/base64.hpp"
#include "inti/src/lib/jatah_balasan.hpp"
#include "inti/src/lib/skema.hpp"
#include "inti/src/lib/skema_peran.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/arahkan/uji_arahkan.hpp"

namespace kestrova {
namespace {

const std::string KUNCI =
    "RAB sudah menjadi kontrak dan dikunci. Perubahan isi kontrak dicatat lewat "
    "addendum/CCO; bila kontrak salah catat, direktur bisa membatalkannya di tab Kontrak.";

std::string asing(const std::string& nama) { return "Operasi tidak dikenal: " + nama; }

// Two projects, one under contract and one still at tender, each with one
// section and one item; a third under contract without a typed index.
class Arahkan : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = Db::buka(":memory:");
    ASSERT_TRUE(d) << d.error();
    db = std::move(*d);
    auto r = buka_database(db);
    ASSERT_TRUE(r) << r.error();
    auto s = db.jalankan(R"(
      INSERT INTO proyek(id, nama, oh, ppn, rhs, ikk, tahap, dibuat, diubah) VALUES
        ('p-kontrak', 'Gedung', 10, 11, 0, 1.05, 'kontrak', '1', '1'),
        ('p-tawar', 'Jalan', 10, 11, 0, 1.05, 'penawaran', '1', '1'),
        ('p-kontrak-2', 'Jembatan', 12.5, 11, 100, NULL, 'kontrak', '1', '1');
      INSERT INTO bagian(id, proyek_id, urut, nama, dibuat, diubah) VALUES
        ('b-kontrak', 'p-kontrak', 1, 'Persiapan', '1', '1'),
        ('b-tawar', 'p-tawar', 1, 'Persiapan', '1', '1');
      INSERT INTO item(id, proyek_id, bagian_id, urut, uraian, dibuat, diubah) VALUES
        ('i-kontrak', 'p-kontrak', 'b-kontrak', 1, 'Galian', '1', '1'),
        ('i-tawar', 'p-tawar', 'b-tawar', 1, 'Galian', '1', '1');
    )");
    ASSERT_TRUE(s) << s.error();
  }

  std::string galat(std::string_view nama, const json& args) {
    auto r = arahkan_operasi(db, nama, args);
    if (r) return "(berhasil) " + r->dump();
    return r.error();
  }

  Db db;
};

// For each of the locked names: the arguments that point at a project of the
// given stage, the way that name finds its project.
json args_untuk(const std::string& nama, bool kontrak) {
  const std::string p = kontrak ? "p-kontrak" : "p-tawar";
  if (nama.starts_with("item.") && nama != "item.tambah")
    return {{"id", kontrak ? "i-kontrak" : "i-tawar"}, {"uraian", "Galian tanah"}};
  if (nama.starts_with("bagian.") && nama != "bagian.tambah")
    return {{"id", kontrak ? "b-kontrak" : "b-tawar"}};
  if (nama == "analisa.buat") return {{"proyek_id", p}, {"alihkan", true}};
  if (nama == "proyek.ubah") return {{"id", p}, {"oh", 15}};
  return {{"proyek_id", p}};
}

TEST_F(Arahkan, KunciKontrakMenolakDelapanBelasNamaSebelumPenanganBerjalan) {
  const std::vector<std::string> terkunci = {
      "item.tambah",    "bagian.tambah",        "harga.ubah",         "harga.otomatis",
      "harga.rincian_simpan", "analisa.ubah",   "analisa.hapus",      "komponen.buat",
      "rab.impor_terapkan",   "analisa.buat",   "item.ubah",          "item.hapus",
      "item.pindah",    "item.pasang_ahsp",     "bagian.ubah",        "bagian.hapus",
      "bagian.pindah",  "proyek.ubah"};
  for (const auto& nama : terkunci) {
    EXPECT_EQ(galat(nama, args_untuk(nama, true)), KUNCI) << nama;
    // At tender the same call passes the lock and reaches its handler.
    EXPECT_NE(galat(nama, args_untuk(nama, false)), KUNCI) << nama;
  }
}

TEST_F(Arahkan, KunciKontrakMenurutCaraMencariProyek) {
  struct Kasus {
    std::string nama;
    json args;
    bool kunci;
  };
  const std::vector<Kasus> kasus = {
      // proyek_id must be a text; absent, a number or an unknown project: no lock
      {"item.tambah", json::object(), false},
      {"item.tambah", {{"proyek_id", 7}}, false},
      {"item.tambah", {{"proyek_id", "p-tidak-ada"}}, false},
      {"item.tambah", {{"proyek_id", " p-kontrak"}}, false},  // not trimmed
      {"harga.otomatis", {{"proyek_id", "p-kontrak"}}, true},
      // analisa.buat only when moving the analysis into the project
      {"analisa.buat", {{"proyek_id", "p-kontrak"}}, false},
      {"analisa.buat", {{"proyek_id", "p-kontrak"}, {"alihkan", false}}, false},
      {"analisa.buat", {{"proyek_id", "p-kontrak"}, {"alihkan", "true"}}, false},
      {"analisa.buat", {{"proyek_id", "p-kontrak"}, {"alihkan", 1}}, false},
      {"analisa.buat", {{"proyek_id", "p-kontrak"}, {"alihkan", true}}, true},
      // items and sections: the project of the record, whatever the change
      {"item.ubah", {{"id", "i-kontrak"}}, true},
      {"item.ubah", {{"id", "i-tidak-ada"}}, false},
      {"item.ubah", json::object(), false},
      {"item.hapus", {{"id", "i-kontrak"}, {"proyek_id", "p-tawar"}}, true},
      {"item.pindah", {{"id", "i-tawar"}, {"proyek_id", "p-kontrak"}}, false},
      {"bagian.hapus", {{"id", "b-kontrak"}}, true},
      {"bagian.ubah", {{"id", "i-kontrak"}}, false},  // an item id is no section
      // names outside the lock never look at the stage
      {"kontrak.ubah", {{"proyek_id", "p-kontrak"}}, false},
      {"harga.rincian", {{"proyek_id", "p-kontrak"}}, false},
      {"jadwal.ubah", {{"proyek_id", "p-kontrak"}}, false},
  };
  for (const auto& k : kasus) {
    auto g = galat(k.nama, k.args);
    if (k.kunci)
      EXPECT_EQ(g, KUNCI) << k.nama << " " << k.args.dump();
    else
      EXPECT_NE(g, KUNCI) << k.nama << " " << k.args.dump();
  }
}

TEST_F(Arahkan, ProyekUbahHanyaDikunciBilaSetelanHargaBerubah) {
  struct Kasus {
    json args;
    std::string hasil;  // "" = passes the lock
  };
  const std::string tidak_ada = "Proyek tidak ditemukan.";
  const std::vector<Kasus> kasus = {
      {{{"id", "p-kontrak"}, {"nama", "Gedung baru"}, {"pemilik", "Dinas"}}, ""},
      {{{"id", "p-kontrak"}, {"oh", 10}}, ""},
      {{{"id", "p-kontrak"}, {"oh", "10"}}, ""},
      {{{"id", "p-kontrak"}, {"oh", 10.0000000001}}, ""},
      {{{"id", "p-kontrak"}, {"oh", 10.01}}, KUNCI},
      {{{"id", "p-kontrak"}, {"ppn", "abc"}}, KUNCI},
      {{{"id", "p-kontrak"}, {"rhs", nullptr}}, KUNCI},
      {{{"id", "p-kontrak"}, {"oh", 10}, {"ppn", 11}, {"rhs", 0}, {"ikk", 1.05}}, ""},
      {{{"id", "p-kontrak"}, {"ikk", "1,05"}}, ""},
      {{{"id", "p-kontrak"}, {"ikk", nullptr}}, KUNCI},
      {{{"id", "p-kontrak"}, {"ikk", 1.0500001}}, KUNCI},  // the index compares exactly
      {{{"id", "p-kontrak"}, {"ikk", "abc"}}, KUNCI},
      // stored index empty: an empty or unreadable value is no change
      {{{"id", "p-kontrak-2"}, {"ikk", nullptr}}, ""},
      {{{"id", "p-kontrak-2"}, {"ikk", "abc"}}, ""},
      {{{"id", "p-kontrak-2"}, {"ikk", 1}}, KUNCI},
      {{{"id", "p-kontrak-2"}, {"oh", 12.5}, {"rhs", 100}}, ""},
      // at tender everything may change
      {{{"id", "p-tawar"}, {"oh", 20}, {"ikk", nullptr}}, ""},
      // a pricing key makes the project itself required
      {{{"id", "p-tidak-ada"}, {"oh", 20}}, tidak_ada},
      {{{"oh", 20}}, tidak_ada},
      {{{"id", "p-tidak-ada"}, {"nama", "x"}}, ""},
  };
  for (const auto& k : kasus) {
    auto g = galat("proyek.ubah", k.args);
    if (k.hasil.empty())
      EXPECT_NE(g, KUNCI) << k.args.dump();
    else
      EXPECT_EQ(g, k.hasil) << k.args.dump();
  }
}

TEST_F(Arahkan, GalatDatabaseSaatMembacaKunci) {
  ASSERT_TRUE(db.jalankan("ALTER TABLE item RENAME TO item_lama"));
  auto g = galat("item.ubah", {{"id", "i-kontrak"}});
  EXPECT_TRUE(g.starts_with("Galat database: ")) << g;
  EXPECT_NE(g.find("no such table: item"), std::string::npos) << g;
}

TEST_F(Arahkan, AwalanRegisterDanNamaTakDikenal) {
  struct Kasus {
    std::string nama;
    std::string hasil;
  };
  const std::vector<Kasus> kasus = {
      // the registers answer their own actions …
      {"k3.catatan_daftar", "Proyek wajib diisi."},
      {"scm.catatan_simpan", "Proyek wajib diisi."},
      {"surat.berkas_unduh", "Berkas wajib diisi."},
      {"mutu.rekap", "Proyek wajib diisi."},
      {"mutu.rencana_hapus", "Rencana uji wajib diisi."},
      {"mutu.berkas_tambah", "Catatan wajib diisi."},
      // … decline the rest, which the table answers when it knows the name
      {"k3.bulanan", "Proyek wajib diisi."},
      {"scm.kritis", "Proyek wajib diisi."},
      {"mutu.bulanan", asing("mutu.bulanan")},
      {"surat.rekap", asing("surat.rekap")},
      {"k3.rencana_daftar", asing("k3.rencana_daftar")},
      // the prefix is matched exactly, up to the first point
      {"K3.catatan_daftar", asing("K3.catatan_daftar")},
      {"k3", asing("k3")},
      {"k3.", asing("k3.")},
      {"k3.catatan_daftar.x", asing("k3.catatan_daftar.x")},
      {"xk3.catatan_daftar", asing("xk3.catatan_daftar")},
      // the whole name, byte for byte
      {"", asing("")},
      {"item.tambah ", asing("item.tambah ")},
      {"Info", asing("Info")},
      {"proyek.daftar.", asing("proyek.daftar.")},
      // answered before the dispatch, unknown to it
      {"sesi.masuk", asing("sesi.masuk")},
      {"proyek.revisi", asing("proyek.revisi")},
      {"server.info", asing("server.info")},
      // the tax module answers its own names
      {"pajak.faktur_batal", "Faktur wajib diisi."},
  };
  for (const auto& k : kasus) EXPECT_EQ(galat(k.nama, json::object()), k.hasil) << k.nama;
}

TEST_F(Arahkan, NamaDenganNulTetapUtuhDalamPesan) {
  std::string nama("k3\0x", 4);
  EXPECT_EQ(galat(nama, json::object()), asing(nama));
}

// What the client reads of the register comes with `info`: each list from
// its rows' flags and fields, so that a row without its flag drops out of
// the client's list too.
TEST_F(Arahkan, InfoMembawaDaftarNamaUntukKlien) {
  auto r = arahkan_operasi(db, "info", json::object());
  ASSERT_TRUE(r) << r.error();
  const json& i = *r;
  auto berisi = [](const json& daftar, std::string_view nama) {
    return std::find(daftar.begin(), daftar.end(), json(nama)) != daftar.end();
  };
  // Every list matches the rows: a name is listed exactly when its row says so.
  for (const auto& b : semua_operasi()) {
    EXPECT_EQ(berisi(i["operasi_besar"], b.nama), b.punya(Sifat::BESAR)) << b.nama;
    EXPECT_EQ(berisi(i["baca_luring"], b.nama), b.punya(Sifat::BACA_LURING)) << b.nama;
    EXPECT_EQ(i["nama_operasi"].contains(b.nama), !b.sebutan.empty()) << b.nama;
  }
  // The reads the client keeps offline, `info` itself among them; a change
  // is none of them, and what is queued offline is a change.
  for (auto nama : {"info", "sesi.saya", "proyek.buka", "lapangan.daftar", "jadwal", "kaskecil.baca"})
    EXPECT_TRUE(berisi(i["baca_luring"], nama)) << nama;
  for (auto nama : {"proyek.buat", "proyek.hitung", "lapangan.kirim"}) EXPECT_FALSE(berisi(i["baca_luring"], nama)) << nama;
  EXPECT_TRUE(berisi(i["operasi_besar"], "bagian.hapus"));
  EXPECT_EQ(i["nama_operasi"].value("proyek.buat", ""), "Membuat proyek");
  EXPECT_EQ(i["nama_operasi"].value("sesi.dikunci", ""), "Masuk dikunci karena terlalu banyak salah");
  EXPECT_EQ(i["nama_operasi"].size(), 56u);
  auto urut = [](json d) {
    std::sort(d.begin(), d.end());
    return d;
  };
  EXPECT_EQ(i["antre_luring"].size(), 3u);
  EXPECT_EQ(urut(i["antre_luring"]["lapangan"]), json({"lapangan.foto", "lapangan.kirim"}));
  EXPECT_EQ(urut(i["antre_luring"]["pengadaan"]), json({"permintaan.kirim", "stok.pakai", "stok.terima"}));
  EXPECT_EQ(urut(i["antre_luring"]["kaskecil"]), json({"kaskecil.foto", "kaskecil.kirim"}));
  for (const auto& [layar, ops] : i["antre_luring"].items())
    for (const auto& op : ops) EXPECT_FALSE(berisi(i["baca_luring"], op.get<std::string>())) << layar;
  // The project's tabs: each right a section's view or entry; a tab whose
  // screen offers its actions by their own rights has no right to change.
  const json& tab = i["tab_proyek"];
  EXPECT_EQ(tab.size(), 19u);
  for (const auto& [id, t] : tab.items()) {
    EXPECT_FALSE(t["lihat"].empty()) << id;
    for (const json& d : {t["lihat"], t["ubah"].is_null() ? json::array() : t["ubah"]})
      for (const auto& h : d) {
        EXPECT_TRUE(std::ranges::any_of(BAGIAN_HAK, [&](const auto& b) { return h[0] == b.kode; })) << id;
        EXPECT_TRUE(h[1] == "L" || h[1] == "I") << id;
      }
  }
  EXPECT_EQ(tab["rap"], json::parse(R"({"lihat":[["rap","L"]],"ubah":[["rap","I"]]})"));
  EXPECT_EQ(tab["mc0"]["ubah"], json::parse(R"([["lapangan","I"],["proyek","I"]])"));
  EXPECT_TRUE(tab["lapangan"]["ubah"].is_null());
}

TEST_F(Arahkan, AdaptorMenolakArgumenWajibDenganLabelnya) {
  struct Kasus {
    std::string nama;
    json args;
    std::string hasil;
  };
  const std::vector<Kasus> kasus = {
      {"proyek.hitung", json::object(), "Proyek wajib diisi."},
      {"proyek.hitung", {{"id", "   "}}, "Proyek wajib diisi."},
      {"proyek.hitung", {{"proyek_id", "p-tawar"}}, "Proyek wajib diisi."},
      {"kas.baca", json::object(), "Transaksi wajib diisi."},
      {"kas.baca", {{"id", 12}}, "Transaksi wajib diisi."},
      {"kas.baca", {{"id", "k-1"}}, "Transaksi kas tidak ditemukan."},
      {"lapangan.tukang", {{"id", "p-tawar"}}, "Proyek wajib diisi."},
      {"lapangan.tukang", {{"proyek_id", "p-tawar"}}, "(berhasil) []"},
      // the acting user's name is never required
      {"rap.status", json::object(), "Proyek wajib diisi."},
      {"dokumen.unggah", {{"_oleh", "budi"}}, "Proyek wajib diisi."},
  };
  for (const auto& k : kasus) EXPECT_EQ(galat(k.nama, k.args), k.hasil) << k.nama << " " << k.args.dump();
}

// Each closing and certificate name reaches its own handler: its first
// required argument is the one refused.
TEST_F(Arahkan, NamaPenutupanSampaiKePenanganannya) {
  const std::pair<const char*, const char*> kasus[] = {
      {"mc.buat", "Proyek wajib diisi."},
      {"mc.baca", "Proyek wajib diisi."},
      {"mc.ubah", "BA MC wajib diisi."},
      {"mc.ubah_item", "BA MC wajib diisi."},
      {"mc.status", "BA MC wajib diisi."},
      {"dokumen.daftar", "Proyek wajib diisi."},
      {"dokumen.unduh", "Dokumen wajib diisi."},
      {"dokumen.hapus", "Dokumen wajib diisi."},
      {"penutupan.baca", "Proyek wajib diisi."},
      {"penutupan.serah_simpan", "Proyek wajib diisi."},
      {"penutupan.serah_status", "Serah terima wajib diisi."},
      {"penutupan.atur", "Proyek wajib diisi."},
      {"penutupan.cacat_simpan", "Nomor catatan wajib diisi."},
      {"penutupan.cacat_status", "Catatan cacat wajib diisi."},
      {"penutupan.cacat_foto", "Catatan cacat wajib diisi."},
      {"penutupan.cacat_foto_unduh", "Catatan cacat wajib diisi."},
      {"penutupan.catatan_simpan", "Proyek wajib diisi."},
  };
  for (const auto& [nama, pesan] : kasus) EXPECT_EQ(galat(nama, json::object()), pesan) << nama;
}

TEST_F(Arahkan, UnggahDokumenMencatatPengunggahAtauSistem) {
  json a = {{"proyek_id", "p-tawar"}, {"kategori", "Surat"}, {"nama_file", "s.pdf"}, {"isi", "JVBERg=="}};
  ASSERT_TRUE(arahkan_operasi(db, "dokumen.unggah", a));
  a["_oleh"] = "Bu Ani";
  ASSERT_TRUE(arahkan_operasi(db, "dokumen.unggah", a));
  auto oleh = db.semua("SELECT oleh FROM dokumen ORDER BY oleh");
  ASSERT_TRUE(oleh) << oleh.error();
  EXPECT_EQ(*oleh, json::parse(R"([{"oleh":"Bu Ani"},{"oleh":"sistem"}])"));
}

TEST_F(Arahkan, ProyekHitungSampaiKeRab) {
  EXPECT_EQ(galat("proyek.hitung", {{"id", "p-tidak-ada"}}), "Proyek tidak ditemukan.");
  auto r = arahkan_operasi(db, "proyek.hitung", {{"id", " p-tawar "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->is_object());

  // The reply is written as text, the same bytes the tree is written as;
  // a refusal stays the same refusal.
  auto j = arahkan_jawaban(db, "proyek.hitung", {{"id", " p-tawar "}});
  ASSERT_TRUE(j) << j.error();
  const TeksJson* t = std::get_if<TeksJson>(&*j);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->isi, r->dump());
  EXPECT_EQ(jawaban_json(*j), *r);
  for (const json& args : {json::object(), json{{"id", "p-tidak-ada"}}}) {
    auto g = arahkan_jawaban(db, "proyek.hitung", args);
    ASSERT_FALSE(g);
    EXPECT_EQ(g.error(), arahkan_operasi(db, "proyek.hitung", args).error());
  }
}

// A large download takes its share of the budget before the file is read,
// holds it as long as its reply lives, and answers JenisGalat::tunggu with its size
// while the budget has no room; a small one takes none and never waits.
TEST_F(Arahkan, UnduhanBesarMengambilJatahAtauMenunggu) {
  const std::string besar(3u << 20, 'x');
  json a = {{"proyek_id", "p-tawar"}, {"kategori", "Surat"}, {"nama_file", "s.pdf"}};
  a["isi"] = base64_enkode(besar);
  auto b = arahkan_operasi(db, "dokumen.unggah", a);
  a["isi"] = "JVBERg==";
  auto k = arahkan_operasi(db, "dokumen.unggah", a);
  ASSERT_TRUE(b && k);
  const json id_besar = {{"id", (*b)["id"]}}, id_kecil = {{"id", (*k)["id"]}};
  EXPECT_TRUE(balasan_berjatah(baris_uji("dokumen.unduh")));
  EXPECT_FALSE(balasan_berjatah(baris_uji("proyek.hitung")));
  const size_t n = base64_enkode(besar).size();
  atur_anggaran_balasan(n + 100);
  {
    auto pertama = arahkan_jawaban(db, "dokumen.unduh", id_besar);
    ASSERT_TRUE(pertama) << pertama.error();
    EXPECT_EQ(jatah_balasan_terpakai(), n);
    auto kedua = arahkan_jawaban(db, "dokumen.unduh", id_besar);
    ASSERT_FALSE(kedua);
    EXPECT_EQ(kedua.error().jenis, JenisGalat::tunggu);
    EXPECT_EQ(kedua.error().ukuran, n);
    auto kecil = arahkan_jawaban(db, "dokumen.unduh", id_kecil);
    ASSERT_TRUE(kecil) << kecil.error();
    EXPECT_EQ(jawaban_json(*kecil)["data"], "JVBERg==");
    // The engine's own callers get the tree, and hold no share.
    auto pohon = arahkan_operasi(db, "dokumen.unduh", id_besar);
    ASSERT_TRUE(pohon) << pohon.error();
    EXPECT_EQ(std::get<TeksJson>(*pertama).isi, pohon->dump());
  }
  EXPECT_EQ(jatah_balasan_terpakai(), 0u);
  EXPECT_EQ(galat("dokumen.unduh", {{"id", "tidak-ada"}}), "Dokumen tidak ditemukan.");
  atur_anggaran_balasan(0);
}

TEST_F(Arahkan, LiburSampaiKePenanganKalender) {
  auto r = arahkan_operasi(db, "libur.daftar", json::object());
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->contains("libur")) << r->dump();
  // The holiday handlers' own refusals come back unchanged.
  auto h = arahkan_operasi(db, "libur.hapus", json::object());
  ASSERT_FALSE(h);
  EXPECT_FALSE(h.error().starts_with("Operasi ")) << h.error();
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// An upload read before the operation's turn answers what the operation
// answers reading it in its turn, refusals at the same point included
// (a missing project before a bad file); without a session nothing is
// read, and a client's text that looks like a reading's name is just a
// bad upload.
TEST_F(Arahkan, UnggahanDibacaSebelumGiliran) {
  const std::string csv = base64_enkode("No;Uraian\n1;Galian\n");
  struct Kasus {
    std::string operasi;
    json args;
  };
  const Kasus kasus[] = {
      {"rab.impor_baca", {{"proyek_id", "p-tawar"}, {"isi", csv}, {"nama_file", "a.csv"}}},
      {"rab.impor_baca", {{"proyek_id", "p-tawar"}, {"isi", base64_enkode("%PDF-1.4 x")}}},
      {"rab.impor_baca", {{"proyek_id", "p-tidak-ada"}, {"isi", "%%%"}}},
      {"rab.impor_baca", {{"proyek_id", "p-tawar"}, {"isi", "  "}}},
      {"rab.impor_periksa", {{"proyek_id", "p-tawar"}, {"isi", "%%%"}}},
      {"besi.impor_baca", {{"isi", csv}, {"nama_file", "a.csv"}}},
      {"besi.impor_baca", {{"isi", base64_enkode("bukan buku kerja")}}},
      {"rap.impor_baca", {{"proyek_id", "p-kontrak"}, {"isi", csv}, {"nama_file", "a.csv"}}},
      {"rap.impor_baca", {{"proyek_id", "p-tawar"}, {"isi", csv}, {"nama_file", "a.csv"}}},
      {"impor.kestrova", {{"isi", csv}}},
      {"dokumen.unggah", {{"proyek_id", "p-tawar"}, {"kategori", "Kontrak"}, {"nama_file", "a.pdf"}, {"isi", "%%%"}}},
      {"dokumen.unggah", {{"proyek_id", "p-tawar"}, {"kategori", "Kontrak"}, {"nama_file", "a.pdf"}, {"isi", " "}}},
      {"dokumen.unggah", {{"proyek_id", "p-tidak-ada"}, {"kategori", "Kontrak"}, {"isi", "%%%"}}},
      {"dokumen.unggah", {{"proyek_id", "p-tawar"}, {"kategori", "Kontrak"}, {"isi", csv}}},
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.operasi + " " + k.args.dump());
    auto langsung = arahkan_operasi(db, k.operasi, k.args);
    json args = k.args;
    Titipan t = baca_unggahan_dulu(baris_uji(k.operasi), args, true);
    EXPECT_NE(args["isi"], k.args["isi"]) << "not read before the turn";
    auto titip = arahkan_operasi(db, k.operasi, args);
    ASSERT_EQ(bool(langsung), bool(titip));
    if (langsung)
      EXPECT_EQ(*langsung, *titip);
    else
      EXPECT_EQ(langsung.error(), titip.error());
  }
  json tanpa_sesi = kasus[0].args;
  Titipan t = baca_unggahan_dulu(baris_uji("rab.impor_baca"), tanpa_sesi, false);
  EXPECT_EQ(tanpa_sesi, kasus[0].args);
  json palsu = {{"proyek_id", "p-tawar"}, {"isi", "titipan:" + std::string(36, '0')}};
  EXPECT_EQ(arahkan_operasi(db, "rab.impor_baca", palsu).error(), "Isi file tidak valid.");
}

}  // namespace
}  // namespace kestrova
