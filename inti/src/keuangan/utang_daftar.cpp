// The payables of a project in one answer: the bills with their payment
// state, what orders and rented units still have to be billed, the wages
// still owed, and what is open and overdue per partner.
#include "inti/src/keuangan/alat.hpp"
#include "inti/src/keuangan/dalam.hpp"
#include "inti/src/keuangan/utang.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/upah/upah.hpp"

namespace kestrova {

using kas_dalam::angka_di;

json baris_per_rekanan(const std::map<std::string, std::pair<double, double>>& per_rekanan) {
  json hasil = json::array();
  for (const auto& [nama, jumlah] : per_rekanan)
    hasil.push_back({{"rekanan", nama}, {"nilai", angka_json(jumlah.first)}, {"sisa", angka_json(jumlah.second)}});
  return hasil;
}

HasilOperasi utang_daftar(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  json utang = COBA(detail_utang_proyek(db, proyek_id));

  json po = json::array();
  for (auto& h : COBA(hitung_po_proyek(db, proyek_id)))
    // Also an order whose bills exceed the goods kept, so that its row can
    // say so.
    if (angka_di(h, "usul_nilai") > 0.5 || angka_di(h, "lebih_tagih") > 0.5) po.push_back(std::move(h));

  json alat = json::array();
  for (auto& a : COBA(daftar_alat_rinci(db, proyek_id)))
    if (a.is_object() && a["rekanan_id"].is_string() && angka_di(a, "belum_ditagih") > 0.5) alat.push_back(std::move(a));

  json upah = COBA(utang_upah(db, proyek_id));

  std::map<std::string, std::pair<double, double>> per_rekanan;
  double sisa = 0, lewat = 0;
  for (const auto& u : utang) {
    if (!u.is_object() || u.value("status", json()) != "aktif") continue;
    const double s = angka_di(u, "sisa");
    auto& r = per_rekanan[u["rekanan"].is_string() ? u["rekanan"].get<std::string>() : std::string()];
    r.first += angka_di(u, "nilai");
    r.second += s;
    sisa += s;
    if (u["lewat_hari"].is_number()) lewat += s;
  }
  return json{{"utang", std::move(utang)},
              {"belum_ditagih_po", std::move(po)},
              {"belum_ditagih_alat", std::move(alat)},
              {"upah_belum_dibayar", std::move(upah)},
              {"ringkas",
               {{"sisa", angka_json(sisa)}, {"lewat_tempo", angka_json(lewat)}, {"per_rekanan", baris_per_rekanan(per_rekanan)}}}};
}

}  // namespace kestrova
