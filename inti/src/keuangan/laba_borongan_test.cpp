// Piecework cost: the lines of every approved claim's frozen calculation.
#include <gtest/gtest.h>

#include "inti/src/keuangan/uji_laba.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {
namespace {

// Fixture that writes contracts and claims of project p1 straight into the tables, so a claim can
// hold a frozen calculation of any shape, even text that is not JSON.
class BiayaBoronganUji : public uji::UjiLaba {
 protected:
  void spk(const std::string& id, const std::string& jenis) {
    jalan_sql("INSERT INTO borongan(id, proyek_id, nomor, judul, tanggal, jenis_biaya, dibuat)"
              " VALUES (?1, 'p1', ?1, 'Pekerjaan', '2026-06-01', ?2, '1')",
              id, jenis);
  }
  void opname(const std::string& id, const std::string& spk_id, const std::string& status, const json& hitung) {
    // A string or null is bound as it stands, so "" and "{bukan json" reach the column unquoted;
    // dumping them would store valid JSON strings instead. Other values are stored as their JSON
    // text.
    jalan_sql("INSERT INTO opname_bor(id, borongan_id, proyek_id, nomor, sd, status, hitung, dibuat)"
              " VALUES (?1, ?2, 'p1', 1, '2026-06-10', ?3, ?4, '1')",
              id, spk_id, status, hitung.is_string() || hitung.is_null() ? hitung : json(hitung.dump()));
  }
  static json baris(const std::string& item_id, double nilai) {
    // nilai_sd is the same large figure on each line, so reading it in place of nilai_ini would
    // fail the comparison.
    return {{"item_id", item_id}, {"nilai_ini", nilai}, {"nilai_sd", 99999999}};
  }
};

TEST_F(BiayaBoronganUji, OpnameDisetujui) {
  spk("spk-mandor", "upah");
  spk("spk-cv", "subkon");
  opname("op-1", "spk-mandor", "disetujui", {{"item", {baris("i1", 4000000)}}, {"bruto", 1}, {"retensi", 5}});
  opname("op-2", "spk-mandor", "dibayar", {{"item", {baris("i1", 2500000), {{"nilai_ini", 700}}}}});
  // Damaged lines still count as lines: the number 5 as item_id gives "", the text "12" as value
  // gives 0, and the bare 7 gives both.
  opname("op-3", "spk-cv", "disetujui", {{"item", {baris("i2", -300), {{"item_id", 5}, {"nilai_ini", "12"}}, 7}}});
  // Not yet approved, or a calculation that cannot be read: nothing.
  opname("op-4", "spk-mandor", "draf", {{"item", {baris("i1", 1)}}});
  opname("op-5", "spk-mandor", "diajukan", {{"item", {baris("i1", 1)}}});
  opname("op-6", "spk-mandor", "disetujui", nullptr);
  opname("op-7", "spk-mandor", "disetujui", "");
  opname("op-8", "spk-mandor", "disetujui", "{bukan json");
  // This one parses as an object, but its item is no list, so it yields no lines.
  opname("op-9", "spk-mandor", "disetujui", {{"item", 5}});

  std::vector<BiayaBorongan> hasil;
  // COBA returns the error from the function around it, which the void test body cannot do; the
  // lambda takes that return and hands it to the assertion.
  auto r = [&]() -> Bantu<void> {
    hasil = COBA(biaya_borongan(db, "p1")).baris;
    return {};
  }();
  ASSERT_TRUE(r) << r.error();
  struct Harap {
    std::string item_id, jenis;
    double nilai;
  };
  const Harap harap[] = {{"i1", "upah", 4000000}, {"i1", "upah", 2500000}, {"", "upah", 700},
                         {"i2", "subkon", -300},  {"", "subkon", 0},       {"", "subkon", 0}};
  // Six rows are 1 + 2 + 3 from op-1 to op-3, so op-4 to op-9 added none. Stopping here on a
  // mismatch also keeps harap[i] within bounds.
  ASSERT_EQ(hasil.size(), std::size(harap));
  for (size_t i = 0; i < hasil.size(); ++i) {
    EXPECT_EQ(hasil[i].item_id, harap[i].item_id) << i;
    EXPECT_EQ(hasil[i].jenis_biaya, harap[i].jenis) << i;
    EXPECT_EQ(hasil[i].nilai_ini, harap[i].nilai) << i;
  }
}

// The claim's frozen text read once for its lines and its amount due, as the
// earlier two readings gave them: its tree parsed keeping only the lines'
// item and value, and TagihanBeku's pass for the amount due.
TEST_F(BiayaBoronganUji, SekaliBacaSamaDenganPohon) {
  spk("spk-mandor", "upah");
  const char* teks[] = {
      R"({"item":[{"item_id":"a","nilai_ini":1,"nilai_sd":9}],"bruto":5,"tagihan":4321.5})",
      R"({"item":[{"item_id":"a","nilai_ini":1}],"item":[{"item_id":"b","nilai_ini":2}]})",
      R"({"item":[{"item_id":"a","nilai_ini":1}],"item":5})",
      R"({"item":{"item_id":"a"},"item":[{"nilai_ini":-3}]})",
      R"({"item":[{"item_id":"a","item_id":7,"nilai_ini":3,"nilai_ini":"x"},{"nilai_ini":2,"item_id":"é"}]})",
      R"({"item":[{"item_id":{"x":"y"},"nilai_ini":[1,2]},[{"item_id":"z"}],null,"s",{"sub":{"item_id":"q"}}]})",
      R"({"item":[{"item_id":"a","nilai_ini":18446744073709551615},{"item_id":"b","nilai_ini":-7},{"nilai_ini":1e3}]})",
      R"({"tagihan":"10","item":[],"tagihan":12})",
      R"({"tagihan":{"a":1},"x":{"item":[{"item_id":"dalam"}]}})",
      R"({"tagihan":7,"tagihan":null})",
      R"([{"item":[{"item_id":"a","nilai_ini":1}]}])",
      R"({"item":[{"item_id":"a","nilai_ini":1}])",
      R"({"item":[]} x)",
      "",
      "5",
  };
  // Keys of the root object arrive at depth 1 and keys of a line at depth 3, since the item array
  // and the line each add a level. Returning false drops the key with its whole value, so "sub"
  // leaves an empty line.
  const json::parser_callback_t saring = [](int dalam, json::parse_event_t e, json& v) {
    if (e != json::parse_event_t::key) return true;
    if (dalam == 1) return v == "item";
    if (dalam == 3) return v == "item_id" || v == "nilai_ini";
    return true;
  };
  for (const char* t : teks) {
    // Both claim ids are reused for each text, so the previous pair must go first; the contract
    // stays.
    jalan_sql("DELETE FROM opname_bor");
    opname("op-1", "spk-mandor", "disetujui", std::string(t));
    opname("op-2", "spk-mandor", "dibayar", std::string(t));
    std::vector<std::pair<std::string, double>> harap;
    // With exceptions off, malformed text gives a discarded value, which is no object, so no lines
    // are expected. Of a repeated key the last one holds: "item":[…] followed by "item":5 expects
    // none.
    const json h = json::parse(t, saring, false);
    if (h.is_object() && h.contains("item") && h["item"].is_array())
      for (const auto& el : h["item"]) {
        // The pair starts as "" and 0 and is kept even when the element is no object, so the text
        // with the nested item_id expects five blank lines.
        auto& b = harap.emplace_back();
        if (el.is_object()) {
          if (auto i = el.find("item_id"); i != el.end() && i->is_string()) b.first = i->get<std::string>();
          if (auto n = el.find("nilai_ini"); n != el.end() && n->is_number()) b.second = n->get<double>();
        }
      }
    TagihanBeku tb;
    const bool terbaca = json::sax_parse(t, &tb) && tb.objek;

    auto r = biaya_borongan(db, "p1");
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r->baris.size(), harap.size() * 2) << t;  // once for each claim
    for (size_t i = 0; i < r->baris.size(); ++i) {
      EXPECT_EQ(r->baris[i].item_id, harap[i % harap.size()].first) << t << " " << i;
      EXPECT_EQ(r->baris[i].nilai_ini, harap[i % harap.size()].second) << t << " " << i;
    }
    // only the approved claim owes its amount
    ASSERT_EQ(r->tagihan.size(), terbaca ? 1u : 0u) << t;
    if (terbaca) EXPECT_EQ(r->tagihan.at("op-1"), tb.tagihan) << t;
  }
}

}  // namespace
}  // namespace kestrova
