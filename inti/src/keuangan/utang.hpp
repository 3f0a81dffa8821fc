// Payables ("tagihan"): bills of suppliers for purchase orders, of lessors
// for rented equipment, and of any other partner. What was paid on a bill
// is never stored on it: it is read from the cash rows that pay it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inti/src/lib/operasi.hpp"
#include "inti/src/lib/penulis_json.hpp"

namespace kestrova {

// ---- purchase-order billing ---------------------------------------------------

// The billing position of one order from its record (the keys of po.baca:
// nomor, pemasok_id, pemasok, status, subtotal, ongkir, ppn_persen, total,
// syarat, baris with diterima and harga_dasar) and what the order's active
// bills already hold (their DPP and their value). `diretur` is the value,
// at the order's prices, of the goods returned to the supplier against it:
// what was received less that is what the supplier may bill.
json hitung_po_rekaman(std::string_view po_id, const json& po, double ditagih_dpp, double ditagih_nilai,
                       double diretur = 0);
// The days of a payment term: the first run of digits followed, after
// optional blanks, by "hari"; none when the terms name none.
std::optional<int64_t> tempo_hari(std::string_view syarat);
// The order read through po.baca (its refusal passes on unchanged) with the
// sums of its active bills and the goods returned against it.
Bantu<json> hitung_po(Db& db, std::string_view po_id);
// hitung_po of each of the project's approved, sent or closed orders, by
// order date: the orders, their lines, receipts, returns and bills read
// once for all of them.
Bantu<std::vector<json>> hitung_po_proyek(Db& db, std::string_view proyek_id);
// The value of the order's other active bills, this bill left out.
Bantu<double> tagihan_po_lain(Db& db, std::string_view po_id, std::string_view utang_id);

struct ProyekRekanan {
  std::string proyek_id;
  std::optional<std::string> rekanan_id;
};
Bantu<std::optional<ProyekRekanan>> proyek_rekanan_alat(Db& db, std::string_view alat_id);
struct ProyekStatus {
  std::string proyek_id, status;
};
Bantu<std::optional<ProyekStatus>> proyek_status_po(Db& db, std::string_view po_id);

// ---- the payable record ---------------------------------------------------------

// One payable with its payment state, or "Tagihan tidak ditemukan.".
Bantu<json> detail_utang(Db& db, std::string_view id);

// What utang.daftar's summary adds up over the active payables: value and
// what is still open per partner name, open in all, and open past due.
struct RingkasUtang {
  std::map<std::string, std::pair<double, double>> per_rekanan;
  double sisa = 0, lewat = 0;
};
// Every payable of the project in list order (open before cancelled, then
// by due date, the invoice date without one, then by creation) written as a
// JSON array, its active payables added up in `ringkas`.
Bantu<void> tulis_utang_proyek(Db& db, std::string_view proyek_id, PenulisJson& w, RingkasUtang& ringkas);

// What the project's active payables still owe in all: the `ringkas.sisa`
// of utang.daftar, without the list.
Bantu<double> sisa_utang_proyek(Db& db, std::string_view proyek_id);

HasilOperasi utang_simpan(Db& db, const json& args);
HasilOperasi utang_batal(Db& db, const json& args);
HasilOperasi utang_baca(Db& db, const json& args);
HasilOperasi utang_usul(Db& db, const json& args);
// The reply written as text (the large lists in it never held as a tree).
HasilTeks utang_daftar_teks(Db& db, const json& args);
HasilOperasi utang_daftar(Db& db, const json& args);

}  // namespace kestrova
