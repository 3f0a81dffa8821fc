// Rights: the profile load, the right test, the sections and the table of
// the right each operation needs.
#include <algorithm>
#include <array>

#include "inti/src/akses/profil.hpp"
#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/skema_peran.hpp"

namespace kestrova {

namespace {

struct BarisOperasi {
  std::string_view nama;
  std::string_view bagian;  // empty: a session is enough
  char level;
};

// Every named operation and the right it needs. Names not listed (and not
// register operations) need `pengguna` I.
constexpr BarisOperasi TABEL_OPERASI[] = {
    {"ahsp.cari", "proyek", 'L'},
    {"ahsp.rinci", "proyek", 'L'},
    {"analisa.daftar", "proyek", 'L'},
    {"ekspor.excel", "proyek", 'L'},
    {"ekspor.penawaran_boq", "proyek", 'L'},
    {"harga.daftar", "proyek", 'L'},
    {"harga.rincian", "proyek", 'L'},
    {"kebutuhan", "proyek", 'L'},
    {"komponen.cari", "proyek", 'L'},
    {"kontrak.baca", "proyek", 'L'},
    {"laporan", "proyek", 'L'},
    {"proyek.hitung", "proyek", 'L'},
    {"pustaka.daftar", "proyek", 'L'},
    {"rab.boq_cek", "proyek", 'L'},
    {"rab.cek_penawaran", "proyek", 'L'},
    {"analisa.ambil", "proyek", 'I'},
    {"analisa.buat", "proyek", 'I'},
    {"analisa.hapus", "proyek", 'I'},
    {"analisa.ke_pustaka", "proyek", 'I'},
    {"analisa.ubah", "proyek", 'I'},
    {"bagian.hapus", "proyek", 'I'},
    {"bagian.pindah", "proyek", 'I'},
    {"bagian.tambah", "proyek", 'I'},
    {"bagian.ubah", "proyek", 'I'},
    {"harga.otomatis", "proyek", 'I'},
    {"harga.rincian_simpan", "proyek", 'I'},
    {"harga.ubah", "proyek", 'I'},
    {"impor.kestrova", "proyek", 'I'},
    {"item.hapus", "proyek", 'I'},
    {"item.pasang_ahsp", "proyek", 'I'},
    {"item.pindah", "proyek", 'I'},
    {"item.tambah", "proyek", 'I'},
    {"item.ubah", "proyek", 'I'},
    {"komponen.buat", "proyek", 'I'},
    {"kontrak.catat", "proyek", 'I'},
    {"kontrak.ubah", "proyek", 'I'},
    {"proyek.buat", "proyek", 'I'},
    {"proyek.ubah", "proyek", 'I'},
    {"rab.impor_baca", "proyek", 'I'},
    {"rab.impor_periksa", "proyek", 'I'},
    {"rab.impor_terapkan", "proyek", 'I'},
    {"kontrak.batal", "proyek", 'S'},
    {"penutupan.arsip_buka", "proyek", 'S'},
    {"penutupan.arsip_tutup", "proyek", 'S'},
    {"proyek.hapus", "proyek", 'S'},
    {"besi.harga", "rap", 'L'},
    {"ekspor.rap", "rap", 'L'},
    {"keu.laba", "rap", 'L'},
    {"rap.analisa", "rap", 'L'},
    {"rap.daftar", "rap", 'L'},
    {"rap.harga", "rap", 'L'},
    {"rap.harga_po", "rap", 'L'},
    {"rap.impor_baca", "rap", 'L'},
    {"besi.atur", "rap", 'I'},
    {"besi.harga_ubah", "rap", 'I'},
    {"besi.impor_baca", "rap", 'I'},
    {"besi.impor_terapkan", "rap", 'I'},
    {"besi.item_simpan", "rap", 'I'},
    {"besi.versi_baru", "rap", 'I'},
    {"besi.versi_hapus", "rap", 'I'},
    {"besi.versi_tetapkan", "rap", 'I'},
    {"besi.versi_ubah", "rap", 'I'},
    {"rap.harga_ubah", "rap", 'I'},
    {"rap.impor_terapkan", "rap", 'I'},
    {"rap.isi_analisa", "rap", 'I'},
    {"rap.koef_ubah", "rap", 'I'},
    {"rap.pakai_analisa", "rap", 'I'},
    {"rap.status", "rap", 'I'},
    {"rap.ubah", "rap", 'I'},
    {"jadwal", "jadwal", 'L'},
    {"jadwal.otomatis", "jadwal", 'I'},
    {"jadwal.ubah", "jadwal", 'I'},
    {"jadwal.waktu", "jadwal", 'I'},
    {"alat.kinerja", "lapangan", 'L'},
    {"lapangan.kurva", "lapangan", 'L'},
    {"lapangan.rekap", "lapangan", 'L'},
    {"mc.baca", "lapangan", 'L'},
    {"lapangan.foto", "lapangan", 'I'},
    {"lapangan.kirim", "lapangan", 'I'},
    {"lapangan.ringkas", "lapangan", 'I'},
    {"lapangan.cari", "lapangan", 'I'},
    {"mc.buat", "lapangan", 'I'},
    {"mc.status", "lapangan", 'I'},
    {"mc.ubah", "lapangan", 'I'},
    {"mc.ubah_item", "lapangan", 'I'},
    {"penutupan.cacat_foto", "lapangan", 'I'},
    {"penutupan.catatan_simpan", "lapangan", 'I'},
    {"lapangan.periksa", "lapangan", 'S'},
    {"borongan.baca", "absensi", 'L'},
    {"borongan.daftar", "absensi", 'L'},
    {"borongan.opname_baca", "absensi", 'L'},
    {"upah.atur", "absensi", 'L'},
    {"upah.bon_baca", "absensi", 'L'},
    {"upah.bon_daftar", "absensi", 'L'},
    {"borongan.opname_buat", "absensi", 'I'},
    {"borongan.opname_hapus", "absensi", 'I'},
    {"borongan.opname_status", "absensi", 'I'},
    {"borongan.opname_ubah", "absensi", 'I'},
    {"lapangan.tukang", "absensi", 'I'},
    {"lapangan.tukang_simpan", "absensi", 'I'},
    {"upah.bon_buat", "absensi", 'I'},
    {"upah.bon_hapus", "absensi", 'I'},
    {"upah.bon_isi_ulang", "absensi", 'I'},
    {"upah.bon_status", "absensi", 'I'},
    {"upah.bon_ubah", "absensi", 'I'},
    {"permintaan.kirim", "permintaan", 'I'},
    {"permintaan.periksa", "permintaan", 'S'},
    {"pengadaan.pemasok", "po", 'L'},
    {"po.baca", "po", 'L'},
    {"po.daftar", "po", 'L'},
    {"besi.varian_simpan", "po", 'I'},
    {"pengadaan.pemasok_simpan", "po", 'I'},
    {"po.simpan", "po", 'I'},
    {"po.status", "po", 'I'},
    {"stok.riwayat", "stok", 'L'},
    {"stok.pakai", "stok", 'I'},
    {"stok.terima", "stok", 'I'},
    {"stok.opname", "stok", 'S'},
    {"stok.pindah", "stok", 'S'},
    {"eskalasi.baca", "termin", 'L'},
    {"putus.baca", "termin", 'L'},
    {"termin.baca", "termin", 'L'},
    {"termin.daftar", "termin", 'L'},
    {"eskalasi.atur", "termin", 'I'},
    {"eskalasi.indeks", "termin", 'I'},
    {"eskalasi.ke_termin", "termin", 'I'},
    {"penutupan.atur", "termin", 'I'},
    {"penutupan.serah_simpan", "termin", 'I'},
    {"penutupan.serah_status", "termin", 'I'},
    {"phos.simpan", "termin", 'I'},
    {"phos.status", "termin", 'I'},
    {"putus.simpan", "termin", 'I'},
    {"termin.buat", "termin", 'I'},
    {"termin.hapus", "termin", 'I'},
    {"termin.isi_lapangan", "termin", 'I'},
    {"termin.status", "termin", 'I'},
    {"termin.ubah", "termin", 'I'},
    {"akun.aset_daftar", "kas", 'L'},
    {"akun.jurnal_daftar", "kas", 'L'},
    {"akun.laporan", "kas", 'L'},
    {"kas.baca", "kas", 'L'},
    {"kas.daftar", "kas", 'L'},
    {"keu.ringkas", "kas", 'L'},
    {"pajak.ekspor_bupot", "kas", 'L'},
    {"pajak.ekspor_xml", "kas", 'L'},
    {"pajak.ringkas", "kas", 'L'},
    {"utang.baca", "kas", 'L'},
    {"utang.daftar", "kas", 'L'},
    {"utang.usul", "kas", 'L'},
    {"akun.aset_simpan", "kas", 'I'},
    {"akun.jurnal_batal", "kas", 'I'},
    {"akun.jurnal_simpan", "kas", 'I'},
    {"kas.rekening_simpan", "kas", 'I'},
    {"kas.simpan", "kas", 'I'},
    {"kas.status", "kas", 'I'},
    {"pajak.bupot_batal", "kas", 'I'},
    {"pajak.bupot_simpan", "kas", 'I'},
    {"pajak.faktur_batal", "kas", 'I'},
    {"pajak.faktur_simpan", "kas", 'I'},
    {"utang.batal", "kas", 'I'},
    {"utang.simpan", "kas", 'I'},
    {"cco.baca", "cco", 'L'},
    {"cco.daftar", "cco", 'L'},
    {"cco.buat", "cco", 'I'},
    {"cco.hapus", "cco", 'I'},
    {"cco.isi_mc0", "cco", 'I'},
    {"cco.simpan", "cco", 'I'},
    {"cco.status", "cco", 'I'},
    {"dokumen.daftar", "dokumen", 'L'},
    {"dokumen.unduh", "dokumen", 'L'},
    {"dokumen.hapus", "dokumen", 'I'},
    {"dokumen.unggah", "dokumen", 'I'},
    {"penutupan.arsip_simpan", "dokumen", 'I'},
    {"jejak.daftar", "pengguna", 'L'},
    {"otoritas.daftar", "pengguna", 'L'},
    {"pengguna.daftar", "pengguna", 'L'},
    {"peran.daftar", "pengguna", 'L'},
    {"libur.hapus", "pengguna", 'I'},
    {"libur.simpan", "pengguna", 'I'},
    {"otoritas.hapus", "pengguna", 'I'},
    {"otoritas.simpan", "pengguna", 'I'},
    {"pengguna.simpan", "pengguna", 'I'},
    {"peran.ubah", "pengguna", 'I'},
    {"perusahaan.ubah", "pengguna", 'I'},
    {"alat.daftar", "", 0},
    {"alat.simpan", "", 0},
    {"besi.ringkas", "", 0},
    {"borongan.simpan", "", 0},
    {"info", "", 0},
    {"kas.foto", "", 0},
    {"kas.rekening", "", 0},
    {"kaskecil.baca", "", 0},
    {"kaskecil.foto", "", 0},
    {"kaskecil.kirim", "", 0},
    {"keu.bpjs", "", 0},
    {"lapangan.baca", "", 0},
    {"lapangan.daftar", "", 0},
    {"lapangan.foto_unduh", "", 0},
    {"libur.daftar", "", 0},
    {"lokasi.daftar", "", 0},
    {"otoritas.periksa", "", 0},
    {"pengadaan.bahan", "", 0},
    {"pengadaan.lacak", "", 0},
    {"penutupan.baca", "", 0},
    {"penutupan.cacat_foto_unduh", "", 0},
    {"penutupan.cacat_simpan", "", 0},
    {"penutupan.cacat_status", "", 0},
    {"permintaan.baca", "", 0},
    {"permintaan.daftar", "", 0},
    {"perusahaan.baca", "", 0},
    {"phos.daftar", "", 0},
    {"proyek.buka", "", 0},
    {"proyek.daftar", "", 0},
    {"proyek.revisi", "", 0},
    {"ruang.revisi", "", 0},
    {"satuan.daftar", "", 0},
    {"satuan.induk_ubah", "", 0},
    {"satuan.simpan", "", 0},
    {"sesi.ganti_sandi", "", 0},
    {"sesi.keluar", "", 0},
    {"sesi.saya", "", 0},
    {"stok.po_terbuka", "", 0},
    {"stok.ringkas", "", 0},
    {"upah.atur_simpan", "", 0},
};

const std::vector<Bagian> BAGIAN = [] {
  std::vector<Bagian> v;
  for (const auto& b : BAGIAN_HAK) v.push_back({b.kode, b.nama});
  return v;
}();

bool aksi_baca_register(std::string_view aksi) {
  return (aksi.size() >= 6 && aksi.substr(aksi.size() - 6) == "daftar") || aksi == "rekap" ||
         aksi == "kritis" || aksi == "bulanan" || aksi == "berkas_unduh";
}

}  // namespace

bool periksa_hak(const ProfilPengguna& p, std::string_view bagian, char level) {
  auto it = p.hak.find(bagian);
  if (it == p.hak.end()) return false;
  switch (level) {
    case 'L': return it->second.lihat;
    case 'I': return it->second.isi;
    case 'S': return it->second.setujui;
    default: return false;
  }
}

const std::vector<Bagian>& daftar_bagian() { return BAGIAN; }

std::string_view nama_bagian(std::string_view kode) {
  for (const auto& b : BAGIAN)
    if (b.kode == kode) return b.nama;
  return kode;
}

std::optional<SyaratHak> hak_operasi(std::string_view nama) {
  // Register operations: the group and the action decide alone.
  if (auto titik = nama.find('.'); titik != std::string_view::npos) {
    std::string_view grup = nama.substr(0, titik);
    std::string_view aksi = nama.substr(titik + 1);
    std::string_view bagian;
    bool baca_bebas = false;
    if (grup == "k3" || grup == "mutu") {
      bagian = "lapangan";
      baca_bebas = true;
    } else if (grup == "scm") {
      bagian = "jadwal";
    } else if (grup == "surat") {
      bagian = "dokumen";
    }
    if (!bagian.empty()) {
      if (aksi_baca_register(aksi)) {
        if (baca_bebas) return std::nullopt;
        return SyaratHak{bagian, 'L'};
      }
      return SyaratHak{bagian, 'I'};
    }
  }
  for (const auto& b : TABEL_OPERASI) {
    if (b.nama == nama) {
      if (b.bagian.empty()) return std::nullopt;
      return SyaratHak{b.bagian, b.level};
    }
  }
  return SyaratHak{"pengguna", 'I'};
}

std::vector<SyaratHak> hak_alternatif(std::string_view nama) {
  if (nama == "besi.atur" || nama == "besi.impor_baca" || nama == "besi.impor_terapkan" ||
      nama == "besi.item_simpan" || nama == "besi.versi_baru" || nama == "besi.versi_hapus" ||
      nama == "besi.versi_tetapkan" || nama == "besi.versi_ubah")
    return {{"proyek", 'S'}};
  if (nama == "besi.varian_simpan") return {{"proyek", 'I'}, {"rap", 'I'}, {"stok", 'S'}};
  if (nama == "penutupan.cacat_foto" || nama == "penutupan.catatan_simpan")
    return {{"termin", 'I'}, {"lapangan", 'S'}};
  return {};
}

std::string_view kata_kerja_level(char level) {
  switch (level) {
    case 'L': return "melihat";
    case 'I': return "mengubah";
    case 'S': return "menyetujui";
    default: return "";
  }
}

}  // namespace kestrova
