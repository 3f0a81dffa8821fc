// Searching the analyses a project may use (its own, the company library,
// the sector library) and the priced detail of one analysis it holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "inti/src/lib/jumlah_tepat.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ahsp.cari: optional `proyek_id`, `sektor`, `q`, `batas` (default 60),
// `sumber` ("pupr" or "sendiri"). {"hasil", "jumlah", "versi", "catatan"}.
HasilOperasi ahsp_cari(Db& db, const json& args);
// The same search, the project's own analyses narrowed by their index
// (`pakai_indeks`) or every one of them read and matched: the two answers
// are the same.
HasilOperasi cari_ahsp(Db& db, const json& args, bool pakai_indeks);

// ahsp.rinci: `proyek_id`, `kode`. The project's analysis with its priced
// component lines, base price, overhead and unit price.
HasilOperasi ahsp_rinci(Db& db, const json& args);

// One priced component line of an analysis.
struct KomponenRinci {
  std::string kode, nama, satuan, jenis;
  double koef = 0, harga = 0, jumlah = 0;
};

// One analysis of the project with its priced lines: what `ahsp.rinci`
// answers, before it is shaped as JSON. The five texts stay JSON values
// (null where the column is empty).
struct RinciAhsp {
  std::string kode;
  json uraian, satuan, sumber, asal, catatan;
  std::vector<KomponenRinci> komponen;
  double dasar = 0, oh_persen = 0, oh = 0, hs = 0, rhs = 0;
  int64_t dipakai = 0;
  // The lines' amounts as they come, summed exactly into `dasar` as the
  // estimate sums an analysis, so that both show the same price.
  JumlahEksak jumlah_dasar;
};

// The `ahsp.rinci` shape of `r`; with `dipakai` when `dengan_dipakai`.
json rinci_json(const RinciAhsp& r, bool dengan_dipakai);

// Every analysis that an item of the project uses, with `dipakai` (how many
// items), in the order of `analisa.daftar`, handed to `tiap` one at a time:
// two statements for the whole project and never more than one analysis in
// memory (the same object, refilled). The first failure, of the reading or
// of `tiap`, ends it.
Bantu<void> tiap_ahsp_dipakai(Db& db, std::string_view proyek_id,
                              const std::function<Bantu<void>(const RinciAhsp&)>& tiap);

// The same, each as its `ahsp.rinci` answer with `dipakai`.
Bantu<void> tiap_rinci_ahsp_dipakai(Db& db, std::string_view proyek_id,
                                    const std::function<Bantu<void>(json)>& tiap);

}  // namespace kestrova
