// Reference prices and the regional construction cost index (IKK): the
// built-in documents, loaded once on first use and then shared read-only,
// and the lookups that price a component of a project from them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inti/src/lib/db.hpp"
#include "inti/src/lib/proyek_baca.hpp"

namespace kestrova {

// A compiled name pattern (PCRE2, Unicode). Read-only after compiling, so
// one pattern serves every thread.
class PolaAcuan {
 public:
  // The compiled pattern, or the engine's description of why it does not
  // compile.
  static Bantu<std::shared_ptr<const PolaAcuan>> susun(std::string_view pola);
  ~PolaAcuan();
  PolaAcuan(const PolaAcuan&) = delete;
  PolaAcuan& operator=(const PolaAcuan&) = delete;
  // Whether the pattern finds a match anywhere in the text. A search the
  // engine gives up on (a match or depth limit) counts as no match.
  bool cocok(std::string_view teks) const;
  const std::string& sumber() const { return sumber_; }

 private:
  PolaAcuan() = default;
  void* kode_ = nullptr;
  std::string sumber_;
};

// One row of a reference table. `pola` is empty for a code row of the roads
// table; `kode` is empty for a pattern row.
struct BarisAcuan {
  std::string nama;
  std::string satuan;
  double harga = 0;
  std::shared_ptr<const PolaAcuan> pola;
  std::vector<std::string> kode;
  std::string satuan_ringkas;  // ringkas_satuan(satuan), kept for the scans
};

struct TempatIkk {
  std::string nama;
  double ikk = 0;
};
struct ProvinsiIkk {
  std::string nama;
  std::vector<TempatIkk> tempat;
};

// The buildings document: its priced rows and the IKK table.
struct AcuanCk {
  std::vector<BarisAcuan> baris;
  std::vector<ProvinsiIkk> ikk;
};
// The roads document: code rows and pattern rows, in document order.
struct AcuanBm {
  std::vector<BarisAcuan> baris;
};
// One example price of the water-resources table, valid at "Kota Bandung".
struct EntriLampiranIV {
  double harga = 0;
  std::string kode_a4;
  std::string asal = "A.4";
  std::optional<int64_t> hal;
  std::optional<std::string> konversi;
};
using HargaLampiranIV = std::unordered_map<std::string, EntriLampiranIV>;

// The place whose IKK the water-resources example prices are valid for.
inline constexpr std::string_view LOKASI_DASAR_SDA = "Kota Bandung";

// ---- reading the documents ------------------------------------------------
// Each reader takes the document's text and gives the loaded table or a text
// that says what is wrong with it. The built-in documents go through the same
// readers; there a failure is a defect of the build.

Bantu<AcuanCk> muat_acuan_ck(std::string_view teks);
Bantu<AcuanBm> muat_acuan_bm(std::string_view teks);
Bantu<HargaLampiranIV> muat_harga_lampiran_iv(std::string_view teks);

// ---- the built-in tables (loaded once, on first use) ----------------------
// A built-in document that does not load ends the program with a message on
// standard error: it can only be a defect of the build.

const AcuanCk& acuan_ck();
const AcuanBm& acuan_bm();
const HargaLampiranIV& harga_lampiran_iv();
// The IKK table: provinces, each with its places, in document order.
const std::vector<ProvinsiIkk>& tabel_ikk();
// The parsed "lampiran-iv-sda.json" (corrections of the water-resources
// library); "lampiran-iv-sda.json rusak" when it is not valid JSON.
const Bantu<json>& lampiran_iv_sda();

// ---- lookups (never fail: an unknown place, code, unit or name gives none)

// The IKK of the first place named exactly so (byte for byte).
std::optional<double> cari_ikk(std::string_view tempat);
std::optional<double> cari_ikk(const std::vector<ProvinsiIkk>& tabel, std::string_view tempat);
// The IKK that prices a project: the listed value of its `lokasi`, else its
// own `ikk`.
std::optional<double> ikk_proyek(const ParameterProyek& proyek);
std::optional<double> ikk_proyek(const std::vector<ProvinsiIkk>& tabel, const ParameterProyek& proyek);

// A unit as units are compared: lower case, "³"/"²" as digits, the letters
// "unit" removed, blanks, "'", ".", "/" and "’" dropped ("M³" → "m3").
std::string ringkas_satuan(std::string_view satuan);
// A component name as the patterns see it: lower case, single blanks.
std::string nama_untuk_pola(std::string_view nama);

// Which kind of row served a component.
enum class JenisAcuan { ck_pola, bm_kode, bm_pola, sda };

struct AcuanKomponen {
  double harga = 0;  // the reference price at its base (IKK 100, or Kota Bandung for sda)
  JenisAcuan jenis = JenisAcuan::ck_pola;
  const BarisAcuan* baris = nullptr;          // ck and bm
  const EntriLampiranIV* lampiran = nullptr;  // sda
};

// The reference price that serves a component of a project of that sector
// ("ck", "bm" or "sda"; any other sector gives none), first row in document
// order. The pointers stay valid for the life of the tables.
std::optional<AcuanKomponen> cari_acuan(std::string_view sektor, std::string_view kode,
                                        std::string_view nama, std::string_view satuan);
std::optional<AcuanKomponen> cari_acuan_ck(const AcuanCk& tabel, std::string_view nama,
                                           std::string_view satuan);
std::optional<AcuanKomponen> cari_acuan_bm(const AcuanBm& tabel, std::string_view kode,
                                           std::string_view nama, std::string_view satuan);
std::optional<AcuanKomponen> cari_acuan_sda(const HargaLampiranIV& tabel, std::string_view kode);

// ---- reference price × IKK -----------------------------------------------

// An estimated price rounded as estimates are: below 1,000 to whole rupiah,
// otherwise to the hundred, halves away from zero.
double bulatkan_perkiraan(double x);
// (ikk ÷ ikk_dasar) × harga, rounded by bulatkan_perkiraan.
double skala_harga(double harga, double ikk, double ikk_dasar);

// An estimated base price and the label that says where it came from.
struct PerkiraanHarga {
  double harga = 0;
  std::string label;
};

// The estimate for one component of the project; none when the project has
// no IKK or no reference price serves the component. Reads only the built-in
// tables.
std::optional<PerkiraanHarga> harga_perkiraan(const ParameterProyek& proyek, std::string_view kode,
                                              std::string_view nama, std::string_view satuan);

}  // namespace kestrova
