// Approval limits: per kind of approval, the highest value each role may
// approve, the check itself and the owner's operations on the rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inti/src/akses/profil.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

struct JenisOtoritas {
  std::string_view kode;
  std::string_view nama;
  std::string_view bagian;  // the section whose approve right governs the kind without rules
};
// po, kas, upah, cco in that order.
const std::vector<JenisOtoritas>& daftar_jenis_otoritas();

// Whether some batas_otoritas row of the kind names one of the roles.
Bantu<bool> punya_batas_otoritas(Db& db, std::string_view jenis,
                                 const std::vector<std::string>& peran);

struct PutusanOtoritas {
  bool boleh = false;
  std::string alasan;
};
// May this user approve value `nilai` of this kind? An unknown kind fails
// with "Jenis persetujuan tidak dikenal.".
Bantu<PutusanOtoritas> periksa_otoritas(Db& db, const ProfilPengguna& p, std::string_view jenis,
                                        double nilai);

// The values an approval is checked with, by record id.
Bantu<double> nilai_po_otoritas(Db& db, std::string_view id);
Bantu<double> nilai_kas_otoritas(Db& db, std::string_view id);
Bantu<double> bruto_bon_otoritas(Db& db, std::string_view id);
Bantu<double> bruto_opname_otoritas(Db& db, std::string_view id);
Bantu<double> nilai_otoritas_cco(Db& db, std::string_view id);

HasilOperasi otoritas_daftar(Db& db, const json& args);
HasilOperasi otoritas_simpan(Db& db, const json& args);
HasilOperasi otoritas_hapus(Db& db, const json& args);
HasilOperasi otoritas_periksa(Db& db, const ProfilPengguna& p, const json& args);

}  // namespace kestrova
