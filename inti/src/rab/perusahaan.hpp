// The company profile: the contractor's identity on letterheads and
// signature blocks, its tax numbers and the time zone of its office, kept as
// "pt." settings in `meta`.
#pragma once

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The ten fields, each a text ("" when never saved).
Bantu<json> baca_perusahaan(Db& db);

// Sets the running time zone from the stored `pt.zona`. Does nothing while a
// transaction is open on the connection, since what it would read may still
// be rolled back; call it once the outermost savepoint has ended (released
// or rolled back) after a `perusahaan.ubah`.
Bantu<void> segarkan_zona(Db& db);

// ---- operations ----------------------------------------------------------
// perusahaan.baca: the profile.
HasilOperasi perusahaan_baca(Db& db, const json& args);
// perusahaan.ubah: checks and saves the fields given as texts; the profile
// after the change. A new time zone is put into effect only once the change
// is committed: at once when the call holds the outermost savepoint, else by
// segarkan_zona after the caller's savepoint has ended.
HasilOperasi ubah_perusahaan(Db& db, const json& args);

}  // namespace kestrova
