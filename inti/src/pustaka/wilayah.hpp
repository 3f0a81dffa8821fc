// Every province, regency and city of the country as a project's location:
// the place list of the regional-regulation data (the idn-area-data
// package's provinces.csv and regencies.csv, compiled into the program by
// the build) laid over the IKK table, so that a place the table lists keeps
// its index and every other place is listed without one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/pustaka/acuan.hpp"

namespace kestrova {

struct TempatLokasi {
  std::string nama;
  std::optional<double> ikk;  // none: the IKK table does not list the place
};
struct ProvinsiLokasi {
  std::string nama;
  std::vector<TempatLokasi> tempat;
};

// The place list: the provinces of `ikk` in its order, each with the
// package's regencies and cities of that province in code order, written
// as the table writes places ("Kab. …", "Kota …"; `padanan` names by code
// the places and provinces the table writes otherwise), each with the
// index the table gives the place of that name in that province. A place
// of the table that the package does not have follows the package's
// places of its province, with its index; a province of the package that
// the table does not name follows the table's provinces. `padanan` is the
// text of lokasi-padanan.json.
Bantu<std::vector<ProvinsiLokasi>> susun_lokasi(const std::vector<ProvinsiIkk>& ikk,
                                                std::string_view provinsi_csv,
                                                std::string_view kabkota_csv, std::string_view padanan);

// The built-in place list over the built-in IKK table, built once on first
// use; a broken built-in file ends the program like every built-in table.
const std::vector<ProvinsiLokasi>& tabel_lokasi();

}  // namespace kestrova
