// Stock on site: the rules every record made on a phone passes (its id,
// resent safely, and its date), goods receipts against an order or
// without one, material use on a work item, stock-takes, and the ledger
// that computes the stock of every material key from those rows, with the
// summary and the history built on it. Stock is never stored.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "inti/src/lib/angka.hpp"
#include "inti/src/bahan/bahan.hpp"
#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// ---- record rules ---------------------------------------------------------------

// The tables whose records carry an id made by the sending client.
enum class CatatanStok { terima, pakai, opname };

// The record id of `args` checked: an error text; none for a new record;
// or, for one already stored by the same author (`_oleh_id`) in the same
// project, the answer {id, sudah: true} that the operation returns at once.
// A stock-take has no head row: its first row "<id>-0" stands for it.
Bantu<std::optional<json>> cek_nomor_catatan(Db& db, CatatanStok tabel, const json& args, std::string_view proyek_id);

// The record date: not after tomorrow (company time zone), not more than
// 30 days before the contract's start of work. Gives the date in its
// stored form, which the history sorts as text.
Bantu<std::string> cek_tanggal_stok(Db& db, std::string_view proyek_id, std::string_view tanggal);

// What the three record operations read first, in one order: the project,
// the contract guard, the record id, the date.
struct KepalaCatatan {
  std::string proyek_id, id, tanggal, oleh_id, oleh;
};
// The head, or the ready answer of a resend.
using BukaCatatan = std::variant<KepalaCatatan, json>;
Bantu<BukaCatatan> buka_catatan_stok(Db& db, CatatanStok tabel, const json& args);

// ---- ledger ------------------------------------------------------------------------

struct StokBahan {
  std::string kode, nama, satuan;  // of the first row read for the key
  // `terpakai` is use on site only; what went back to a supplier (`retur`)
  // or to another project (`pindah`) leaves the stock too, but was not used.
  double diterima = 0, terpakai = 0, retur = 0, pindah = 0, penyesuaian = 0, stok = 0;
  double diterima_po = 0;  // the part of `diterima` received against an order

  // The figures as they are added up, in whole thousandths (the places a
  // quantity is written to): each figure is exactly the sum of its rows.
  struct Ribuan {
    JumlahRibuan diterima, terpakai, retur, pindah, penyesuaian, diterima_po;
  } ribuan;
  // The figures above from their sums, `stok` = received − used − returned −
  // moved + adjusted.
  void segarkan() {
    diterima = ribuan.diterima.nilai();
    terpakai = ribuan.terpakai.nilai();
    retur = ribuan.retur.nilai();
    pindah = ribuan.pindah.nilai();
    penyesuaian = ribuan.penyesuaian.nilai();
    diterima_po = ribuan.diterima_po.nilai();
    JumlahRibuan s = ribuan.diterima;
    s += ribuan.penyesuaian;
    s -= ribuan.terpakai;
    s -= ribuan.retur;
    s -= ribuan.pindah;
    stok = s.nilai();
  }
};
// Material key → its record, keys in byte order.
using PetaStok = std::map<std::string, StokBahan, std::less<>>;

// Receipts add, use (on site, moved out, returned) subtracts, stock-take
// rows adjust by their difference. Refreshes the grouping first.
Bantu<PetaStok> hitung_stok(Db& db, std::string_view proyek_id);

// One use line on site (kind `pakai`) as the ledger reads it: views into
// the row, valid during the call only.
struct BarisPakaiStok {
  std::optional<std::string_view> item_id;  // the record's work item
  std::string_view kunci, kode, nama, satuan;
  double jumlah = 0;
};
// The ledger of hitung_stok without refreshing the grouping, handing each
// use line on site to `pakai` as it reads it, in the order the use lines
// come, with its key's record: every receipt is added up by then. For a
// reader that costs the use lines and would otherwise read them again.
Bantu<PetaStok> baca_stok(Db& db, std::string_view proyek_id,
                          const std::function<void(const BarisPakaiStok&, const StokBahan&)>& pakai);
// The stock of the given keys alone, the same figure as the sums above,
// kept per key as the rows move: what a write needs to check the materials
// it touches. Does not refresh the grouping; a key with no rows has stock 0.
Bantu<std::map<std::string, double, std::less<>>> stok_kunci(Db& db, std::string_view proyek_id,
                                                              const std::vector<std::string>& kunci);

// The theoretical weight of one stock bar of the diameter, kg.
inline double berat_batang_varian(const VarianBesi& v) { return berat_batang(v.ukuran, v.panjang); }

// ---- operations ------------------------------------------------------------------

HasilOperasi stok_po_terbuka(Db& db, const json& args);
HasilOperasi stok_terima(Db& db, const json& args);
HasilOperasi stok_pakai(Db& db, const json& args);
HasilOperasi stok_opname(Db& db, const json& args);
HasilOperasi stok_ringkas(Db& db, const json& args);
// stok.riwayat: the project's movements newest first, written as text;
// stok_riwayat is the same reply as json.
HasilTeks stok_riwayat_teks(Db& db, const json& args);
// Its working set, estimated from the project's movements before it runs.
Bantu<size_t> kerja_stok_riwayat(Db& db, const json& args);
HasilOperasi stok_riwayat(Db& db, const json& args);

}  // namespace kestrova
