// The contract record of a project: recording the winning offer as the
// contract (prices and volumes frozen, the estimate locked), reading it with
// its derived dates and amounts, editing it, and cancelling it; and the two
// savers that check and store its document data and payment terms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inti/src/lib/operasi.hpp"

namespace kestrova {

// The first row of a one-parameter query as an object keyed by column name:
// NULL → null, INTEGER → integer, REAL → number (null when not finite),
// TEXT → string, BLOB → "(blob)"; none when there is no row.
Bantu<std::optional<json>> baris_pertama_json(Db& db, std::string_view sql, std::string_view param);
// One column of the current row in that form.
json kolom_baris_json(const Pernyataan& st, int i);
// A stored list text of the contract row (`potongan`, `jadwal_termin`,
// `ttd_ba`) as kontrak.baca answers it: the list, or an empty list for
// anything that is not the text of one.
json daftar_kontrak(const json& v);

// A percentage-like argument of the payment terms: none when absent or
// blank; the number when it lies within [bawah, atas]; otherwise
// "<label> harus angka <bawah>–<atas>.".
Bantu<std::optional<double>> angka_rentang_opsional(const json& args, std::string_view kunci,
                                                    std::string_view label, double bawah, double atas);

// The document data of the contract row (numbers, dates, parties, time,
// advance and retention, bond, deductions). Only the fields present in
// `args` are written, each as soon as it passes; the first refusal ends it
// and the caller's savepoint undoes what was written. The row must exist.
Bantu<void> simpan_data_kontrak(Db& db, std::string_view proyek_id, const json& args);
// The payment terms that billing applies (advance repayment window,
// instalment basis, material on site, penalty, signatories of the progress
// minutes, VAT collection, scheme, retention method, income tax,
// instalment schedule); the same rules as simpan_data_kontrak.
Bantu<void> simpan_syarat_bayar(Db& db, std::string_view proyek_id, const json& args);

// ---- operations ----------------------------------------------------------
// kontrak.baca: `proyek_id`; the stage, the row and the derived values.
HasilOperasi kontrak_baca(Db& db, const json& args);
// kontrak.catat: `proyek_id`, `nomor`, `tanggal` and any contract field.
HasilOperasi kontrak_catat(Db& db, const json& args);
// kontrak.ubah: `proyek_id` and the fields to change.
HasilOperasi kontrak_ubah(Db& db, const json& args);
// kontrak.batal: `proyek_id`, `alasan` (kept by the audit trail only).
HasilOperasi kontrak_batal(Db& db, const json& args);

}  // namespace kestrova
