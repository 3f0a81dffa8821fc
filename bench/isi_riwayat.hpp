// The rows a project gathers over its life, for the benchmarks of its
// lists: cash vouchers and stock movements of the single project, and the
// query SQLite alone reads the stock history with.
#pragma once

#include <optional>
#include <string>

#include "bench/bangkit.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova::bench {

inline std::string kunci(int k) { return kode('K', k); }

// A bank and a cash account and `n` vouchers of the single project on the
// bank account, 40 a day from 2020-01-01: three in ten in, six out, one a
// transfer to the cash account; one in ten still awaiting approval.
inline void isi_kas(Db& db, int n) {
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("INSERT INTO rekening(id, nama, jenis, saldo_awal, dibuat) VALUES"
                " ('bank-bench', 'Bank bench', 'bank', 1000000000, '1'), ('kas-bench', 'Kas bench', 'kas', 0, '1')"),
        "rekening");
  auto st = pasti(db.siapkan("INSERT INTO kas(id, nomor, arah, rekening_id, rekening_ke, tanggal, nilai, kategori,"
                             " proyek_id, sumber, keterangan, status, pembuat, dibuat) VALUES"
                             " (?1, ?2, ?3, 'bank-bench', ?4, ?5, ?6, ?7, ?8, 'manual', 'Transaksi bench', ?9,"
                             " 'bench', ?10)"),
                  "kas");
  for (int i = 0; i < n; ++i) {
    const int j = i % 10;
    const char* arah = j < 3 ? "masuk" : j < 9 ? "keluar" : "pindah";
    const char* status = j == 5 ? "diajukan" : "dibayar";
    std::string tanggal = tanggal_dari_hari(*tanggal_ke_hari("2020-01-01") + i / 40);
    st.ulang();
    pasti(st.ikat_semua(id("kkkkkkkk", i), std::string(j == 5 ? "" : "BKK-" + std::to_string(i) + "/2026"), arah,
                        j == 9 ? std::optional<std::string>("kas-bench") : std::nullopt, tanggal, 1000.0 + i % 977,
                        j < 3 ? "modal" : j < 9 ? "lain" : "pindah", std::string(PROYEK), status,
                        std::to_string(1765000000000LL + i)),
          "ikat");
    while (pasti(st.langkah(), "kas")) {
    }
  }
  pasti(db.jalankan("COMMIT"), "commit");
}

// `n` stock rows of the single project over `k` material keys: half
// receipt lines, two fifths use lines (on item `item_id`), a tenth
// stock-take rows; ten lines to a head. Inside a transaction of the
// caller's.
inline void isi_stok(Db& db, int n, int k, const std::string& item_id) {
  const std::string T = "1765000000000";
  auto tk = pasti(db.siapkan("INSERT INTO terima(id, proyek_id, tanggal, pembuat_id, pembuat, dibuat) "
                             "VALUES (?1, ?2, ?3, 'u', 'U', ?4)"),
                  "terima");
  auto tb = pasti(db.siapkan("INSERT INTO terima_baris(id, terima_id, kode, kunci, nama, satuan, jumlah, satuan_beli, "
                             "jumlah_beli, faktor) VALUES (?1, ?2, ?3, ?3, ?4, 'kg', ?5, 'kg', ?5, 1)"),
                  "terima_baris");
  auto pk = pasti(db.siapkan("INSERT INTO pakai(id, proyek_id, tanggal, item_id, pembuat_id, pembuat, dibuat) "
                             "VALUES (?1, ?2, ?3, ?5, 'u', 'U', ?4)"),
                  "pakai");
  auto pb = pasti(db.siapkan("INSERT INTO pakai_baris(id, pakai_id, kode, kunci, nama, satuan, jumlah, satuan_beli, "
                             "jumlah_beli, faktor) VALUES (?1, ?2, ?3, ?3, ?4, 'kg', ?5, 'kg', ?5, 1)"),
                  "pakai_baris");
  auto op = pasti(db.siapkan("INSERT INTO opname(id, proyek_id, tanggal, kode, kunci, nama, satuan, tercatat, fisik, "
                             "selisih, alasan, pembuat_id, pembuat, dibuat) VALUES (?1, ?2, ?3, ?4, ?4, ?5, 'kg', 10, "
                             "?6 + 10, ?6, 'susut', 'u', 'U', ?7)"),
                  "opname");
  std::string kepala;
  for (int i = 0; i < n; ++i) {
    const int jenis = i % 10;  // 0-4 receipt, 5-8 use, 9 stock-take
    const std::string kk = kunci(i % k);
    const std::string nama = "Bahan " + std::to_string(i % k);
    char tanggal[16];
    std::snprintf(tanggal, sizeof tanggal, "2026-%02d-%02d", 1 + (i / 10) % 12, 1 + (i / 120) % 28);
    if (jenis == 9) {
      pasti(op.ikat_semua(id("oooooooo", i) + "-0", PROYEK, tanggal, kk, nama, (i % 7) - 3.0, T), "opname");
      jalan_habis(op);
      continue;
    }
    const bool masuk = jenis < 5;
    if (i % 10 == 0 || i % 10 == 5) {  // a new head every five lines of a kind
      kepala = id(masuk ? "tttttttt" : "pppppppp", i);
      if (masuk) pasti(tk.ikat_semua(kepala, PROYEK, tanggal, T), "terima");
      else pasti(pk.ikat_semua(kepala, PROYEK, tanggal, T, item_id), "pakai");
      jalan_habis(masuk ? tk : pk);
    }
    Pernyataan& b = masuk ? tb : pb;
    pasti(b.ikat_semua(kepala + "-" + std::to_string(i % 5), kepala, kk, nama, masuk ? 10.0 + i % 3 : 5.0), "baris");
    jalan_habis(b);
  }
}

// The rows of the history as SQLite alone reads them (with the work item
// a use line names), ordered by date.
inline constexpr std::string_view RIWAYAT_SQLITE =
    "SELECT * FROM (SELECT t.id, t.tanggal, b.nama, b.satuan, b.jumlah, t.pembuat, coalesce(o.nomor, ''), t.nomor_sj, "
    "t.alasan_tanpa_po, NULL, b.kunci, NULL FROM terima_baris b JOIN terima t ON t.id = b.terima_id "
    "LEFT JOIN po o ON o.id = t.po_id WHERE t.proyek_id = ?1 UNION ALL "
    "SELECT p.id, p.tanggal, b.nama, b.satuan, -b.jumlah, p.pembuat, '', '', p.catatan, p.item_id, b.kunci, i.uraian "
    "FROM pakai_baris b JOIN pakai p ON p.id = b.pakai_id LEFT JOIN item i ON i.id = p.item_id AND i.proyek_id = "
    "p.proyek_id WHERE p.proyek_id = ?1 UNION ALL "
    "SELECT id, tanggal, nama, satuan, selisih, pembuat, '', '', alasan, NULL, kunci, NULL FROM opname "
    "WHERE proyek_id = ?1) "
    "ORDER BY 2 DESC";

}  // namespace kestrova::bench
