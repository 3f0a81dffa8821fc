// Opening a project file: the one entry for files of the earlier version
// (an SQLite file whose estimate is a JSON document in its table `kv`) and
// of the sibling estimator "Kestrova RAB"; each becomes a new project. The
// uploaded file is hostile input: it is only read, from a private temporary
// copy, on a connection of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/unggahan.hpp"
#include "inti/src/rincian/rincian.hpp"

namespace kestrova {

// ---- reading the earlier version's estimate document ------------------------

// A JSON number as it is; a text as baca_angka reads it (0 when it does
// not); anything else 0.
double angka_json(const json& v);

// The group names of a breakdown list: a row names its group by position,
// past the table by `awalan` + (position + 1).
struct NamaKelompok {
  const json& nama;
  std::string_view awalan;
};
NamaKelompok nama_komponen_smkk();
NamaKelompok nama_kelompok_mobilisasi();

// A row [group index, description, unit, volume, price], or none when the
// value is no such array (fewer than 5 elements, an index that is no
// non-negative JSON integer).
std::optional<BarisRincian> baris_rincian_json(const json& baris, const NamaKelompok& nama);
// The readable rows of a JSON array, in order; none of another value.
std::vector<BarisRincian> daftar_baris_rincian(const json& v, const NamaKelompok& nama);
// The first key in byte order of the settings' `sa` object, else "LS.1.2".
std::string kode_mobilisasi(const json& set);

// The estimate document as a new project; the caller's savepoint makes it
// all or nothing. Answers {id, nama, total, jumlah_item, sektor,
// peringatan, rincian}.
HasilOperasi impor_berkas_lama(Db& db, const json& dokumen);

// ---- operations ----------------------------------------------------------------
// impor.kestrova: {isi (Base64), nama_file}.
HasilOperasi impor_kestrova(Db& db, const json& args);
// The server's reading of the project file before the operation's turn:
// its kind and, of an earlier-version file, everything the import needs.
Titipan titip_kestrova(json& args);

}  // namespace kestrova
