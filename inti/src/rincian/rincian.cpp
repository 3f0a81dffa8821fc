// Price breakdowns: a lump-sum component's base price built up from its own lines.
#include "inti/src/rincian/rincian.hpp"

#include <cmath>
#include <optional>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/tanggal.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

// The order is part of the data: a new name belongs at the end, since older files refer to a group
// by its position.
const json KELOMPOK_SMKK = {
    "Penyiapan dokumen penerapan SMKK",
    "Sosialisasi, promosi, dan pelatihan",
    "Alat pelindung kerja (APK) dan alat pelindung diri (APD)",
    "Asuransi dan perizinan",
    "Personel keselamatan konstruksi",
    "Fasilitas sarana, prasarana, dan alat kesehatan",
    "Rambu-rambu yang diperlukan",
    "Konsultasi dengan ahli keselamatan konstruksi",
    "Kegiatan dan peralatan pengendalian risiko keselamatan konstruksi",
};

const json KELOMPOK_MOBILISASI = {
    "Sewa lahan", "Mobilisasi peralatan", "Fasilitas kontraktor", "Fasilitas laboratorium",
    "Mobilisasi lainnya & demobilisasi",
};

// Changes only the bytes a to z, so multi-byte UTF-8 letters pass through intact and the result
// does not depend on the locale.
std::string huruf_besar_ascii(std::string_view t) {
  std::string s(t);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The code has to be SMKK as a whole, while the name need only contain it, in either case: code
// K.7 named "Biaya Penerapan smkk proyek" qualifies through its name.
bool komponen_smkk(std::string_view kode, std::string_view nama) {
  return huruf_besar_ascii(kode) == "SMKK" || huruf_besar_ascii(nama).find("SMKK") != std::string::npos;
}

// SMKK is ruled out first, so a component matching both gets the SMKK groups. The code prefix is
// case-sensitive; the name has to begin with the word, so "Biaya mobilisasi" under another code
// does not count.
bool komponen_mobilisasi(std::string_view kode, std::string_view nama) {
  return !komponen_smkk(kode, nama) && (kode.starts_with("LS.1.2") || huruf_kecil(nama).starts_with("mobilisasi"));
}

// A percentage, 10 meaning 10 %. Without a value it is 0, which makes the overhead divisor 1 and
// leaves a price unchanged.
Bantu<double> oh_proyek(Db& db, std::string_view proyek_id) {
  auto oh = COBA(db.nilai<double>("SELECT oh FROM proyek WHERE id = ?1", proyek_id));
  return oh.value_or(0);
}

// Only the price row is required; a component without saved lines or settings still gets a full
// answer built from defaults, with `ada` false. `harga` is the stored price, not one recomputed
// here, so it can differ from `total`, for example when overhead was taken out of it.
Bantu<json> rincian_satu(Db& db, std::string_view proyek_id, std::string_view kode) {
  auto h = COBA(db.satu("SELECT nama, satuan, harga FROM harga WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode));
  if (!h) return galat_bantu("Komponen harga tidak ditemukan.");
  auto atur = COBA(db.satu("SELECT judul, termasuk_bu FROM harga_rincian_atur WHERE proyek_id = ?1 AND kode = ?2",
                           proyek_id, kode));
  auto baris = COBA(db.semua(
      "SELECT kelompok, uraian, satuan, volume, harga FROM harga_rincian WHERE proyek_id = ?1 AND kode = ?2 ORDER BY urut",
      proyek_id, kode));
  const std::string nama = (*h)["nama"].get<std::string>();
  const bool smkk = komponen_smkk(kode, nama);
  const bool mobilisasi = komponen_mobilisasi(kode, nama);
  const double oh = COBA(oh_proyek(db, proyek_id));

  // Summed before any overhead is taken out, whatever the flag says; a volume or price that is not
  // a number counts as 0.
  double total = 0;
  for (const json& b : baris) {
    const double v = b["volume"].is_number() ? b["volume"].get<double>() : 0.0;
    const double p = b["harga"].is_number() ? b["harga"].get<double>() : 0.0;
    total += v * p;
  }
  std::string judul = atur ? (*atur)["judul"].get<std::string>() : std::string();
  // A saved title of blanks counts as none, so clearing the title brings the default back.
  if (pangkas(judul).empty()) judul = smkk ? std::string("Rincian biaya penerapan SMKK") : "Rincian " + nama;
  // An SMKK component includes overhead by default only until its settings are first saved; from
  // then on the stored flag decides, even when it is 0.
  const bool termasuk_bu = atur ? (*atur)["termasuk_bu"].get<int64_t>() == 1 : smkk;
  // Taken before the lines are moved into the answer below, after which `baris` can no longer be
  // relied on.
  const bool ada = !baris.empty();
  return json{{"kode", std::string(kode)},
              {"nama", nama},
              {"satuan", (*h)["satuan"]},
              {"harga", (*h)["harga"]},
              {"oh", oh},
              {"baris", std::move(baris)},
              {"total", total},
              {"judul", judul},
              {"termasuk_bu", termasuk_bu},
              {"ada", ada},
              {"kelompok_bawaan", smkk ? KELOMPOK_SMKK : mobilisasi ? KELOMPOK_MOBILISASI : json::array()}};
}

// A volume or unit price of a saved line: 0 when empty, the number when it
// is one of at least 0, none otherwise.
std::optional<double> nilai_baris(const json& e, std::string_view kunci) {
  auto it = e.find(kunci);
  if (it == e.end() || it->is_null()) return 0.0;
  if (it->is_string() && pangkas(it->get_ref<const std::string&>()).empty()) return 0.0;
  std::optional<double> x;
  if (it->is_number())
    x = it->get<double>();
  else if (it->is_string())
    x = baca_angka(it->get_ref<const std::string&>());
  // Written as a negated >= so that NaN is refused too; a plain x < 0 would let it through.
  // Booleans, lists and objects arrive here without a number and are refused as well.
  if (!x || !(*x >= 0)) return std::nullopt;
  return x;
}

// Tells an untouched row from one that lacks only its description. Unlike nilai_baris, which reads
// both as 0, it keeps a typed 0 apart from nothing: a volume of 0 is not empty.
bool nilai_kosong(const json& e, std::string_view kunci) {
  auto it = e.find(kunci);
  if (it == e.end() || it->is_null()) return true;
  return it->is_string() && pangkas(it->get_ref<const std::string&>()).empty();
}

std::string teks_baris(const json& e, std::string_view kunci) {
  auto it = e.find(kunci);
  return it == e.end() ? std::string() : teks_json(*it);
}

}  // namespace

const json& kelompok_smkk() { return KELOMPOK_SMKK; }
const json& kelompok_mobilisasi() { return KELOMPOK_MOBILISASI; }

// Tolerates any shape of input: something that is not a list gives an empty list, and an element
// that is not an object still gives an entry, with nulls and 0 lines.
json ringkas_rincian(const json& daftar) {
  json hasil = json::array();
  if (!daftar.is_array()) return hasil;
  for (const json& r : daftar) {
    auto salin = [&](const char* k) { return r.is_object() && r.contains(k) ? r[k] : json(nullptr); };
    const json baris = salin("baris");
    hasil.push_back({{"kode", salin("kode")},
                     {"judul", salin("judul")},
                     {"baris", baris.is_array() ? baris.size() : 0},
                     {"total", salin("total")}});
  }
  return hasil;
}

Bantu<double> ganti_rincian_harga(Db& db, std::string_view proyek_id, std::string_view kode, std::string_view judul,
                                  bool termasuk_bu, const std::vector<BarisRincian>& baris, bool tulis_harga) {
  // The old lines go first, so a shorter list leaves none of them behind and the numbering can
  // restart at 0.
  PASTIKAN(db.ubah("DELETE FROM harga_rincian WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode));
  int64_t urut = 0;
  double total = 0;
  for (const BarisRincian& b : baris) {
    PASTIKAN(db.ubah(
        "INSERT INTO harga_rincian(id, proyek_id, kode, urut, kelompok, uraian, satuan, volume, harga) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)",
        uuid_v4(), proyek_id, kode, urut++, b.kelompok, b.uraian, b.satuan, b.volume, b.harga));
    total += b.volume * b.harga;
  }
  // Written even when there are no lines, so an emptied breakdown keeps its title and flag.
  PASTIKAN(db.ubah(
      "INSERT INTO harga_rincian_atur(proyek_id, kode, judul, termasuk_bu) VALUES (?1,?2,?3,?4) "
      "ON CONFLICT(proyek_id, kode) DO UPDATE SET judul = excluded.judul, termasuk_bu = excluded.termasuk_bu",
      proyek_id, kode, judul, termasuk_bu ? 1 : 0));
  const double oh = COBA(oh_proyek(db, proyek_id));
  // Takes the overhead back out so that adding it again gives the total: 3,500,000 at 10 % becomes
  // 3,500,000 / 1.1, about 3,181,818.18. The price is returned whether or not it is written below.
  const double harga = termasuk_bu ? total / (oh / 100 + 1) : total;
  if (tulis_harga)
    PASTIKAN(db.ubah(
        "UPDATE harga SET harga = ?3, otomatis = 0, sumber = 'Rincian', diubah = ?4 WHERE proyek_id = ?1 AND kode = ?2",
        proyek_id, kode, harga, waktu_teks()));
  return harga;
}

// The join drops codes whose price row is gone; rincian_satu would answer such a code with an
// error, and that one error would fail the whole list. A component with saved settings but no
// lines is not listed either.
Bantu<json> hitung_rincian_harga(Db& db, std::string_view proyek_id) {
  auto kode = COBA(db.semua(
      "SELECT DISTINCT r.kode FROM harga_rincian r JOIN harga h ON h.proyek_id = r.proyek_id AND h.kode = r.kode "
      "WHERE r.proyek_id = ?1 ORDER BY r.kode",
      proyek_id));
  json hasil = json::array();
  for (const json& k : kode) hasil.push_back(COBA(rincian_satu(db, proyek_id, k["kode"].get<std::string>())));
  return hasil;
}

HasilOperasi harga_rincian(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto kode = COBA(teks_wajib(args, "kode", "Kode komponen"));
  return rincian_satu(db, proyek_id, kode);
}

// Reads and checks every line before the transaction opens, so a refused line leaves the stored
// breakdown and price as they were. The first bad line ends the call with its message.
HasilOperasi harga_rincian_simpan(Db& db, const json& args) {
  auto proyek_id = COBA(teks_wajib(args, "proyek_id", "Proyek"));
  auto kode = COBA(teks_wajib(args, "kode", "Kode komponen"));
  // Checked up front because the later UPDATE of the price would simply match no row, while the
  // lines would be stored for an unknown component.
  if (COBA(db.nilai<int64_t>("SELECT count(*) FROM harga WHERE proyek_id = ?1 AND kode = ?2", proyek_id, kode))
          .value_or(0) == 0)
    return galat_pesan("Komponen harga tidak ditemukan.");

  std::vector<BarisRincian> baris;
  // Serves twice: looping over an empty object runs no iteration, so a missing or malformed list
  // means no lines, and an element that is not an object is read as a blank row.
  const json kosong = json::object();
  const json& masuk = args.contains("baris") && args["baris"].is_array() ? args["baris"] : kosong;
  std::size_t n = 0;
  for (const json& e0 : masuk) {
    // Counts skipped rows too, so the number in the message is the row's place in the list as
    // sent.
    ++n;
    const json& e = e0.is_object() ? e0 : kosong;
    const std::string uraian(pangkas(teks_baris(e, "uraian")));
    if (uraian.empty()) {
      // A wholly blank row is dropped silently, but one with a figure and no description is
      // refused, so no typed amount is lost. Group and unit alone do not count.
      if (!nilai_kosong(e, "volume") || !nilai_kosong(e, "harga"))
        return galat_pesan(isi_pesan("Baris {}: uraian wajib diisi.", {std::to_string(n)}));
      continue;
    }
    auto volume = nilai_baris(e, "volume");
    if (!volume) return galat_pesan(isi_pesan("\"{}\": volume harus angka tidak negatif.", {uraian}));
    auto harga = nilai_baris(e, "harga");
    if (!harga) return galat_pesan(isi_pesan("\"{}\": harga satuan harus angka tidak negatif (Rp).", {uraian}));
    baris.push_back({std::string(pangkas(teks_baris(e, "kelompok"))), uraian,
                     std::string(pangkas(teks_baris(e, "satuan"))), *volume, *harga});
  }
  // Only a JSON true sets the flag; the text "true", like a missing argument, saves it as false.
  const bool termasuk_bu = args.contains("termasuk_bu") && args["termasuk_bu"] == json(true);
  const std::string judul(pangkas(teks_opsional(args, "judul").value_or("")));

  // One transaction holds the deleted and new lines, the settings, the price and the project's
  // change time, and selesai() commits them together.
  auto tx = COBA(Tx::mulai(db));
  const double harga = COBA(ganti_rincian_harga(db, proyek_id, kode, judul, termasuk_bu, baris, true));
  PASTIKAN(db.ubah("UPDATE proyek SET diubah = ?2 WHERE id = ?1", proyek_id, waktu_teks()));
  PASTIKAN(tx.selesai());
  return json{{"harga", harga}, {"baris", static_cast<int64_t>(baris.size())}};
}

}  // namespace kestrova
