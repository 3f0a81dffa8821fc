/*
 * Runs the supplier and purchase order operations against a test database and compares both their
 * replies and the stored rows. A refusal comes back as a json string, so expected messages are
 * written as json("..."). Most reading and workflow tests put orders straight into the tables,
 * which lets them start from a status or factor that saving would not produce. The saving tests go
 * through `po_simpan` instead and then check what was stored or, after a refusal, that nothing
 * changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "inti/src/akses/otoritas.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/pengadaan/uji_operasi.hpp"

namespace kestrova {
namespace {

// Adds a supplier and row builders to the shared fixture. Project "p", the bag unit `zak` (50 kg
// of S1) and the request helpers are inherited.
class Po : public uji::Operasi {
 protected:
  // The base has to be set up before the supplier can be stored. Its id is the one that `po_args`
  // and `po` write into their orders.
  void SetUp() override {
    uji::Operasi::SetUp();
    pemasok("sup-toko-1");
  }
  // StatusDanAksi fixes the clock; releasing it here keeps that time from reaching later tests in
  // the same process.
  void TearDown() override {
    atur_jam_uji(std::nullopt);
    uji::Operasi::TearDown();
  }
  // Quantity and price are json so that a case can pass text, zero or a negative number as well as
  // a valid value.
  json semen(const json& jumlah = 10, const json& harga = 1000) {
    return {{"kode", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"}, {"jumlah", jumlah}, {"harga", harga}};
  }
  // Arguments for an order that can be saved. Without an id the key is left out altogether, so
  // `po_simpan` makes up its own.
  json po_args(json baris, const std::string& id = "") {
    json a = {{"proyek_id", "p"}, {"tanggal", "2026-01-10"}, {"pemasok_id", "sup-toko-1"}, {"baris", std::move(baris)},
              {"_oleh", "Bu Beli"}, {"_oleh_id", "u7"}};
    if (!id.empty()) a["id"] = id;
    return a;
  }
  // Orders and lines written as the tables hold them.
  void po(const std::string& id, const std::string& status, double ppn = 0, double ongkir = 0,
          const std::string& tanggal = "2026-01-10", const std::string& p = "p") {
    // Goes around `po_simpan`, so any status and any project can be set. The creation time is the
    // same for each row, which leaves the date to decide the order in lists.
    auto r = db.ubah("INSERT INTO po(id, proyek_id, nomor, tanggal, pemasok_id, status, ppn_persen, ongkir, pembuat_id, "
                     "pembuat, dibuat) VALUES (?1, ?6, 'PO-' || ?1, ?5, 'sup-toko-1', ?2, ?3, ?4, 'u', 'U', '1')",
                     id, status, ppn, ongkir, tanggal, p);
    ASSERT_TRUE(r) << r.error();
  }
  // The line id becomes order id, dash, `urut`, the form that `terima` is given later. `harga` is
  // per purchase unit.
  void po_baris(const std::string& po_id, int urut, const std::string& kunci, double jumlah_beli, double harga,
                double faktor = 1, const json& mr_baris_id = nullptr) {
    // The stock quantity is derived as `jumlah_beli` times `faktor`: 2 with a factor of 50 is
    // stored as 100. The key serves as code and key alike.
    auto r = db.ubah("INSERT INTO po_baris(id, po_id, urut, mr_baris_id, kode, kunci, nama, satuan, jumlah, harga, "
                     "satuan_beli, jumlah_beli, faktor) VALUES (?1 || '-' || ?2, ?1, ?2, ?7, ?3, ?3, 'Bahan ' || ?3, "
                     "'kg', ?4 * ?6, ?5, 'kg', ?4, ?6)",
                     po_id, urut, kunci, jumlah_beli, harga, faktor, mr_baris_id);
    ASSERT_TRUE(r) << r.error();
  }
  // Records one delivery of an order line, in stock units. Each call makes its own receipt, so the
  // same line can be delivered in parts.
  void terima(const std::string& po_baris_id, double jumlah) {
    // Static so that each receipt gets a fresh id; the number itself carries no meaning in the
    // tests.
    static int n = 0;
    const std::string id = "tr-uji-" + std::to_string(++n);
    sql("INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) VALUES ('" + id +
        "', 'p', '2026-01-12', 'u', 'U', '1')");
    auto r = db.ubah("INSERT INTO terima_baris(id, terima_id, po_baris_id, kunci, nama, satuan, jumlah) "
                     "VALUES (?1 || '-0', ?1, ?2, 'S1', 'Semen', 'kg', ?3)",
                     id, po_baris_id, jumlah);
    ASSERT_TRUE(r) << r.error();
  }
  // Turns an error into its text, so that a missing order can be compared like any other reply.
  json detail(const std::string& id) {
    auto r = detail_po(db, id);
    return r ? *r : json(r.error());
  }
};

// ---- suppliers ---------------------------------------------------------------

TEST_F(Po, Pemasok) {
  // Sends one supplier to the save operation and returns its reply or refusal text.
  auto simpan = [&](json a) { return hasil(pengadaan_pemasok_simpan, std::move(a)); };
  // A name of blanks only counts as no name.
  EXPECT_EQ(simpan({{"nama", "  "}}), json("Nama pemasok wajib diisi."));
  // The name goes in with blanks around it and the phone as a number; the clash test below relies
  // on the name being trimmed.
  auto baru = simpan({{"nama", " Toko Maju "}, {"alamat", " Jl. Raya 1 "}, {"telp", 812}, {"aktif", "false"}});
  ASSERT_TRUE(baru.is_object()) << baru;
  const std::string id = baru["id"];
  // 36 characters is the length of a UUID in text form, so the id was generated.
  EXPECT_EQ(id.size(), 36u);
  // Names clash regardless of capitals, both for a new supplier and for renaming a different
  // existing one.
  EXPECT_EQ(simpan({{"nama", "TOKO MAJU"}}), json("Pemasok \"TOKO MAJU\" sudah ada."));
  EXPECT_EQ(simpan({{"nama", "toko maju"}, {"id", "sup-toko-1"}}), json("Pemasok \"toko maju\" sudah ada."));
  // Its own id never clashes: a change of capitals only.
  EXPECT_EQ(simpan({{"nama", "TOKO MAJU"}, {"id", id}, {"kontak", "Pak Ali"}})["id"], id);
  // Only A to Z fold: accented capitals are another name.
  EXPECT_TRUE(simpan({{"nama", "Étoile Baja"}}).is_object());
  EXPECT_TRUE(simpan({{"nama", "étoile baja"}}).is_object());
  // An id that names no supplier yet creates one under that id, here already retired.
  EXPECT_TRUE(simpan({{"nama", "beton Jaya"}, {"id", "sup-lama-99"}, {"aktif", false}}).is_object());
  EXPECT_TRUE(simpan({{"nama", "Alam Pasir"}, {"aktif", 0}}).is_object());  // only false retires

  auto daftar = hasil(pengadaan_pemasok, json::object());
  std::vector<std::string> nama;
  // Marks retired suppliers in the text, so one comparison covers both order and state.
  for (const auto& s : daftar) nama.push_back(s["nama"].get<std::string>() + (s["aktif"] == true ? "" : " (nonaktif)"));
  // Active first, then by name byte for byte (capitals before small letters).
  EXPECT_EQ(nama, (std::vector<std::string>{"Alam Pasir", "TOKO MAJU", "Toko Bangunan", "Étoile Baja", "étoile baja",
                                            "beton Jaya (nonaktif)"}));
  auto maju = std::find_if(daftar.begin(), daftar.end(), [&](const json& s) { return s["id"] == id; });
  // Stops the test here if the supplier is missing; the iterator is dereferenced next.
  ASSERT_NE(maju, daftar.end());
  // Saved whole: what the second save left out is empty again.
  EXPECT_EQ(*maju, (json{{"id", id}, {"nama", "TOKO MAJU"}, {"alamat", ""}, {"telp", ""}, {"kontak", "Pak Ali"},
                         {"npwp", ""}, {"catatan", ""}, {"aktif", true}}));
  // A retired supplier saved without `aktif` is active again, its creation time kept.
  sql("UPDATE pemasok SET dibuat = '42' WHERE id = 'sup-lama-99'");
  // The stored time was set to a recognisable 42 first, so a save that wrote a new creation time
  // would show.
  EXPECT_TRUE(simpan({{"nama", "Beton Jaya"}, {"id", "sup-lama-99"}}).is_object());
  EXPECT_EQ(semua("SELECT aktif, dibuat FROM pemasok WHERE id = 'sup-lama-99'"),
            json::parse(R"([{"aktif":1,"dibuat":"42"}])"));
}

// ---- saving ----------------------------------------------------------------------

TEST_F(Po, SimpanDitolak) {
  // Each case changes one part of an order that would otherwise be saved, and expects exactly one
  // message. The rows made first supply what the cases refer to: a project without a contract, an
  // order of project q and an order already submitted.
  proyek("tawar");
  po("po-proyek-q", "draf", 0, 0, "2026-01-10", "q");
  po("po-diajukan", "diajukan");
  // Two request lines of 100 kg, each failing a single condition: one belongs to p but still waits
  // for approval, the other is approved but belongs to q.
  sql("INSERT INTO mr(id, proyek_id, nomor, tanggal, pembuat_id, pembuat, dibuat, status) VALUES "
      "('mr-tunggu', 'p', 'PM', '2026-01-05', 'u', 'U', '1', 'diajukan'), "
      "('mr-q', 'q', 'PM', '2026-01-05', 'u', 'U', '1', 'disetujui');"
      "INSERT INTO mr_baris(id, mr_id, urut, kunci, nama, satuan, jumlah) VALUES "
      "('mr-tunggu-0', 'mr-tunggu', 0, 'S1', 'Semen', 'kg', 100), ('mr-q-0', 'mr-q', 0, 'S1', 'Semen', 'kg', 100)");
  // A valid cement line tied to the given request line, so only the request check can refuse it.
  auto dengan_mr = [&](const char* mr) {
    json b = semen();
    b["mr_baris_id"] = mr;
    return json::array({b});
  };
  // `ubah` holds top-level arguments that replace those of the valid order, and `harap` is the
  // full refusal text.
  struct {
    const char* nama;
    json ubah;
    std::string harap;
  } kasus[] = {
      {"tanpa proyek", {{"proyek_id", nullptr}}, "Proyek wajib diisi."},
      {"belum kontrak", {{"proyek_id", "tawar"}}, "Pengadaan dimulai setelah kontrak dicatat (tab Kontrak)."},
      {"po proyek lain", {{"id", "po-proyek-q"}}, "PO dari proyek lain."},
      {"sudah diajukan", {{"id", "po-diajukan"}},
       "PO yang sudah diajukan/disetujui tidak bisa diubah. Tarik kembali ke draf (selama belum disetujui) atau batalkan."},
      {"tanpa tanggal", {{"tanggal", " "}}, "Tanggal PO wajib diisi."},
      {"tanggal salah", {{"tanggal", "10-01-2026"}}, "Tanggal \"10-01-2026\" tidak valid."},
      {"tanpa pemasok", {{"pemasok_id", ""}}, "Pemasok wajib diisi."},
      {"pemasok asing", {{"pemasok_id", "sup-tidak-ada"}}, "Pemasok tidak ditemukan."},
      {"ppn lebih 100", {{"ppn_persen", 100.5}}, "PPN 0–100%, ongkos kirim tidak negatif."},
      {"ppn negatif", {{"ppn_persen", "-1"}}, "PPN 0–100%, ongkos kirim tidak negatif."},
      {"ongkir negatif", {{"ongkir", -0.01}}, "PPN 0–100%, ongkos kirim tidak negatif."},
      {"tanpa satuan", {{"baris", {{{"nama", "Semen Portland"}, {"jumlah", 1}, {"harga", 1}}}}},
       "Satuan \"Semen Portland\" wajib diisi."},
      {"jumlah nol", {{"baris", {semen(0)}}}, "Jumlah \"Semen Portland\" harus angka lebih dari 0."},
      {"jumlah teks", {{"baris", {semen("banyak")}}}, "Jumlah \"Semen Portland\" harus angka lebih dari 0."},
      {"harga teks", {{"baris", {semen(1, "murah")}}}, "Harga satuan \"Semen Portland\" harus angka."},
      {"harga negatif", {{"baris", {semen(1, -5)}}}, "Harga satuan \"Semen Portland\" harus angka."},
      {"harga nol", {{"baris", {semen(1, "0")}}},
       "Harga satuan \"Semen Portland\" masih 0. Isi harga dari penawaran pemasok."},
      {"baris permintaan asing", {{"baris", dengan_mr("mr-tidak-ada-0")}}, "Baris permintaan tidak ditemukan."},
      {"permintaan proyek lain", {{"baris", dengan_mr("mr-q-0")}}, "Permintaan dari proyek lain."},
      {"permintaan belum disetujui", {{"baris", dengan_mr("mr-tunggu-0")}}, "Permintaan belum disetujui PM."},
      {"tanpa baris", {{"baris", nullptr}}, "PO masih kosong."},
      {"baris bukan daftar", {{"baris", {{"nama", "Semen"}}}}, "PO masih kosong."},
      {"baris tanpa nama", {{"baris", {{{"nama", " "}, {"jumlah", 1}}, 7}}}, "PO masih kosong."},
  };
  // The arguments are rebuilt for each case, so no change carries over into the next.
  for (const auto& k : kasus) {
    json args = po_args({semen()}, "po-baru-satu");
    for (auto& [kunci, nilai] : k.ubah.items()) args[kunci] = nilai;
    EXPECT_EQ(hasil(po_simpan, args), json(k.harap)) << k.nama;
    // A refused save must leave no order head behind. The two cases that bring their own id
    // address rows that exist already.
    EXPECT_EQ(hitung("SELECT count(*) FROM po WHERE id = 'po-baru-satu'"), 0) << k.nama;
  }
}

// Follows an order from first save through later changes: what is normalised, what is generated,
// and which fields survive when it is saved again.
TEST_F(Po, SimpanBaruDanUbah) {
  // The nameless second entry is to be skipped. The nails use local number forms: "2,5" is two and
  // a half and "18.000" is eighteen thousand.
  json args = po_args({semen(4, 65000), {{"nama", ""}}, {{"nama", "Paku"}, {"kode", "P9"}, {"satuan", "kg"}, {"jumlah", "2,5"},
                                                          {"harga", "18.000"}}});
  // The quantity 4 now means four bags, and 65,000 is the price of one bag.
  args["baris"][0]["satuan_beli_id"] = zak;
  // Unreadable VAT is stored as 0 and not refused.
  args["ppn_persen"] = "abc";
  // A date without leading zeros is accepted and stored as 2026-02-03, which also gives the number
  // its II/2026.
  args["tanggal"] = "2026-2-3";
  args["catatan"] = "  kirim pagi ";
  auto r = hasil(po_simpan, args);
  ASSERT_TRUE(r.is_object()) << r;
  const std::string id = r["id"];
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(semua("SELECT nomor, tanggal, status, ppn_persen, catatan, pembuat_id, pembuat FROM po WHERE id = '" + id + "'"),
            json::parse(R"([{"nomor":"PO-001/II/2026","tanggal":"2026-02-03","status":"draf","ppn_persen":0.0,
              "catatan":"kirim pagi","pembuat_id":"u7","pembuat":"Bu Beli"}])"));
  // Ids keep the position sent; urut counts the stored lines. Four bags of
  // 50 kg at 65,000 a bag are 200 kg.
  EXPECT_EQ(semua("SELECT id, urut, kode, kunci, nama, satuan, jumlah, harga, satuan_beli, jumlah_beli, faktor "
                  "FROM po_baris ORDER BY urut"),
            json::parse(R"([
    {"id":")" + id + R"(-0","urut":0,"kode":"S1","kunci":"S1","nama":"Semen Portland","satuan":"kg","jumlah":200.0,
     "harga":65000.0,"satuan_beli":"zak","jumlah_beli":4.0,"faktor":50.0},
    {"id":")" + id + R"(-2","urut":1,"kode":"P9","kunci":"P9","nama":"Paku","satuan":"kg","jumlah":2.5,
     "harga":18000.0,"satuan_beli":"kg","jumlah_beli":2.5,"faktor":1.0}])"));
  // Reading back, the line is worth 4 × 65,000 = 260,000, and the price per kg is 65,000 / 50 =
  // 1300.
  auto d = detail(id);
  EXPECT_EQ(d["baris"][0]["nilai"], 260000.0);
  EXPECT_EQ(d["baris"][0]["harga_dasar"], 1300.0);
  // The gate values the order by its own total, not kilograms × bag price.
  EXPECT_DOUBLE_EQ(nilai_po_otoritas(db, id).value(), 260000 + 45000);

  // A given id that names no order makes one under it; a typed number is kept.
  json lain = po_args({semen()}, "po-dari-layar-1");
  // Blanks around the typed number are to be dropped.
  lain["nomor"] = "  PO/KHUSUS/7 ";
  lain["ppn_persen"] = "11";
  EXPECT_EQ(hasil(po_simpan, lain)["id"], "po-dari-layar-1");
  lain["ppn_persen"] = 100;
  // The order exists by now, so this number must have no effect; the check below still finds
  // PO/KHUSUS/7.
  lain["nomor"] = "diabaikan";
  // Two lines on this save and one on the next show that lines are replaced and not added to.
  lain["baris"] = {semen(1), semen(2)};
  // Makes the order look rejected by hand, with all three decision fields filled, to see which of
  // them a new save clears.
  sql("UPDATE po SET status = 'ditolak', setuju_oleh = 'Pak PM', setuju_waktu = '5', setuju_catatan = 'mahal' "
      "WHERE id = 'po-dari-layar-1'");
  EXPECT_EQ(hasil(po_simpan, lain)["id"], "po-dari-layar-1");
  lain["baris"] = {semen(3)};
  EXPECT_EQ(hasil(po_simpan, lain)["id"], "po-dari-layar-1");
  // Name and time of the decision are gone and the status is draft again, while the decision note
  // "mahal" remains.
  EXPECT_EQ(semua("SELECT nomor, status, ppn_persen, setuju_oleh, setuju_waktu, setuju_catatan, pembuat FROM po "
                  "WHERE id = 'po-dari-layar-1'"),
            json::parse(R"([{"nomor":"PO/KHUSUS/7","status":"draf","ppn_persen":100.0,"setuju_oleh":null,
              "setuju_waktu":null,"setuju_catatan":"mahal","pembuat":"Bu Beli"}])"));
  // Just the line of the last save is left, and it uses position 0 again.
  EXPECT_EQ(semua("SELECT id, jumlah FROM po_baris WHERE po_id = 'po-dari-layar-1'"),
            json::parse(R"([{"id":"po-dari-layar-1-0","jumlah":3.0}])"));
}

// Ten lines at the largest amount make an order of exactly
// Rp 1.000.000.000.000.000; one rupiah more by a line, freight or VAT is
// refused, for a new order and for a change of the stored one, which keeps
// its lines.
TEST_F(Po, TotalSampaiBatas) {
  // One line is 1e6 × 1e8 = 1e14, so ten make 1e15, the limit itself.
  const json sepuluh = json::array({semen(1e6, 1e8), semen(1e6, 1e8), semen(1e6, 1e8), semen(1e6, 1e8), semen(1e6, 1e8),
                                    semen(1e6, 1e8), semen(1e6, 1e8), semen(1e6, 1e8), semen(1e6, 1e8), semen(1e6, 1e8)});
  // The limit is inclusive: an order of exactly that total is saved.
  EXPECT_EQ(hasil(po_simpan, po_args(sepuluh, "po-batas-0001"))["id"], "po-batas-0001");
  json sebelas = sepuluh;
  // A line worth one rupiah is the smallest step over the limit that the whole amounts here can
  // make.
  sebelas.push_back(semen(1, 1));
  // Taken from the same helper that `po_simpan` uses. The amount passed is not the one in the
  // cases, so the message must not depend on it.
  const json tolak = *tolak_jumlah(2e15, "PO ini");
  // `lain` is merged over the order's arguments, for the cases where something other than the
  // lines goes over the limit.
  struct Kasus {
    const char* nama;
    json baris;
    json lain;
  } kasus[] = {
      {"baris lagi", sebelas, json::object()},
      {"ongkir", sepuluh, {{"ongkir", 1}}},
      {"ppn", sepuluh, {{"ppn_persen", 11}}},
  };
  for (const auto& k : kasus)
    for (const char* id : {"po-batas-0001", "po-batas-0002"}) {
      // The first id is the stored order and the second names none, so each case runs once as a
      // change and once as a new order.
      json a = po_args(k.baris, id);
      a.update(k.lain);
      EXPECT_EQ(hasil(po_simpan, a), tolak) << k.nama << " " << id;
    }
  // None of the refused saves created the second order.
  EXPECT_EQ(hitung("SELECT count(*) FROM po"), 1);
  // The stored order still has its ten lines: the refusal came before the old lines were deleted.
  EXPECT_EQ(hitung("SELECT count(*) FROM po_baris WHERE po_id = 'po-batas-0001'"), 10);
  // Neither the freight nor the VAT of the refused cases reached the head.
  EXPECT_EQ(hitung("SELECT count(*) FROM po WHERE ongkir = 0 AND ppn_persen = 0"), 1);
  // A line Rp 1.000.000 cheaper leaves room for that much freight.
  json murah = po_args(sepuluh, "po-batas-0001");
  // One rupiah less on each of 1e6 units takes 1,000,000 off the line, and the freight below fills
  // exactly that gap, so the total is at the limit again.
  murah["baris"][9] = semen(1e6, 1e8 - 1);
  murah["ongkir"] = 1e6;
  EXPECT_EQ(hasil(po_simpan, murah)["id"], "po-batas-0001");
  EXPECT_EQ(hitung("SELECT count(*) FROM po WHERE ongkir = 1000000"), 1);
}

// A steel line bought in bars of one diameter is stored under that
// diameter, with its name; the undivided parent is refused.
TEST_F(Po, BesiPerDiameter) {
  // The steel needs a price and a use in the analyses before `susun` is run.
  sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES ('p', 'BU', 'Besi beton ulir', 'kg', "
      "'B', 1, '1'); INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES ('p', 'X', 10, 'BU', 1)");
  susun();
  // The id of the purchase unit for a D16 bar, looked up because the test does not choose it.
  const std::string d16 = satu_teks("SELECT id FROM satuan_beli WHERE kunci = 'BU#D16' AND satuan = 'batang'");
  // Without this id the following saves would fail for another reason, so the test stops here.
  ASSERT_FALSE(d16.empty());
  // The typed name is "besi 16"; the rows below must carry the name of the diameter instead.
  json besi = {{"kode", "BU"}, {"nama", "besi 16"}, {"satuan", "kg"}, {"jumlah", 3}, {"harga", 250000},
               {"satuan_beli_id", d16}};
  ASSERT_TRUE(hasil(po_simpan, po_args({besi}, "po-besi-0001")).is_object());
  // The same line goes through a material request as well, to show that both documents resolve the
  // diameter alike.
  json mr = besi;
  mr["item_id"] = "i-p";
  ASSERT_TRUE(hasil(permintaan_kirim, mr_args("mr-besi-0001", {mr})).is_object());
  // Three bars of 18.94 kg each, so the stock quantity is 56.82 kg. The code stays BU while the
  // key names the diameter.
  const json harap = {{"kode", "BU"}, {"kunci", "BU#D16"}, {"nama", "Besi ulir D16"}, {"satuan_beli", "batang"},
                      {"jumlah", 3 * 18.94}};
  for (const char* t : {"po_baris", "mr_baris"})
    EXPECT_EQ(semua(std::string("SELECT kode, kunci, nama, satuan_beli, jumlah FROM ") + t)[0], harap) << t;
  // Without a purchase unit nothing tells the diameter, so the line cannot be placed under a stock
  // key.
  besi.erase("satuan_beli_id");
  EXPECT_EQ(hasil(po_simpan, po_args({besi}, "po-besi-0002")),
            json("\"besi 16\": pilih diameternya (mis. batang D16), agar stok per diameter tidak tercampur."));
}

// A request line of 100 kg with 40 kg on another live order.
TEST_F(Po, BatasSisaPermintaan) {
  // The approved request line that all orders in this test draw from.
  const std::string mb = kirim_semen("mr-seratus-1", 100);
  // The cancelled and rejected orders of 50 kg each must not count. If they did, nothing would be
  // left of the 100 kg and the first save below would fail.
  po("po-lain-hidup", "dikirim");
  po_baris("po-lain-hidup", 0, "S1", 40, 1, 1, mb);
  po("po-lain-batal", "batal");
  po_baris("po-lain-batal", 0, "S1", 50, 1, 1, mb);
  po("po-lain-tolak", "ditolak");
  po_baris("po-lain-tolak", 0, "S1", 50, 1, 1, mb);
  // A cement line tied to the request; with a purchase unit the quantity is in bags, without one
  // in kg.
  auto baris = [&](json jumlah, json satuan_beli = nullptr) {
    json b = semen(std::move(jumlah));
    b["mr_baris_id"] = mb;
    if (!satuan_beli.is_null()) b["satuan_beli_id"] = satuan_beli;
    return b;
  };
  // 60.005 with the 40 ordered elsewhere is 100.005, inside the margin that ends at 100.01.
  EXPECT_EQ(hasil(po_simpan, po_args({baris(60.005)}, "po-ini-12345"))["id"], "po-ini-12345");
  // Its own earlier lines do not count when it is saved again.
  EXPECT_EQ(hasil(po_simpan, po_args({baris(60)}, "po-ini-12345"))["id"], "po-ini-12345");
  // 60.02 comes to 100.02 and is over the margin, but the message states the plain remainder of
  // 60.
  EXPECT_EQ(hasil(po_simpan, po_args({baris(60.02)}, "po-ini-12345")),
            json("\"Semen Portland\": jumlah PO (60,02 kg) melebihi sisa permintaan (60 kg)."));
  // Lines of one save on the same request line count together.
  EXPECT_EQ(hasil(po_simpan, po_args({baris(30), baris(30.02)}, "po-ini-12345")),
            json("\"Semen Portland\": jumlah PO (30,02 kg) melebihi sisa permintaan (30 kg)."));
  // Both refused saves left the last accepted line of 60 kg in place.
  EXPECT_EQ(semua("SELECT jumlah FROM po_baris WHERE po_id = 'po-ini-12345'"), json::parse(R"([{"jumlah":60.0}])"));

  // Purchase units are measured in stock units: 2 bags are 100 kg.
  sql("DELETE FROM po_baris; DELETE FROM po");
  // Two bags use up the request exactly, with no other order left.
  EXPECT_TRUE(hasil(po_simpan, po_args({baris(2, zak)}, "po-zak-12345")).is_object());
  // A draft reserves its quantity as well: this single kilogram leaves 99 for the bags.
  po("po-satu-kg", "draf");
  po_baris("po-satu-kg", 0, "S1", 1, 1, 1, mb);
  EXPECT_EQ(hasil(po_simpan, po_args({baris(2, zak)}, "po-zak-12345")),
            json("\"Semen Portland\": jumlah PO (100 kg) melebihi sisa permintaan (99 kg)."));
}

// ---- workflow ----------------------------------------------------------------------

TEST_F(Po, StatusDanAksi) {
  // Tries each action on each status with a fresh order, then the actions that need a reason but
  // get none.
  atur_jam_uji(int64_t(1774987200000));  // 2026-03-31 20:00 UTC, already 1 April in WIB
  // The order of these two lists must match the rows and columns of the table below.
  const char* status[] = {"draf", "diajukan", "disetujui", "ditolak", "dikirim", "selesai", "batal"};
  // "hapus" is not an action of `po_status` and stands for unknown ones; it must be refused in
  // each status.
  const char* aksi[] = {"ajukan", "tarik", "setujui", "tolak", "kirim", "batal", "tutup", "hapus"};
  // New status per action (columns) and status (rows); "-" refused.
  const char* baru[7][8] = {
      {"diajukan", "-", "-", "-", "-", "batal", "-", "-"},
      {"-", "draf", "disetujui", "ditolak", "-", "batal", "-", "-"},
      {"-", "-", "-", "-", "dikirim", "batal", "selesai", "-"},
      {"diajukan", "-", "-", "-", "-", "batal", "-", "-"},
      {"-", "-", "-", "-", "-", "batal", "selesai", "-"},
      {"-", "-", "-", "-", "-", "-", "-", "-"},
      {"-", "-", "-", "-", "-", "-", "-", "-"},
  };
  // Builds the expected refusal. Submitting and deciding have sentences of their own; the other
  // actions share the one that names action and status.
  auto tolak = [](const std::string& a, const std::string& s) {
    if (a == "ajukan") return std::string("PO sudah diajukan.");
    if (a == "setujui" || a == "tolak") return std::string("Hanya PO yang diajukan yang bisa disetujui/ditolak.");
    return "Aksi \"" + a + "\" tidak bisa untuk PO berstatus " + s + ".";
  };
  int n = 0;
  for (int s = 0; s < 7; ++s)
    for (int a = 0; a < 8; ++a) {
      // A new order for each pair, so that one transition cannot affect the next.
      const std::string id = "po-status-" + std::to_string(++n);
      po(id, status[s]);
      // A blank note and an old decision note are set first, so the check can tell a field that
      // was written from one that was left alone.
      sql("UPDATE po SET catatan = ' ', setuju_catatan = 'lama' WHERE id = '" + id + "'");
      // Action and note are sent with blanks around them, which must not matter.
      auto r = hasil(po_status, {{"id", id}, {"aksi", std::string(" ") + aksi[a]}, {"catatan", " alasan "},
                                 {"_oleh", "Pak PM"}});
      const std::string b = baru[s][a];
      const std::string sebut = std::string(status[s]) + " " + aksi[a];
      auto simpan = semua("SELECT status, catatan, setuju_oleh, setuju_catatan, kirim_tanggal FROM po WHERE id = '" + id + "'")[0];
      if (b == "-") {
        EXPECT_EQ(r, json(tolak(aksi[a], status[s]))) << sebut;
        // A refused action must also leave the stored status as it was.
        EXPECT_EQ(simpan["status"], status[s]) << sebut;
        continue;
      }
      EXPECT_EQ(r, (json{{"status", b}})) << sebut;
      // The blank stays when no note line is added. Otherwise blank, line feed and note are joined
      // and trimmed of blanks only, so the text begins with the line feed.
      std::string catatan = " ";
      if (b == "diajukan" || b == "draf") catatan = "\nCatatan: alasan";
      if (b == "batal") catatan = "\nDibatalkan: alasan";
      if (b == "selesai") catatan = "\nDitutup: alasan";
      // Only approving and rejecting fill the decision fields; for other actions the old note
      // "lama" must survive.
      const bool putusan = b == "disetujui" || b == "ditolak";
      // Compares all five fields at once, so a transition that writes a field it should not touch
      // fails too. The sending date is that of WIB, one day ahead of UTC at the fixed time.
      EXPECT_EQ(simpan, (json{{"status", b}, {"catatan", catatan}, {"setuju_oleh", putusan ? json("Pak PM") : json(nullptr)},
                              {"setuju_catatan", putusan ? "alasan" : "lama"},
                              {"kirim_tanggal", b == "dikirim" ? json("2026-04-01") : json(nullptr)}}))
          << sebut;
    }

  // Without a note: the reasons that are required, and nothing appended.
  po("po-tanpa-catatan", "diajukan");
  // Both notes start with text, so that an unwanted change to either would be seen.
  sql("UPDATE po SET catatan = 'pesan awal', setuju_catatan = 'ditolak dulu' WHERE id = 'po-tanpa-catatan'");
  const json tanpa = {{"id", "po-tanpa-catatan"}};
  // Sends an action without the note argument.
  auto status_dengan = [&](const char* a) {
    json x = tanpa;
    x["aksi"] = a;
    return hasil(po_status, x);
  };
  // The sequence matters: the two refusals leave the order submitted, so it can then be approved,
  // and only an approved order gets as far as the missing reason for closing.
  EXPECT_EQ(status_dengan("tolak"), json("Tulis alasan penolakan."));
  EXPECT_EQ(status_dengan("batal"), json("Tulis alasan pembatalan."));
  EXPECT_EQ(status_dengan("setujui")["status"], "disetujui");
  EXPECT_EQ(status_dengan("tutup"), json("Tulis alasan menutup PO (mis. sisa tidak jadi dikirim)."));
  // Approving without a note replaces the old decision note with an empty one, and the refusals
  // appended nothing to `catatan`.
  EXPECT_EQ(semua("SELECT catatan, setuju_catatan FROM po WHERE id = 'po-tanpa-catatan'"),
            json::parse(R"([{"catatan":"pesan awal","setuju_catatan":""}])"));
  EXPECT_EQ(hasil(po_status, {{"id", "po-tidak-ada"}, {"aksi", "ajukan"}}), json("PO tidak ditemukan."));
  EXPECT_EQ(hasil(po_status, {{"id", "po-tanpa-catatan"}}), json("Aksi wajib diisi."));
  EXPECT_EQ(hasil(po_status, {{"aksi", "ajukan"}}), json("PO wajib diisi."));
}

// Half a kilogram of ten received is enough to block cancelling, even with a reason given; closing
// the same order then works.
TEST_F(Po, BatalSetelahDiterimaDitutup) {
  po("po-dikirim-1", "dikirim");
  po_baris("po-dikirim-1", 0, "S1", 10, 1000);
  terima("po-dikirim-1-0", 0.5);
  EXPECT_EQ(hasil(po_status, {{"id", "po-dikirim-1"}, {"aksi", "batal"}, {"catatan", "x"}}),
            json("Sebagian barang sudah diterima; gunakan \"Tutup PO\" untuk membatalkan sisanya."));
  EXPECT_EQ(hasil(po_status, {{"id", "po-dikirim-1"}, {"aksi", "tutup"}, {"catatan", "sisa tidak dikirim"}})["status"],
            "selesai");
  // The order had no note, so the line feed that separates the note lines comes first.
  EXPECT_EQ(satu_teks("SELECT catatan FROM po WHERE id = 'po-dikirim-1'"), "\nDitutup: sisa tidak dikirim");
}

// ---- reading ------------------------------------------------------------------------

TEST_F(Po, DetailJumlahDanTerbilang) {
  // Freight is 20 and VAT 10%. The two lines are worth 10 × 30 + 4 × 20 = 380.
  po("po-380", "draf", 10, 20);
  po_baris("po-380", 0, "S1", 10, 30);
  po_baris("po-380", 1, "P3", 4, 20);
  auto d = detail("po-380");
  ASSERT_TRUE(d.is_object()) << d;
  EXPECT_EQ(d["subtotal"], 380.0);
  // 10% of goods and freight together, 380 + 20; on the goods alone it would be 38.
  EXPECT_EQ(d["ppn"], 40.0);
  EXPECT_EQ(d["total"], 440.0);
  EXPECT_EQ(d["terbilang"], terbilang_rupiah(440));
  EXPECT_EQ(d["pemasok"], "Toko Bangunan");
  // Nothing has been received yet.
  EXPECT_EQ(d["lengkap"], false);
  EXPECT_EQ(d["baris"].size(), 2u);

  // `harga` is the wanted order total and `harap` the whole rupiah amount that is spelled out:
  // halves go up, so 250.5 reads as 251.
  struct {
    double harga, harap;
  } bulat[] = {{250.5, 251}, {250.4, 250}, {1999.6, 2000}};
  for (const auto& k : bulat) {
    // The line gets the same id in each round, so the earlier one must go first.
    sql("DELETE FROM po_baris");
    po_baris("po-380", 0, "S1", 1, 1);
    // The line is worth 1, and the freight supplies the rest of the total: 249.5 for 250.5.
    sql("UPDATE po SET ppn_persen = 0, ongkir = " + std::to_string(k.harga - 1) + " WHERE id = 'po-380'");
    EXPECT_EQ(detail("po-380")["terbilang"], terbilang_rupiah(k.harap)) << k.harga;
  }
  // Makes sure the texts for neighbouring amounts differ; otherwise the rounding cases above would
  // prove nothing.
  EXPECT_NE(terbilang_rupiah(251), terbilang_rupiah(250));

  // No lines: the delivery cost and its VAT only, never complete.
  po("po-kosong", "draf", 11, 1000);
  // Without a supplier the order must still be read: the id comes back null and the name as empty
  // text.
  sql("UPDATE po SET pemasok_id = NULL WHERE id = 'po-kosong'");
  auto k = detail("po-kosong");
  EXPECT_EQ(k["subtotal"], 0.0);
  // 11% of the freight of 1000, as there are no goods.
  EXPECT_DOUBLE_EQ(k["ppn"].get<double>(), 110);
  EXPECT_EQ(k["lengkap"], false);
  EXPECT_EQ(k["pemasok"], "");
  EXPECT_EQ(k["pemasok_id"], nullptr);
  // An unknown id gives an error and not an empty order.
  EXPECT_EQ(detail("po-tidak-ada"), json("PO tidak ditemukan."));
  EXPECT_EQ(hasil(po_baca, {{"id", ""}}), json("PO wajib diisi."));
}

TEST_F(Po, DetailDiterimaDanLengkap) {
  po("po-terima", "dikirim");
  po_baris("po-terima", 0, "S1", 2, 300000, 50);  // 100 kg in two bags
  // The stock quantity is 1 × 0 = 0 as well, so the line has neither a base price nor a received
  // quantity in purchase units.
  po_baris("po-terima", 1, "P9", 1, 7, 0);  // a factor of 0 cannot divide
  terima("po-terima-0", 50);
  auto d = detail("po-terima");
  const auto& b = d["baris"];
  EXPECT_EQ(b[0]["jumlah"], 100.0);
  EXPECT_EQ(b[0]["nilai"], 600000.0);
  // 300,000 a bag over 50 kg.
  EXPECT_EQ(b[0]["harga_dasar"], 6000.0);
  EXPECT_EQ(b[0]["diterima"], 50.0);
  // The 50 kg delivered are one bag of 50.
  EXPECT_EQ(b[0]["diterima_beli"], 1.0);
  // 7 / 0 and 0 / 0 are not finite numbers and must arrive as null.
  EXPECT_EQ(b[1]["harga_dasar"], nullptr);
  EXPECT_EQ(b[1]["diterima_beli"], nullptr);

  // Complete from 99.9999999 of 100; at 99.9 not.
  po("po-lengkap", "dikirim");
  po_baris("po-lengkap", 0, "P3", 100, 1);
  terima("po-lengkap-0", 99.9);
  EXPECT_EQ(detail("po-lengkap")["lengkap"], false);
  // A second delivery of the same line brings the sum to 99.9999999, just above the limit of
  // 99.999999899.
  terima("po-lengkap-0", 0.0999999);
  EXPECT_EQ(detail("po-lengkap")["lengkap"], true);
}

TEST_F(Po, DaftarDanMenungguPesan) {
  // A project without orders or requests gives two empty lists, not an error.
  EXPECT_EQ(hasil(po_daftar, {{"proyek_id", "p"}}), json::parse(R"({"po":[],"menunggu_pesan":[]})"));
  // A request of 100 kg ordered in bags of 50: 25 kg ordered leaves 1.5 bags.
  auto r = jalan(permintaan_kirim, mr_args("mr-zak-00001", {{{"kode", "S1"}, {"nama", "Semen Portland"}, {"satuan", "kg"},
                                                             {"jumlah", 2}, {"satuan_beli_id", zak}}}, "2026-01-03"));
  ASSERT_TRUE(r) << r.error();
  // Only approved requests can wait for an order, so this one is approved before the list is read.
  ASSERT_TRUE(jalan(permintaan_periksa, {{"id", "mr-zak-00001"}, {"aksi", "setujui"}}));
  // Dated a day before the bag request, which decides their order once both are waiting.
  const std::string penuh = kirim_semen("mr-penuh-0001", 100, true, "2026-01-02");
  // Never approved, so it must not show up among the waiting lines.
  kirim_semen("mr-tunggu-001", 10, false);
  // The orders are stored in a sequence that differs from their dates, so the expected list proves
  // sorting by date.
  po("po-lama", "draf", 0, 0, "2026-01-04");
  po_baris("po-lama", 0, "S1", 25, 1, 1, "mr-zak-00001-0");
  // Takes the whole 100 kg of its request line, which therefore is not waiting in the first
  // reading.
  po("po-baru", "disetujui", 0, 0, "2026-01-09");
  po_baris("po-baru", 0, "S1", 100, 1, 1, penuh);
  // A cancelled order is still listed among the orders.
  po("po-batal", "batal", 0, 0, "2026-01-06");
  auto d = hasil(po_daftar, {{"proyek_id", "p"}});
  ASSERT_TRUE(d.is_object()) << d;
  std::vector<std::string> urut;
  for (const auto& o : d["po"]) urut.push_back(o["id"]);
  EXPECT_EQ(urut, (std::vector<std::string>{"po-baru", "po-batal", "po-lama"}));
  ASSERT_EQ(d["menunggu_pesan"].size(), 1u);
  const auto& m = d["menunggu_pesan"][0];
  EXPECT_EQ(m["id"], "mr-zak-00001-0");
  // Two bags are 100 kg, and the draft order takes 25 of them.
  EXPECT_EQ(m["sisa"], 75.0);
  EXPECT_EQ(m["sisa_beli"], 1.5);
  EXPECT_EQ(m["mr_id"], "mr-zak-00001");
  EXPECT_EQ(m["mr_nomor"], "PM-001/I/2026");
  EXPECT_EQ(m["perlu_tanggal"], nullptr);
  EXPECT_EQ(m["dipesan"], 25.0);

  // Cancelling the full order puts its request line back.
  sql("UPDATE po SET status = 'batal' WHERE id = 'po-baru'");
  // With the order cancelled its 100 kg no longer count as ordered, although the order line is
  // still stored.
  d = hasil(po_daftar, {{"proyek_id", "p"}});
  ASSERT_EQ(d["menunggu_pesan"].size(), 2u);
  EXPECT_EQ(d["menunggu_pesan"][0]["id"], penuh);  // the older request first
  EXPECT_EQ(d["menunggu_pesan"][0]["sisa"], 100.0);
  EXPECT_EQ(hasil(po_daftar, json::object()), json("Proyek wajib diisi."));
}

// ---- prices for the budget -------------------------------------------------------------

TEST_F(Po, HargaPoUntukRap) {
  // PK and S2 are materials that end up under the parents P3 and S1; neither is bought under its
  // own key. BU and K1 are there to be left out of the result.
  sql("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES "
      "('p', 'PK', 'Pasir beton', 'kg', 'B', 1, '1'), ('p', 'S2', 'semen portland (PC)', 'kg', 'B', 1, '1'), "
      "('p', 'BU', 'Besi beton ulir', 'kg', 'B', 1, '1'), ('p', 'K1', 'Kayu', 'm3', 'B', 1, '1');"
      "INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) VALUES "
      "('p', 'X', 10, 'PK', 1), ('p', 'X', 11, 'S2', 1), ('p', 'X', 12, 'BU', 1), ('p', 'X', 13, 'K1', 1)");
  susun();
  // Two orders for one key, 10 at 200,000 and 30 at 240,000: 9,200,000 over 40 gives 230,000.
  po("po-pasir-1", "disetujui");
  po_baris("po-pasir-1", 0, "P3", 10, 200000);
  po("po-pasir-2", "selesai");
  po_baris("po-pasir-2", 0, "P3", 30, 240000);
  po("po-semen-1", "dikirim", 11, 50000);  // VAT and freight stay out
  // 10 bags of 50 kg at 60,000: 600,000 over 500 kg is 1200 per kg.
  po_baris("po-semen-1", 0, "S1", 10, 60000, 50);
  // The draft and the submitted order carry a price of 1, which would pull the averages down
  // visibly if they were counted.
  po("po-draf", "draf");
  po_baris("po-draf", 0, "S1", 10, 1);
  po("po-diajukan", "diajukan");
  po_baris("po-diajukan", 0, "P3", 10, 1);
  po("po-besi", "disetujui");
  // Bought under the key of one diameter, which is not the key that BU is looked up by, so BU gets
  // no price.
  po_baris("po-besi", 0, "BU#D13", 100, 15000);
  po_baris("po-besi", 1, "K1", 0, 5000);  // nothing bought
  auto r = hasil(rap_harga_po, {{"proyek_id", "p"}});
  ASSERT_TRUE(r.is_array()) << r;
  // Read from the same source as the operation so that the comparison is exact; its value is
  // checked separately below.
  const double pk = faktor_bahan_induk(db, "p")->at("PK").faktor;
  // The list is sorted by code. `jumlah_po` counts order lines, and a code under a parent shows
  // the same count and parent price as the parent itself.
  EXPECT_EQ(r, (json{{{"kode", "P3"}, {"induk", "P3"}, {"harga_po", 230000.0}, {"harga_per_induk", 230000.0}, {"jumlah_po", 2}},
                     {{"kode", "PK"}, {"induk", "P3"}, {"harga_po", pk * 230000}, {"harga_per_induk", 230000.0}, {"jumlah_po", 2}},
                     {{"kode", "S1"}, {"induk", "S1"}, {"harga_po", 1200.0}, {"harga_per_induk", 1200.0}, {"jumlah_po", 1}},
                     {{"kode", "S2"}, {"induk", "S1"}, {"harga_po", 1200.0}, {"harga_per_induk", 1200.0}, {"jumlah_po", 1}}}));
  // Fixes the factor: one kilogram of PK is 1/1400 of the unit of P3, so its price is 230,000 /
  // 1400.
  EXPECT_DOUBLE_EQ(pk * 230000, 230000.0 / 1400);
  // An unknown project has no prices and returns an empty list, while a missing project argument
  // is refused.
  EXPECT_EQ(hasil(rap_harga_po, {{"proyek_id", "tidak-ada"}}), json::array());
  EXPECT_EQ(hasil(rap_harga_po, json::object()), json("Proyek wajib diisi."));
}

}  // namespace
}  // namespace kestrova
