// Every province, regency and city as a project's location, from the compiled place list and its matches.
#include "inti/src/pustaka/wilayah.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "inti/src/format/baca_lembar.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

namespace {

// The rows of a CSV file whose first line is exactly `kepala`, each with as
// many fields as the head; a quote left open spoils its line.
Bantu<std::vector<std::vector<std::string>>> baris_csv(std::string_view teks, std::string_view kepala,
                                                       std::string_view berkas) {
  // The head is compared byte for byte further down, so a leading byte order mark has to go first
  // or a good file would be refused.
  if (teks.starts_with("\xEF\xBB\xBF")) teks.remove_prefix(3);
  const auto rekaman = rekaman_csv(teks, ',');
  if (rekaman.empty()) return galat_bantu(std::string(berkas) + " kosong");
  if (rekaman.front() != kepala) return galat_bantu(std::string(berkas) + " rusak: kepala bukan " + std::string(kepala));
  // One field more than the commas of the head: "code,province_code,name" has two, so each row
  // needs three fields.
  const std::size_t lebar = std::count(kepala.begin(), kepala.end(), ',') + 1;
  std::vector<std::vector<std::string>> hasil;
  // Record 0 is the head. The message adds one to count from 1, so the first row after the head is
  // reported as "baris 2"; blank records are skipped but still counted.
  for (std::size_t no = 1; no < rekaman.size(); ++no) {
    if (rekaman[no].empty()) continue;
    auto m = pecah_baris_csv(rekaman[no], ',');
    // The open quote is tested apart from the field count, since a row such as `33.74,33,"Kota
    // Semarang` can still split into three fields.
    if (kutipan_terbuka(rekaman[no], ',') || m.size() != lebar)
      return galat_bantu(std::string(berkas) + " rusak: baris " + std::to_string(no + 1));
    hasil.push_back(std::move(m));
  }
  return hasil;
}

// The names the IKK table writes differently, by region code.
struct Padanan {
  std::map<std::string, std::string, std::less<>> provinsi, kabkota;
};

Bantu<Padanan> baca_padanan(std::string_view teks) {
  // The last argument turns exceptions off: text that does not parse comes back as a discarded
  // value and is refused together with JSON that is no object.
  json d = json::parse(teks.begin(), teks.end(), nullptr, false);
  if (d.is_discarded() || !d.is_object()) return galat_bantu("lokasi-padanan.json rusak: JSON tidak sah");
  Padanan p;
  // Each section is paired with the map it fills, so one loop reads both. A section that is absent
  // leaves its map empty and is no error.
  for (auto [kunci, tujuan] : {std::pair{"provinsi", &p.provinsi}, std::pair{"kabkota", &p.kabkota}}) {
    auto it = d.find(kunci);
    if (it == d.end()) continue;
    if (!it->is_object()) return galat_bantu(std::string("lokasi-padanan.json rusak: ") + kunci);
    for (const auto& [kode, nama] : it->items()) {
      if (!nama.is_string()) return galat_bantu("lokasi-padanan.json rusak: " + kode);
      tujuan->emplace(kode, nama.get<std::string>());
    }
  }
  return p;
}

// A regency or city as the IKK table writes it: "Kabupaten X" as "Kab. X",
// a city as it stands.
std::string nama_gaya_tabel(std::string_view nama) {
  // "Kabupaten Semarang" becomes "Kab. Semarang", while "Kota Semarang" passes through unchanged.
  constexpr std::string_view KAB = "Kabupaten ";
  if (nama.starts_with(KAB)) return "Kab. " + std::string(nama.substr(KAB.size()));
  return std::string(nama);
}

// Returns a reference either into the map or to `nama` itself, so both must outlive the result; a
// temporary passed as `nama` would dangle once the full expression ends.
const std::string& dari_padanan(const std::map<std::string, std::string, std::less<>>& peta,
                                const std::string& kode, const std::string& nama) {
  auto it = peta.find(kode);
  return it == peta.end() ? nama : it->second;
}

}  // namespace

// Two different keys do the joining: regencies find their province by code, while package and
// table meet by exact name. Names are therefore brought to the table's spelling before any
// matching starts.
Bantu<std::vector<ProvinsiLokasi>> susun_lokasi(const std::vector<ProvinsiIkk>& ikk,
                                                std::string_view provinsi_csv,
                                                std::string_view kabkota_csv, std::string_view padanan) {
  const Padanan pad = COBA(baca_padanan(padanan));
  const auto prov = COBA(baris_csv(provinsi_csv, "code,name", "provinces.csv"));
  auto kab = COBA(baris_csv(kabkota_csv, "code,province_code,name", "regencies.csv"));

  // The package's provinces in code order, each with its places.
  struct ProvinsiPaket {
    std::string kode, nama;
    std::vector<std::pair<std::string, std::string>> tempat;  // code, name
  };
  std::vector<ProvinsiPaket> paket;
  for (const auto& r : prov) paket.push_back({r[0], dari_padanan(pad.provinsi, r[0], r[1]), {}});
  // Sorting puts equal codes side by side, so comparing neighbours is enough to find a duplicate.
  std::sort(paket.begin(), paket.end(), [](const auto& a, const auto& b) { return a.kode < b.kode; });
  for (std::size_t i = 1; i < paket.size(); ++i)
    if (paket[i].kode == paket[i - 1].kode)
      return galat_bantu("provinces.csv rusak: kode " + paket[i].kode + " ganda");
  // Rows are handed out in this order, which leaves the places of each province in code order too:
  // 33.22 before 33.74. The codes are compared as text.
  std::sort(kab.begin(), kab.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
  for (std::size_t i = 0; i < kab.size(); ++i) {
    const auto& r = kab[i];
    if (i > 0 && r[0] == kab[i - 1][0]) return galat_bantu("regencies.csv rusak: kode " + r[0] + " ganda");
    auto p = std::find_if(paket.begin(), paket.end(), [&](const auto& x) { return x.kode == r[1]; });
    if (p == paket.end()) return galat_bantu("regencies.csv rusak: provinsi " + r[1] + " tidak dikenal");
    const std::string gaya = nama_gaya_tabel(r[2]);
    p->tempat.emplace_back(r[0], dari_padanan(pad.kabkota, r[0], gaya));
  }

  std::vector<ProvinsiLokasi> hasil;
  // Marks by position in `paket` the provinces already placed, so that none is listed twice and
  // the last loop can pick up the rest.
  std::vector<bool> terpakai(paket.size(), false);
  // Adds the package's places to `tujuan` and returns their names. The returned views point into
  // `paket`, which must not change while they are in use. Without a table every place gets no
  // index.
  auto isi_dari_paket = [&](ProvinsiLokasi& tujuan, const ProvinsiPaket& p, const ProvinsiIkk* tabel) {
    std::set<std::string_view> dari_paket;
    for (const auto& [kode, nama] : p.tempat) {
      std::optional<double> nilai;
      if (tabel)
        for (const auto& t : tabel->tempat)
          if (t.nama == nama) {
            nilai = t.ikk;
            break;
          }
      tujuan.tempat.push_back({nama, nilai});
      dari_paket.insert(nama);
    }
    return dari_paket;
  };
  for (const auto& t : ikk) {
    ProvinsiLokasi p{t.nama, {}};
    auto it = std::find_if(paket.begin(), paket.end(), [&](const auto& x) { return x.nama == t.nama; });
    std::set<std::string_view> ada;
    // Should the table name a province twice, the first entry takes the package's places and the
    // second keeps just its own rows.
    if (it != paket.end() && !terpakai[it - paket.begin()]) {
      terpakai[it - paket.begin()] = true;
      ada = isi_dari_paket(p, *it, &t);
    }
    // insert() reports false for a name already listed, so what passes here are the table's extra
    // places. With "Kota Semarang" from the package, the table's row of that name is skipped and
    // "Kab. Lama Sekali" is appended with its 88.
    for (const auto& x : t.tempat)
      if (ada.insert(x.nama).second) p.tempat.push_back({x.nama, x.ikk});
    hasil.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < paket.size(); ++i) {
    if (terpakai[i]) continue;
    ProvinsiLokasi p{paket[i].nama, {}};
    isi_dari_paket(p, paket[i], nullptr);
    hasil.push_back(std::move(p));
  }
  return hasil;
}

}  // namespace kestrova
