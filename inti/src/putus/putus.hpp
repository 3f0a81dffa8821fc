// The termination record of a contract: warning letters, the party and
// reason, the notice, and the termination letter with the bond claimed;
// the rule checks on their order, the financial position at termination
// and the consequences for the party and the phase.
#pragma once

#include <array>
#include <optional>

#include "inti/src/lib/daftar_kode.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The owner's officer's reasons (pihak "ppk") and the contractor's.
inline constexpr std::array<KodeNama, 9> ALASAN_PPK{{
    {"c", "Penyedia pailit (44.1c)"},
    {"d", "Penyedia terkena sanksi daftar hitam sebelum penandatanganan kontrak (44.1d)"},
    {"e", "Gagal memperbaiki kinerja setelah 3 surat peringatan kontrak kritis berturut-turut (44.1e)"},
    {"f", "Tidak mempertahankan berlakunya jaminan pelaksanaan (44.1f)"},
    {"g", "Lalai/cidera janji dan tidak memperbaiki dalam waktu yang ditetapkan (44.1g)"},
    {"h", "Tidak mampu menyelesaikan pekerjaan walau diberi kesempatan s.d. 50 hari kalender (44.1h–i)"},
    {"j", "Menghentikan pekerjaan 28 hari kalender tanpa persetujuan pengawas (44.1j)"},
    {"k", "Mengalihkan seluruh kontrak, bukan karena pergantian nama (44.1k)"},
    {"lain", "Alasan lain menurut SSKK / perjanjian"},
}};
inline constexpr std::array<KodeNama, 2> ALASAN_PENYEDIA{{
    {"45a", "Penundaan pekerjaan bukan karena penyedia, tidak ditarik selama 28 hari kalender (45a)"},
    {"45b", "PPK tidak menerbitkan SPP untuk tagihan angsuran yang disepakati (45b)"},
}};

// The position at termination: the seven billing figures copied from the
// bill list's summary `ringkas` (all null when there is no summary: the
// billing module is not in this build), then the bond of the contract and
// the amount claimed.
json posisi_putus(const json* ringkas, const json& jaminan_nilai, const std::string& jaminan_nomor,
                  const json& jaminan_cair);

// ---- operations ----------------------------------------------------------
// putus.baca: `proyek_id`; the record, checks, position and consequences.
HasilOperasi putus_baca(Db& db, const json& args);
// putus.simpan: `proyek_id`, `aksi` ("simpan", "peringatan", "tetapkan",
// "batal") and that action's fields; answers as putus.baca.
HasilOperasi putus_simpan(Db& db, const json& args);

}  // namespace kestrova
