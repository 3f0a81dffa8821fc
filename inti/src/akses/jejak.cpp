// The audit trail and the project revisions.
#include "inti/src/akses/jejak.hpp"

#include <algorithm>
#include <cmath>

#include "inti/src/lib/acak.hpp"
#include "inti/src/lib/jejak_padat.hpp"
#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/rentang_baris.hpp"
#include "inti/src/lib/tanggal.hpp"

namespace kestrova {

namespace {

// Secrets, and the files carried under `isi` and `data`: a file is stored
// once, in its own table, never again in the audit row.
constexpr std::string_view KUNCI_RAHASIA[] = {"sandi", "lama", "baru", "kode_pemulihan", "isi", "kunci", "data"};

std::string teks_json_ringkas(const json& v) {
  return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A stored column back as a value: JSON text parsed (a text that is not
// JSON stays a text), a compact before-image unpacked (one that does not
// unpack reads as the text that says so).
json urai_tersimpan(const Pernyataan& st, int i) {
  if (st.kolom_null(i)) return nullptr;
  const std::string_view t = st.kolom_blob_p(i) ? st.kolom_blob_lihat(i) : st.kolom_teks_lihat(i);
  if (st.kolom_blob_p(i) && jejak_padat(t)) {
    auto v = bentangkan_jejak(t);
    if (!v) return std::string(v.error());
    return std::move(*v);
  }
  json v = json::parse(t, nullptr, false);
  if (v.is_discarded()) return std::string(t);
  return v;
}

}  // namespace

json samarkan_rahasia(const json& args) {
  if (!args.is_object()) return args;
  // Member by member, so that a masked file is never copied first.
  json salinan = json::object();
  for (auto it = args.begin(); it != args.end(); ++it) {
    const std::string& k = it.key();
    bool rahasia = std::find(std::begin(KUNCI_RAHASIA), std::end(KUNCI_RAHASIA), k) != std::end(KUNCI_RAHASIA);
    salinan[k] = rahasia ? json("\u2022\u2022\u2022") : *it;
  }
  return salinan;
}

Bantu<IsiJejak> argumen_jejak(Db& db, const BarisOperasi& baris, const json& args) {
  // An operation whose rows hold much of what it is called with (a bill's
  // lines are stored in the bill) keeps only what it changes, with the old
  // values, as a file is kept in its own table and masked here.
  if (baris.jejak) return baris.jejak(db, args);
  return IsiJejak{};
}

Bantu<void> catat_jejak(Db& db, std::optional<PelakuJejak> pelaku, std::string_view operasi,
                        const std::optional<std::string>& proyek, const json& args,
                        const std::optional<json>& sebelum, bool padat) {
  std::string data = teks_json_ringkas(samarkan_rahasia(args));
  std::optional<std::string> teks_sebelum, bita_sebelum;
  if (sebelum && padat) bita_sebelum = padatkan_jejak(*sebelum);
  if (sebelum && !bita_sebelum) teks_sebelum = teks_json_ringkas(*sebelum);
  std::optional<std::string> pengguna_id;
  std::string pengguna_nama = "sistem";
  if (pelaku) {
    pengguna_id = std::string(pelaku->id);
    pengguna_nama = std::string(pelaku->nama);
  }
  constexpr std::string_view SQL =
      "INSERT INTO jejak(id, waktu, pengguna_id, pengguna_nama, operasi, proyek_id, data, sebelum) "
      "VALUES (?1,?2,?3,?4,?5,?6,?7,?8)";
  if (bita_sebelum)
    return db.ubah(SQL, uuid_v4(), waktu_teks(), pengguna_id, pengguna_nama, operasi, proyek, data, Blob(*bita_sebelum));
  return db.ubah(SQL, uuid_v4(), waktu_teks(), pengguna_id, pengguna_nama, operasi, proyek, data, teks_sebelum);
}

std::optional<std::string> proyek_jejak(const std::optional<std::string>& proyek_panggilan,
                                        const json& jawaban, const BarisOperasi& baris) {
  if (proyek_panggilan) return proyek_panggilan;
  if (baris.punya(Sifat::PROYEK_BARU) && jawaban.is_object()) {
    auto it = jawaban.find("id");
    if (it != jawaban.end() && it->is_string()) return it->get<std::string>();
  }
  return std::nullopt;
}

std::optional<std::string> perlu_revisi(const std::optional<std::string>& proyek_audit,
                                        const BarisOperasi& baris) {
  if (!proyek_audit || proyek_audit->empty()) return std::nullopt;
  if (baris.punya(Sifat::TANPA_REVISI)) return std::nullopt;
  return proyek_audit;
}

Bantu<int64_t> naikkan_revisi(Db& db, std::string_view proyek_id, std::string_view oleh_id,
                              std::string_view oleh, std::string_view operasi) {
  PASTIKAN(db.ubah(
      "INSERT INTO revisi(proyek_id, n, oleh_id, oleh, operasi, waktu) VALUES (?1, 1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(proyek_id) DO UPDATE SET n = n + 1, oleh_id = excluded.oleh_id, oleh = excluded.oleh, "
      "operasi = excluded.operasi, waktu = excluded.waktu",
      proyek_id, oleh_id, oleh, operasi, waktu_teks()));
  return revisi_proyek(db, proyek_id);
}

HasilOperasi jejak_daftar(Db& db, const json& args) {
  double batas = angka_opsional(args, "batas").value_or(200);
  if (std::isnan(batas)) batas = 200;
  batas = std::clamp(batas, 1.0, 2000.0);
  int64_t limit = static_cast<int64_t>(std::trunc(batas));
  std::string proyek = teks_opsional(args, "proyek").value_or("");

  std::string sql =
      "SELECT /* seluruh: terbaru dulu lewat indeks waktu, berhenti di LIMIT */ j.waktu AS waktu, j.pengguna_nama AS pengguna, j.operasi AS operasi, j.proyek_id AS proyek_id, "
      "p.nama AS proyek, j.data AS data, j.sebelum AS sebelum FROM jejak j LEFT JOIN proyek p ON p.id = j.proyek_id";
  if (!proyek.empty()) sql += " WHERE j.proyek_id = ?2";
  sql += " ORDER BY j.waktu DESC, j.rowid DESC LIMIT ?1";
  auto st = COBA(db.siapkan(sql));
  PASTIKAN(st.ikat(1, static_cast<long long>(limit)));
  if (!proyek.empty()) PASTIKAN(st.ikat(2, proyek));
  json hasil = json::array();
  while (COBA(st.langkah())) {
    json b = json::object();
    for (int i = 0; i < 5; ++i) b[st.nama_kolom(i)] = st.kolom_json(i);
    b["data"] = urai_tersimpan(st, 5);
    b["sebelum"] = urai_tersimpan(st, 6);
    hasil.push_back(std::move(b));
  }
  return hasil;
}

HasilOperasi ruang_revisi(Db& db) {
  auto n = COBA(db.nilai<int64_t>("SELECT coalesce(max(rowid), 0) FROM jejak"));
  return json{{"revisi", n.value_or(0)}};
}

HasilOperasi proyek_revisi(Db& db, std::string_view proyek_id) {
  auto b = COBA(db.satu("SELECT n, oleh_id, oleh, operasi, waktu FROM revisi WHERE proyek_id = ?1", proyek_id));
  if (!b) return json{{"revisi", 0}};
  json& r = *b;
  return json{{"revisi", r["n"]}, {"oleh_id", r["oleh_id"]}, {"oleh", r["oleh"]},
              {"operasi", r["operasi"]}, {"waktu", r["waktu"]}};
}

}  // namespace kestrova
