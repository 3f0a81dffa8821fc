// The monthly safety recap: person-days from approved attendance, and the
// inductions, toolbox meetings, inspections and incidents of the safety
// register, with the days since the last incident that needed medical care.
#include <map>

#include "inti/src/catatan/catatan.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

// Every month starts with all its counters present, so a month known only from attendance still
// reports zeros for the safety notes, and the other way round. The note counts start as integers
// and the sums as 0.0, matching how k3_bulanan adds to each.
json bulan_baru() {
  return {{"induksi", 0},   {"induksi_peserta", 0.0}, {"toolbox", 0},     {"toolbox_peserta", 0.0},
          {"inspeksi", 0},  {"insiden", json::object()}, {"korban", 0.0}, {"hari_hilang", 0.0},
          {"orang_hari", 0.0}};
}

double angka_isi(const json& isi, std::string_view kunci) {
  auto it = isi.find(kunci);
  return it != isi.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The key must already hold a number, as bulan_baru ensures: a missing key would be created as
// null and get<double> would throw.
void tambah(json& o, std::string_view kunci, double n) {
  o[std::string(kunci)] = o[std::string(kunci)].get<double>() + n;
}

bool serius(std::string_view tingkat) { return tingkat == "sedang" || tingkat == "berat" || tingkat == "fatal"; }

}  // namespace

HasilOperasi k3_bulanan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  json catatan = COBA(daftar_catatan_jenis(db, proyek_id, {"k3"}));
  std::map<std::string, json> bulan;
  // The returned reference stays valid while later months are inserted, because std::map never
  // moves its nodes.
  auto ambil = [&](const std::string& b) -> json& {
    auto it = bulan.find(b);
    if (it == bulan.end()) it = bulan.emplace(b, bulan_baru()).first;
    return it->second;
  };
  {
    // total() gives 0.0 where sum() would give NULL, so kolom_real always reads a number.
    // Attendance of 1 and 0.5 in one month yields 1.5 person-days.
    auto st = COBA(db.siapkan(
        "SELECT substr(h.tanggal, 1, 7), total(a.hadir) FROM lap_absen a JOIN lap_harian h ON h.id = a.lap_id "
        "WHERE h.proyek_id = ?1 AND h.status = 'disetujui' GROUP BY 1"));
    PASTIKAN(st.ikat(1, proyek_id));
    while (COBA(st.langkah())) ambil(st.kolom_teks(0))["orang_hari"] = st.kolom_real(1);
  }
  std::optional<std::string> serius_terakhir;
  for (const auto& c : catatan) {
    const json& t = c["tanggal"];
    // This runs before the category is looked at, so a note of an unknown category still creates
    // its month, with zero counters.
    json& b = ambil(t.is_string() ? t.get<std::string>().substr(0, 7) : std::string());
    const json& isi = c["isi"];
    const std::string kategori = isi.value("kategori", json()).is_string() ? isi["kategori"].get<std::string>() : "";
    if (kategori == "inspeksi") {
      b["inspeksi"] = b["inspeksi"].get<int64_t>() + 1;
    } else if (kategori == "induksi" || kategori == "toolbox") {
      b[kategori] = b[kategori].get<int64_t>() + 1;
      tambah(b, kategori + "_peserta", angka_isi(isi, "peserta"));
    } else if (kategori == "insiden") {
      const json tk = isi.value("tingkat", json());
      const std::string tingkat = tk.is_string() ? tk.get<std::string>() : "";
      json& n = b["insiden"][tingkat];
      n = n.is_number() ? n.get<int64_t>() + 1 : 1;
      tambah(b, "korban", angka_isi(isi, "korban"));
      tambah(b, "hari_hilang", angka_isi(isi, "hari_hilang"));
      // YYYY-MM-DD texts compare in date order, so the latest serious incident is found whatever
      // order the notes arrive in.
      if (serius(tingkat) && t.is_string() && (!serius_terakhir || t.get<std::string>() > *serius_terakhir))
        serius_terakhir = t.get<std::string>();
    }
  }
  std::optional<std::string> acuan = serius_terakhir;
  // With no serious incident on record the days count from the start of the contract instead.
  if (!acuan) {
    auto mulai = COBA(db.nilai<std::string>("SELECT mulai FROM kontrak WHERE proyek_id = ?1", proyek_id));
    if (mulai && !mulai->empty()) acuan = mulai;
  }
  json hari = nullptr;
  // A start that does not parse leaves the result null, and a date after today gives 0 rather than
  // a negative count.
  if (acuan)
    if (auto h = tanggal_ke_hari(*acuan)) hari = std::max<int64_t>(hari_ini() - *h, 0);
  json daftar = json::array();
  // The map is sorted by its YYYY-MM key, so the months come out oldest first.
  for (auto& [k, v] : bulan) {
    v["bulan"] = k;
    v["nama"] = nama_bulan(k);
    daftar.push_back(std::move(v));
  }
  return json{{"bulan", std::move(daftar)},
              {"hari_tanpa_insiden_serius", hari},
              {"insiden_serius_terakhir", serius_terakhir ? json(*serius_terakhir) : json()},
              {"tingkat", k3_tingkat()}};
}

}  // namespace kestrova
