// The rebar a contracted project's steel summary reads: steel in every
// analysis, four diameters and a draft cut list of 10 lines per item. Shared
// by the rebar benchmark and the large reads' working sets.
#pragma once

#include <random>

#include "bench/bangkit.hpp"

namespace kestrova::bench {

// Steel in every analysis, four diameters and a draft of 10 cut-list lines
// per item.
inline void isi_besi(Db& db, int n) {
  const std::string t = "1765000000000";
  pasti(db.jalankan("BEGIN"), "begin");
  pasti(db.ubah("UPDATE proyek SET tahap = 'kontrak' WHERE id = ?1", PROYEK), "tahap");
  pasti(db.ubah("INSERT INTO harga(proyek_id, kode, nama, satuan, jenis, harga, diubah) VALUES (?1, 'BESI', "
                "'Besi beton ulir', 'kg', 'B', 12000, ?2)",
                PROYEK, t),
        "harga");
  pasti(db.ubah("INSERT INTO ahsp_komp(proyek_id, ahsp_kode, urut, kode, koef) SELECT proyek_id, kode, 99, 'BESI', 110 "
                "FROM ahsp WHERE proyek_id = ?1",
                PROYEK),
        "komp");
  const char* kode[] = {"D10", "D13", "D16", "D19"};
  const double ukuran[] = {10, 13, 16, 19};
  for (int k = 0; k < 4; ++k)
    pasti(db.ubah("INSERT INTO varian(id, proyek_id, induk, kode, jenis, ukuran, panjang, dibuat) "
                  "VALUES (?1, ?2, 'BESI', ?3, 'besi', ?4, 12, ?5)",
                  id("vvvvvvvv", k), PROYEK, kode[k], ukuran[k], t),
          "varian");
  pasti(db.ubah("INSERT INTO besi_versi(id, proyek_id, nomor, jenis, gambar, status, dibuat) "
                "VALUES ('versi-bench', ?1, 1, 'kerja', 'S-01', 'draf', ?2)",
                PROYEK, t),
        "versi");
  auto st = pasti(db.siapkan("INSERT INTO besi_potong(id, versi_id, item_id, urut, elemen, jumlah_elemen, varian, "
                             "batang, panjang) VALUES (?1, 'versi-bench', ?2, ?3, 'K', ?4, ?5, ?6, ?7)"),
                  "potong");
  std::mt19937_64 g(7);
  for (int i = 0; i < n; ++i)
    for (int b = 0; b < 10; ++b) {
      st.ulang();
      pasti(st.ikat_semua(id("pppppppp", i * 10 + b), id("iiiiiiii", i), b, double(1 + g() % 4), kode[g() % 4],
                          double(2 + g() % 8), 0.5 + double(g() % 1400) / 100),
            "potong");
      while (pasti(st.langkah(), "potong")) {
      }
    }
  pasti(db.jalankan("COMMIT"), "commit");
}

}  // namespace kestrova::bench
