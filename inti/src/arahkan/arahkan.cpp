// The one road from the gate to the handlers: the handler of the name's row
// in the register of operations (daftar_operasi.cpp), and the contract lock
// on the estimate-editing operations that the gate checks as one of its
// steps and the engine's own callers have checked here.
#include "inti/src/arahkan/arahkan.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "inti/src/arahkan/daftar_operasi.hpp"
#include "inti/src/lib/jatah_balasan.hpp"
#include "inti/src/lib/proyek_baca.hpp"

namespace kestrova {

namespace {

constexpr std::string_view PESAN_KUNCI_KONTRAK =
    "RAB sudah menjadi kontrak dan dikunci. Perubahan isi kontrak dicatat lewat "
    "addendum/CCO; bila kontrak salah catat, direktur bisa membatalkannya di tab Kontrak.";

// ---- contract lock -------------------------------------------------------

// Fails with the lock message when the project's stage is "kontrak".
Bantu<void> tolak_bila_kontrak(Db& db, std::string_view proyek_id) {
  auto tahap = COBA(baca_tahap(db, proyek_id));
  if (tahap == "kontrak") return galat_bantu(PESAN_KUNCI_KONTRAK);
  return {};
}

// Under contract only the pricing settings are guarded; the project's other
// fields stay editable.
Bantu<void> kunci_proyek_ubah(Db& db, const json& args) {
  if (!args.is_object()) return {};
  constexpr std::array<std::string_view, 4> HARGA{"oh", "ppn", "rhs", "ikk"};
  if (std::none_of(HARGA.begin(), HARGA.end(), [&](std::string_view k) { return args.contains(k); }))
    return {};
  std::string id = teks_opsional(args, "id").value_or(std::string());
  auto p = COBA(baca_proyek(db, id));
  // The index may be cleared: absent on one side only counts as a change.
  bool beda = args.contains("ikk") && angka_opsional(args, "ikk") != p.ikk;
  beda = beda || arg_angka_berbeda(args, "oh", p.oh) || arg_angka_berbeda(args, "ppn", p.ppn) ||
         arg_angka_berbeda(args, "rhs", p.rhs);
  if (!beda) return {};
  return tolak_bila_kontrak(db, id);
}

// The project of the record `id` of `tabel` (item or bagian), taken from
// what the gate read of the same record when it has.
Bantu<std::optional<std::string>> proyek_terkunci(Db& db, std::string_view tabel, const json& args,
                                                  const std::optional<ProyekRekaman>* rekaman) {
  const std::string id = teks_opsional(args, "id").value_or(std::string());
  if (rekaman && *rekaman && (*rekaman)->tabel == tabel && (*rekaman)->id == id &&
      (!(*rekaman)->proyek || !(*rekaman)->proyek->empty()))
    return (*rekaman)->proyek;
  if (tabel == "item") return db.nilai<std::string>("SELECT proyek_id FROM item WHERE id = ?1", id);
  return db.nilai<std::string>("SELECT proyek_id FROM bagian WHERE id = ?1", id);
}

}  // namespace

Bantu<void> periksa_kunci_kontrak(Db& db, const BarisOperasi& baris, const json& args,
                                  const std::optional<ProyekRekaman>* rekaman) {
  std::optional<std::string> proyek;
  switch (baris.kunci) {
    case Kunci::tidak:
      return {};
    case Kunci::arg_proyek:
      proyek = teks_opsional(args, "proyek_id");
      break;
    case Kunci::arg_proyek_alihkan: {
      if (boolean_opsional(args, "alihkan").value_or(false)) proyek = teks_opsional(args, "proyek_id");
      break;
    }
    case Kunci::item:
      proyek = COBA(proyek_terkunci(db, "item", args, rekaman));
      break;
    case Kunci::bagian:
      proyek = COBA(proyek_terkunci(db, "bagian", args, rekaman));
      break;
    case Kunci::proyek_ubah:
      return kunci_proyek_ubah(db, args);
  }
  if (!proyek) return {};
  return tolak_bila_kontrak(db, *proyek);
}

namespace {

// A written reply, with its share of the budget when it is large; a wait
// for its size when the budget has no room for it now.
HasilJawaban jawaban_teks(Db& db, const BarisOperasi& e, const json& args) {
  JatahBalasan jatah;
  if (e.ukuran) {
    auto n = e.ukuran(db, args);
    if (!n) return std::unexpected(n.error());
    if (*n >= BALASAN_BESAR) {
      auto j = ambil_jatah_balasan(*n);
      if (!j) return std::unexpected(Galat::menunggu(*n));
      jatah = std::move(*j);
    }
  }
  auto r = e.teks(db, args);
  if (!r) return std::unexpected(std::move(r.error()));
  r->jatah = std::move(jatah);
  return HasilJawaban(std::move(*r));
}

HasilOperasi tidak_dikenal(std::string_view nama) {
  std::string s = "Operasi tidak dikenal: ";
  s += nama;
  return std::unexpected(std::move(s));
}

// The row's handler, once the numbers of the call are known to be within
// their bounds and the contract lock has let it through.
HasilOperasi arahkan_tabel(Db& db, const BarisOperasi& baris, const json& args) {
  if (baris.penangan) return baris.penangan(db, args);
  return tidak_dikenal(baris.nama);
}

}  // namespace

bool balasan_berjatah(const BarisOperasi& baris) { return baris.teks && baris.ukuran; }

// Any reply kind of the row, the same way.
HasilJawaban arahkan_jawaban_gerbang(Db& db, const BarisOperasi& baris, const json& args) {
  if (baris.urut) return HasilJawaban(baris.urut(db, args));
  if (baris.teks) return jawaban_teks(db, baris, args);
  return arahkan_tabel(db, baris, args);
}

HasilOperasi arahkan_operasi(Db& db, const BarisOperasi& baris, const json& args) {
  if (auto b = periksa_batas_angka(args); !b) return galat_pesan(b.error());
  if (auto k = periksa_kunci_kontrak(db, baris, args); !k) return galat_pesan(k.error());
  return arahkan_tabel(db, baris, args);
}

HasilOperasi arahkan_operasi(Db& db, std::string_view nama, const json& args) {
  const BarisOperasi* baris = baris_operasi(nama);
  if (!baris) return tidak_dikenal(nama);
  return arahkan_operasi(db, *baris, args);
}

}  // namespace kestrova
