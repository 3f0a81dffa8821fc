// The cutting plan of one diameter: long pieces spliced from several stock
// bars, the rest packed first fit, longest first, on a tree of the bars'
// largest remaining lengths so each piece costs logarithmic time.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "inti/src/bahan/berat.hpp"
#include "inti/src/lib/angka.hpp"
#include "inti/src/lib/teks.hpp"

namespace kestrova {

namespace {

constexpr std::string_view PESAN_LUAP = "Angka daftar potong terlalu besar untuk dihitung.";

bool kali(int64_t a, int64_t b, int64_t& hasil) { return !__builtin_mul_overflow(a, b, &hasil); }
bool tambah(int64_t& ke, int64_t a) { return !__builtin_add_overflow(ke, a, &ke); }

}  // namespace

double berat_besi_m(double d) { return d * 0.0061654 * d; }

int64_t bulat_jenuh(double x) {
  if (std::isnan(x)) return 0;
  double r = std::round(x);
  if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

Bantu<HasilPotong> potong_batang(const std::vector<Potongan>& potongan, int64_t stok, int64_t lewatan) {
  HasilPotong r;
  r.panjang = stok;
  if (stok <= 0) return r;
  const int64_t l = lewatan > 0 && lewatan < stok ? lewatan : 0;
  const int64_t m = stok - l;

  std::vector<Potongan> antre;
  int64_t jumlah = 0;
  for (const auto& p : potongan) {
    if (p.panjang <= 0 || p.jumlah <= 0) continue;
    if (!tambah(jumlah, p.jumlah) || jumlah > BATAS_POTONGAN)
      return galat_bantu(isi_pesan("Rencana potong terlalu besar: lebih dari {} potongan satu diameter.",
                                   {format_angka(static_cast<double>(BATAS_POTONGAN))}));
    int64_t t = 0;
    if (p.panjang <= stok) {
      if (!kali(p.jumlah, p.panjang, t) || !tambah(r.terpakai, t)) return galat_bantu(PESAN_LUAP);
      antre.push_back(p);
      continue;
    }
    // The least o with p − o × m ≤ S: o further bars, o laps.
    const int64_t o = (p.panjang - l - 1) / m;
    int64_t no = 0, ol = 0, panjang_total = 0;
    if (!kali(p.jumlah, o, no) || !tambah(r.batang, no) || !tambah(r.sambungan, no) || !tambah(r.dipecah, p.jumlah) ||
        !kali(o, l, ol) || __builtin_add_overflow(p.panjang, ol, &panjang_total) ||
        !kali(p.jumlah, panjang_total, t) || !tambah(r.terpakai, t))
      return galat_bantu(PESAN_LUAP);
    antre.push_back({p.panjang - o * m, p.jumlah});
  }
  if (jumlah == 0) return r;
  std::stable_sort(antre.begin(), antre.end(), [](const Potongan& a, const Potongan& b) { return a.panjang > b.panjang; });

  // Leaves are bars; every inner node holds the largest remaining length
  // below it. There are at least as many leaves as pieces, so a piece (never
  // longer than a fresh bar) always finds one.
  const size_t daun = std::bit_ceil(static_cast<size_t>(jumlah));
  std::vector<int64_t> pohon(2 * daun, stok);
  size_t terjauh = 0;
  for (const auto& p : antre) {
    for (int64_t k = 0; k < p.jumlah; ++k) {
      size_t i = 1;
      while (i < daun) i = pohon[2 * i] >= p.panjang ? 2 * i : 2 * i + 1;
      pohon[i] -= p.panjang;
      terjauh = std::max(terjauh, i - daun);
      // Above the first node whose largest length stays, none changes.
      for (i /= 2; i >= 1; i /= 2) {
        const int64_t atas = std::max(pohon[2 * i], pohon[2 * i + 1]);
        if (pohon[i] == atas) break;
        pohon[i] = atas;
      }
    }
  }
  if (!tambah(r.batang, static_cast<int64_t>(terjauh) + 1)) return galat_bantu(PESAN_LUAP);
  return r;
}

Bantu<HasilPotong> rencana_varian(const std::vector<Potongan>& potongan, const VarianBesi& v, double lewatan_d) {
  auto r = potong_batang(potongan, bulat_jenuh(v.panjang * 1000), bulat_jenuh(v.ukuran * lewatan_d));
  if (!r) return std::unexpected(awali(v.kode + ": ", r.error()));
  return r;
}

std::optional<double> sisa_rencana(const HasilPotong& r) {
  if (r.batang < 1) return std::nullopt;
  const __int128 total = static_cast<__int128>(r.batang) * r.panjang;
  const __int128 sisa = total - r.terpakai;
  return static_cast<double>(sisa) / static_cast<double>(total) * 100;
}

}  // namespace kestrova
