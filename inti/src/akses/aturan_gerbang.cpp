// The operations' own rules of the gate: each a small function over the
// call, named after the operation(s) it serves, run by the gate's step that
// asks it (aturan_gerbang.hpp). A row names its rule (`aturan`) and its
// approval limit (`batas`).
#include "inti/src/akses/aturan_gerbang.hpp"

#include <cmath>

#include "inti/src/akses/bentrok.hpp"
#include "inti/src/akses/otoritas.hpp"
#include "inti/src/akses/susun_pesan.hpp"
#include "inti/src/kas/rekening.hpp"
#include "inti/src/lib/pengguna.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova::akses_rinci {

namespace {

using Hasil = KonteksGerbang::Hasil;

// A rule returns this as its refusal: the text becomes the error of the result, while an empty
// optional lets the call go on to the next step.
HasilOperasi tolak(std::string teks) { return std::unexpected(std::move(teks)); }

// ---- quantity certificates and the execution budget -----------------------

char proyek_mc(const KonteksGerbang&) { return 'I'; }
char proyek_mc_baca(const KonteksGerbang&) { return 'L'; }
// Approving needs level S, every other action level I. The rule needs `aksi_setuju` to be settled
// before it is asked.
char proyek_mc_status(const KonteksGerbang& k) { return k.aksi_setuju ? 'S' : 'I'; }

Hasil setuju_mc_status(KonteksGerbang& k) {
  // Either source is enough: the role's S on `lapangan`, or `hak_mc` found earlier in the gate.
  // The refusal comes only when both are missing, and actions that approve nothing pass untouched.
  if (k.aksi_setuju && !k.hak("lapangan", 'S') && !k.hak_mc)
    return tolak("Anda tidak berhak mencatat persetujuan BA MC-0. Minta direktur menambah hak peran Anda.");
  return std::nullopt;
}

Hasil setuju_rap_status(KonteksGerbang& k) {
  if (k.aksi_setuju && !k.hak("rap", 'S'))
    return tolak("Anda tidak berhak menyetujui RAP (bagian \"RAP (rahasia)\"). Minta direktur menambah hak "
                 "peran Anda.");
  return std::nullopt;
}

// ---- approvals under an approval limit -------------------------------------

// An approver within a limit of their role needs no approving right: the
// limit decides (step 19).
Hasil syarat_kas_status(KonteksGerbang& k) {
  // When neither condition holds, `ganti_syarat` isn't called and the row's own requirement stays
  // in force. "balik" is named apart so that it asks for S on `kas` even where it doesn't count as
  // an approval.
  if (k.aksi_setuju || k.aksi == "balik") {
    // The limit replaces the right for "setujui" only. A role with a `kas` limit but no S on `kas`
    // can therefore pass this step with "setujui", yet still needs S for "balik" or another
    // approving action.
    if (k.aksi == "setujui" && COBA(punya_batas_otoritas(k.db, "kas", k.p.peran))) k.ganti_syarat(std::nullopt);
    else k.ganti_syarat(SyaratHak{"kas", 'S'});
  }
  return std::nullopt;
}

// A wage bon or piecework account: the same, and its payment needs no right
// beyond the session's.
Hasil syarat_upah_status(KonteksGerbang& k) {
  // Tested before "bayar", so an action flagged as an approval can't reach the branch that drops
  // the requirement.
  if (k.aksi_setuju) {
    if (k.aksi == "setujui" && COBA(punya_batas_otoritas(k.db, "upah", k.p.peran))) k.ganti_syarat(std::nullopt);
    else k.ganti_syarat(SyaratHak{"absensi", 'S'});
  } else if (k.aksi == "bayar") {
    k.ganti_syarat(std::nullopt);
  }
  return std::nullopt;
}

// ---- cash ------------------------------------------------------------------

// The holder of a petty cash reads the bons of that petty cash and their
// photos, and nothing more of the cash book.
Hasil bon_sendiri_dari(KonteksGerbang& k, std::string_view kunci) {
  // A reader of the cash book skips the lookup and keeps `bon_sendiri` false, so later steps must
  // test the right as well as the flag. The id is read from `args` because this runs at step 7,
  // before step 11 moves the arguments to `kerja`.
  if (!k.hak("kas", 'L'))
    k.bon_sendiri =
        COBA(bon_kas_kecil_pemegang(k.db, teks_opsional(k.args, kunci).value_or(""), k.p.id));
  return std::nullopt;
}
Hasil hak_kas_baca(KonteksGerbang& k) { return bon_sendiri_dari(k, "id"); }
// The photo call carries the bon's id under `kas_id`, where the reading call has it under `id`.
Hasil hak_kas_foto(KonteksGerbang& k) { return bon_sendiri_dari(k, "kas_id"); }

// The holder flag is left unnamed on purpose of the test below: access hangs on `bon_sendiri`,
// which step 7 settled for this one bon, so holding the project's petty cash doesn't decide it.
Hasil kas_kecil_kas_foto(KonteksGerbang& k, bool) {
  if (!k.bon_sendiri && !k.hak("kas", 'L')) return tolak("Anda tidak berhak melihat kas kecil proyek ini.");
  return std::nullopt;
}
// Only the holder passes; the right to read the cash book doesn't stand in for it here.
Hasil kas_kecil_kirim(KonteksGerbang&, bool pemegang) {
  if (!pemegang)
    return tolak("Anda bukan pemegang kas kecil proyek ini. Pemegang diatur keuangan di Keuangan › Kas › "
                 "Rekening.");
  return std::nullopt;
}
Hasil kas_kecil_foto(KonteksGerbang&, bool pemegang) {
  if (!pemegang) return tolak("Anda tidak berhak melihat kas kecil proyek ini.");
  return std::nullopt;
}

Hasil tersembunyi_kas_rekening(KonteksGerbang& k) {
  // The flag restricts, so its absence means full view. It is added to the working arguments, and
  // `tambah` writes only when `objek` is set.
  if (!k.hak("kas", 'L')) k.tambah("_tanpa_saldo", true);
  return std::nullopt;
}
Hasil tersembunyi_alat_daftar(KonteksGerbang& k) {
  // One of the three reading rights is enough to keep the rates visible; the flag is set only when
  // all are missing.
  if (!k.hak("kas", 'L') && !k.hak("rap", 'L') && !k.hak("po", 'L')) k.tambah("_tanpa_tarif", true);
  return std::nullopt;
}

// ---- site reports ----------------------------------------------------------

Hasil milik_lapangan_foto_unduh(KonteksGerbang& k) {
  // The photo is traced through its report to the report's author. An unknown or missing id finds
  // no row and gets the same refusal as a photo from someone else's report.
  auto pembuat = COBA(k.db.nilai<std::string>(
      "SELECT h.pembuat_id FROM lap_foto f JOIN lap_harian h ON h.id = f.lap_id WHERE f.id = ?1",
      teks_opsional(k.kerja, "id").value_or("")));
  if (!pembuat || *pembuat != k.p.id) return tolak("Anda hanya bisa melihat foto laporan Anda sendiri.");
  return std::nullopt;
}

// ---- closing, transfers, termination ----------------------------------------

bool lihat_penutupan(const KonteksGerbang& k) {
  // Seeing the closing is wider than seeing its amounts: a caller with only L on `lapangan` passes
  // here, but gets `_uang` false.
  return k.hak("termin", 'L') || k.hak("lapangan", 'L') || k.hak("lapangan", 'I') || k.hak("proyek", 'L');
}
bool terima_penutupan(const KonteksGerbang& k) { return k.hak("lapangan", 'S') || k.hak("termin", 'I'); }

// What every closing operation is handed: whether the caller sees its
// amounts, may enter them, may accept the hand-over.
Hasil keputusan_penutupan(KonteksGerbang& k) {
  k.tambah("_uang", k.hak("termin", 'L'));
  k.tambah("_uang_isi", k.hak("termin", 'I'));
  k.tambah("_boleh_terima", terima_penutupan(k));
  return std::nullopt;
}
Hasil keputusan_penutupan_baca(KonteksGerbang& k) {
  if (!lihat_penutupan(k))
    return tolak("Anda tidak berhak melihat penutupan proyek. Minta direktur menambah hak peran Anda.");
  // The view check comes first, then the shared flags are added, so this operation receives the
  // same three as the other closing operations.
  return keputusan_penutupan(k);
}
Hasil keputusan_penutupan_cacat_simpan(KonteksGerbang& k) {
  if (!terima_penutupan(k))
    return tolak("Anda tidak berhak mencatat cacat / daftar perbaikan (site manager atau PM). Minta direktur "
                 "menambah hak peran Anda.");
  return keputusan_penutupan(k);
}
Hasil keputusan_penutupan_cacat_status(KonteksGerbang& k) {
  if (k.aksi == "perbaiki") {
    if (!k.hak("lapangan", 'I') && !terima_penutupan(k)) return tolak("Anda tidak berhak mencatat perbaikan.");
  } else if (!terima_penutupan(k)) {
    return tolak("Anda tidak berhak menerima / menolak / menghapus catatan perbaikan (site manager atau PM).");
  }
  return keputusan_penutupan(k);
}

Hasil keputusan_stok_pindah(KonteksGerbang& k) {
  std::string ke = teks_opsional(k.kerja, "ke_proyek_id").value_or("");
  // The destination is a second project, named in the arguments, so it gets an access check of its
  // own. An empty one skips this check.
  if (!ke.empty() && !COBA(cek_akses_proyek(k.db, k.p, ke))) return tolak("Anda tidak ditugaskan di proyek tujuan.");
  return std::nullopt;
}

Hasil keputusan_phos_daftar(KonteksGerbang& k) {
  if (!lihat_penutupan(k))
    return tolak("Anda tidak berhak melihat penutupan proyek. Minta direktur menambah hak peran Anda.");
  k.tambah("_uang", k.hak("termin", 'L'));
  return std::nullopt;
}

Hasil keputusan_putus_simpan(KonteksGerbang& k) {
  // Actions other than these two pass this rule without needing S on `proyek`.
  if ((k.aksi == "tetapkan" || k.aksi == "batal") && !k.hak("proyek", 'S'))
    return tolak("Menetapkan / membatalkan pemutusan kontrak hanya oleh direktur (hak setujui Proyek).");
  return std::nullopt;
}

// ---- procurement -----------------------------------------------------------

Hasil lihat_permintaan_baca(KonteksGerbang& k) {
  // The value is the caller's id rather than a yes or no, naming whose requests the reply is
  // narrowed to.
  if (!k.hak("permintaan", 'L')) k.tambah("_hanya_milik", k.p.id);
  return std::nullopt;
}

// ---- the table ---------------------------------------------------------------

using A = AturanGerbang;
// Indexed by the enum's value, so a new rule goes at its enum position. Members left out stay
// null, which tells that step there is nothing more to ask.
constexpr AturanLangkah ATURAN[] = {
    {.aturan = A::tidak},
    {.aturan = A::mc, .hak_proyek = proyek_mc},
    {.aturan = A::mc_baca, .hak_proyek = proyek_mc_baca},
    {.aturan = A::mc_status, .hak_proyek = proyek_mc_status, .persetujuan = setuju_mc_status},
    {.aturan = A::rap_status, .persetujuan = setuju_rap_status},
    {.aturan = A::kas_status, .syarat = syarat_kas_status},
    {.aturan = A::upah_status, .syarat = syarat_upah_status},
    {.aturan = A::kas_baca, .cek_hak = hak_kas_baca},
    {.aturan = A::kas_foto, .cek_hak = hak_kas_foto, .kas_kecil = kas_kecil_kas_foto},
    {.aturan = A::lapangan_foto_unduh, .lapangan_milik = milik_lapangan_foto_unduh},
    {.aturan = A::kaskecil_kirim, .kas_kecil = kas_kecil_kirim},
    {.aturan = A::kaskecil_foto, .kas_kecil = kas_kecil_foto},
    {.aturan = A::kas_rekening, .tersembunyi = tersembunyi_kas_rekening},
    {.aturan = A::alat_daftar, .tersembunyi = tersembunyi_alat_daftar},
    {.aturan = A::penutupan, .keputusan = keputusan_penutupan},
    {.aturan = A::penutupan_baca, .keputusan = keputusan_penutupan_baca},
    {.aturan = A::penutupan_cacat_simpan, .keputusan = keputusan_penutupan_cacat_simpan},
    {.aturan = A::penutupan_cacat_status, .keputusan = keputusan_penutupan_cacat_status},
    {.aturan = A::stok_pindah, .keputusan = keputusan_stok_pindah},
    {.aturan = A::phos_daftar, .keputusan = keputusan_phos_daftar},
    {.aturan = A::putus_simpan, .keputusan = keputusan_putus_simpan},
    {.aturan = A::permintaan_baca, .lihat = lihat_permintaan_baca},
};

// ---- approval limits ---------------------------------------------------------

// An approval limit: which limit, how the record's value is read, and how
// the refusal names what is approved.
struct BatasOtoritas {
  BatasSetuju batas;
  std::string_view jenis;
  Bantu<double> (*nilai)(Db&, std::string_view id);
  std::string_view label;  // a label before the amount; empty: the limit's own wording
};
// Both wage limits are judged under "upah" but read their value from different records, so the
// label is what tells their refusals apart.
constexpr BatasOtoritas BATAS[] = {
    {BatasSetuju::tidak, "", nullptr, ""},
    {BatasSetuju::po, "po", nilai_po_otoritas, ""},
    {BatasSetuju::cco, "cco", nilai_otoritas_cco, ""},
    {BatasSetuju::kas, "kas", nilai_kas_otoritas, ""},
    {BatasSetuju::bon_upah, "upah", bruto_bon_otoritas, "Bon upah"},
    {BatasSetuju::opname_borongan, "upah", bruto_opname_otoritas, "Opname borongan"},
};

// Every rule and every limit a row can name has its entry, at the place of
// its enum's value.
template <class Baris, class Nama, size_t N>
consteval bool lengkap(const Baris (&tabel)[N], Nama Baris::*nama, Nama jumlah) {
  // `jumlah` serves as the count: BATAS has six entries, so `BatasSetuju::jumlah` must be 6. An
  // enum value added without its entry stops the build.
  if (N != static_cast<size_t>(jumlah)) return false;
  // Swapping the `cco` and `kas` entries would put value 3 at index 2 and fail here, before a
  // lookup could pick the wrong limit.
  for (size_t i = 0; i < N; ++i)
    if (static_cast<size_t>(tabel[i].*nama) != i) return false;
  return true;
}
static_assert(lengkap(ATURAN, &AturanLangkah::aturan, A::jumlah), "every AturanGerbang has its entry in ATURAN");
static_assert(lengkap(BATAS, &BatasOtoritas::batas, BatasSetuju::jumlah), "every BatasSetuju has its entry in BATAS");

}  // namespace

const AturanLangkah& aturan_gerbang(const BarisOperasi& baris) {
  return ATURAN[static_cast<size_t>(baris.aturan)];
}

HasilOperasi cek_batas_setuju(Db& db, const ProfilPengguna& p, BatasSetuju batas, std::string_view id) {
  const BatasOtoritas& b = BATAS[static_cast<size_t>(batas)];
  // An empty json means the check passes. The entry for `tidak` has no reader, so no record is
  // read.
  if (!b.nilai) return json();
  double v = COBA(b.nilai(db, id));
  // The limit is judged on the unrounded value; rounding is for the message alone. A value of
  // 1500000.5 is compared as it is and rounded to 1500001 for the text.
  auto putusan = COBA(periksa_otoritas(db, p, b.jenis, v));
  if (putusan.boleh) return json();
  std::string angka = format_nilai(std::round(v));
  // The label is tested before the kind. A new limit with no label and a kind other than "po" or
  // "cco" would fall through to the payment wording at the end.
  if (!b.label.empty()) return tolak(susun("{} Rp {}: {}", b.label, angka, putusan.alasan));
  if (b.jenis == "po") return tolak(susun("PO senilai Rp {}: {}", angka, putusan.alasan));
  if (b.jenis == "cco")
    return tolak(susun("Perubahan senilai Rp {} (pekerjaan tambah + kurang): {}", angka, putusan.alasan));
  return tolak(susun("Pembayaran Rp {}: {}", angka, putusan.alasan));
}

}  // namespace kestrova::akses_rinci
