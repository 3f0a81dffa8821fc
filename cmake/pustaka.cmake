# The built-in library and reference-price documents (inti/src/pustaka/data/
# *.json) compiled as one generated source into a library of its own,
# inti_pustaka_data, which inti_pustaka links: a module's library is the
# *.cpp of its own folder, and this source is written into the build
# folder. The documents stay plain JSON files, so a newer published file
# replaces an old one as it is; the build turns each one into a raw string
# literal. The country's provinces, regencies and cities come the same way
# from the idn-area-data package in node_modules (npm ci), never from the
# source tree.
#
# Two uses of this one file:
#  - include()d from the top-level CMakeLists.txt, which defines the
#    library inti_pustaka_data;
#  - run as a script (cmake -P) by the build step that writes the source.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: PUSTAKA_KELUAR = the .cpp to write, PUSTAKA_BERKAS = the
  # |-separated list of documents (absolute paths).
  set(pembatas "kstrv_json")
  set(isi "// Dibuat otomatis dari inti/src/pustaka/data/*.json; jangan diubah.\n")
  string(APPEND isi "#include \"inti/src/pustaka/data_tanam.hpp\"\n\nnamespace kestrova {\nnamespace {\n")
  set(tabel "")
  set(n 0)
  string(REPLACE "|" ";" daftar_berkas "${PUSTAKA_BERKAS}")
  foreach(berkas ${daftar_berkas})
    get_filename_component(nama ${berkas} NAME)
    file(READ ${berkas} teks)
    string(FIND "${teks}" ")${pembatas}\"" ada)
    if(NOT ada EQUAL -1)
      message(FATAL_ERROR "${nama}: memuat penutup literal ${pembatas}")
    endif()
    string(APPEND isi "constexpr char d${n}[] = R\"${pembatas}(${teks})${pembatas}\";\n")
    string(APPEND tabel "    {\"${nama}\", std::string_view(d${n}, sizeof(d${n}) - 1)},\n")
    math(EXPR n "${n} + 1")
  endforeach()
  string(APPEND isi "}  // namespace\n\nstd::optional<std::string_view> berkas_tanam(std::string_view nama) {\n")
  string(APPEND isi "  static constexpr struct { std::string_view nama, isi; } daftar[] = {\n${tabel}")
  string(APPEND isi "    {\"\", \"\"},\n  };\n")
  string(APPEND isi "  for (const auto& b : daftar)\n    if (!b.nama.empty() && b.nama == nama) return b.isi;\n")
  string(APPEND isi "  return std::nullopt;\n}\n\n}  // namespace kestrova\n")
  file(WRITE ${PUSTAKA_KELUAR}.tmp "${isi}")
  file(COPY_FILE ${PUSTAKA_KELUAR}.tmp ${PUSTAKA_KELUAR} ONLY_IF_DIFFERENT)
  file(REMOVE ${PUSTAKA_KELUAR}.tmp)
  return()
endif()

include_guard(GLOBAL)

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/gen/pustaka)

set(PUSTAKA_SKRIP ${CMAKE_CURRENT_LIST_FILE})

set(WILAYAH_PAKET ${CMAKE_SOURCE_DIR}/node_modules/idn-area-data)
set(WILAYAH_VERSI 4.0.1)
foreach(f package.json LICENSE data/LICENSE.md data/provinces.csv data/regencies.csv)
  if(NOT EXISTS ${WILAYAH_PAKET}/${f})
    message(FATAL_ERROR
      "Data wilayah tidak ditemukan: ${WILAYAH_PAKET}/${f} tidak ada.\n"
      "Jalankan `npm ci` di ${CMAKE_SOURCE_DIR} (atau `make`, yang memasangnya lewat "
      "scripts/pasang-paket.sh) lalu konfigurasikan ulang.")
  endif()
endforeach()
file(READ ${WILAYAH_PAKET}/package.json WILAYAH_PKG)
string(JSON WILAYAH_ADA GET "${WILAYAH_PKG}" version)
if(NOT WILAYAH_ADA STREQUAL WILAYAH_VERSI)
  message(FATAL_ERROR
    "node_modules/idn-area-data versi ${WILAYAH_ADA}, yang dibutuhkan ${WILAYAH_VERSI}: jalankan `npm ci`.")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WILAYAH_PAKET}/package.json)

# One library build tool: its program, and the build step that runs it on
# its inputs (every path after MASUK) to write its outputs (after KELUAR).
function(alat_susun nama komentar)
  cmake_parse_arguments(A "" "" "MASUK;KELUAR" ${ARGN})
  add_executable(${nama} ${CMAKE_SOURCE_DIR}/inti/src/pustaka/susun/${nama}.cpp
                 ${CMAKE_SOURCE_DIR}/inti/src/lib/json_angka.cpp)
  target_include_directories(${nama} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${nama} PRIVATE nlohmann_json::nlohmann_json)
  add_custom_command(
    OUTPUT ${A_KELUAR}
    COMMAND ${nama} ${A_MASUK} ${A_KELUAR}
    DEPENDS ${nama} ${A_MASUK}
    COMMENT "${komentar}"
    VERBATIM)
endfunction()

# The buildings library comes from the published table as it was published
# (data/ck/): a build tool of ours turns it, with the completion file that
# answers what the table leaves open, into the library text. A later
# edition replaces the two files and these two names.
set(PUSTAKA_CK_TERBITAN ${CMAKE_SOURCE_DIR}/inti/src/pustaka/data/ck/ck-2025.json)
set(PUSTAKA_CK_PELENGKAP ${CMAKE_SOURCE_DIR}/inti/src/pustaka/data/ck/ck-2025-pelengkap.json)
# The ministry's workbook read beside the published table: it corrects the
# analyses the table's source merged.
set(PUSTAKA_CK_BANDING ${CMAKE_SOURCE_DIR}/inti/src/pustaka/data/ck/ck-2025-banding.json)
set(PUSTAKA_CK_KELUAR ${CMAKE_BINARY_DIR}/gen/pustaka/pustaka-ck.json)
alat_susun(susun_ck "Menyusun pustaka AHSP Cipta Karya dari tabel terbitan"
  MASUK ${PUSTAKA_CK_TERBITAN} ${PUSTAKA_CK_PELENGKAP} ${PUSTAKA_CK_BANDING} KELUAR ${PUSTAKA_CK_KELUAR})

# The roads library and its reference prices come from the annex's
# published tables as they were read (data/bm/): the analyses with the
# annex's unit prices, every analysis's lines as printed (coefficient,
# example price, amount), and the completion file that answers what the
# tables leave open. The tool checks every analysis against its unit price.
set(PUSTAKA_BM_DIR ${CMAKE_SOURCE_DIR}/inti/src/pustaka/data/bm)
set(PUSTAKA_BM_MASUK ${PUSTAKA_BM_DIR}/bm-2026-analisa.json ${PUSTAKA_BM_DIR}/bm-2026-rincian.tsv
    ${PUSTAKA_BM_DIR}/bm-2026-halaman.tsv ${PUSTAKA_BM_DIR}/bm-2026-pelengkap.json ${PUSTAKA_BM_DIR}/acuan-bm-pola.json)
set(PUSTAKA_BM_KELUAR ${CMAKE_BINARY_DIR}/gen/pustaka/pustaka-bm.json ${CMAKE_BINARY_DIR}/gen/pustaka/acuan-bm.json)
alat_susun(susun_bm "Menyusun pustaka AHSP Bina Marga dari tabel Lampiran V"
  MASUK ${PUSTAKA_BM_MASUK} KELUAR ${PUSTAKA_BM_KELUAR})

# The water-resources library and its Lampiran IV reference prices come
# the same way (data/sda/): the published snapshot of the analyses, their
# lines as the annex prints them, and the completion file.
set(PUSTAKA_SDA_DIR ${CMAKE_SOURCE_DIR}/inti/src/pustaka/data/sda)
set(PUSTAKA_SDA_MASUK ${PUSTAKA_SDA_DIR}/sda-2026.2.json ${PUSTAKA_SDA_DIR}/sda-2026-rincian.tsv
    ${PUSTAKA_SDA_DIR}/sda-2026-pelengkap.json)
set(PUSTAKA_SDA_KELUAR ${CMAKE_BINARY_DIR}/gen/pustaka/pustaka-sda.json
    ${CMAKE_BINARY_DIR}/gen/pustaka/harga-lampiran-iv-sda.json)
alat_susun(susun_sda "Menyusun pustaka AHSP Sumber Daya Air dari tabel Lampiran IV"
  MASUK ${PUSTAKA_SDA_MASUK} KELUAR ${PUSTAKA_SDA_KELUAR})

file(GLOB PUSTAKA_DATA_BERKAS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/inti/src/pustaka/data/*.json)
list(APPEND PUSTAKA_DATA_BERKAS ${PUSTAKA_CK_KELUAR} ${PUSTAKA_BM_KELUAR} ${PUSTAKA_SDA_KELUAR})
list(SORT PUSTAKA_DATA_BERKAS)
list(APPEND PUSTAKA_DATA_BERKAS ${WILAYAH_PAKET}/data/provinces.csv ${WILAYAH_PAKET}/data/regencies.csv)
set(PUSTAKA_DATA_KELUAR ${CMAKE_BINARY_DIR}/gen/pustaka/data_tanam.cpp)
string(REPLACE ";" "|" PUSTAKA_DATA_ARG "${PUSTAKA_DATA_BERKAS}")
add_custom_command(
  OUTPUT ${PUSTAKA_DATA_KELUAR}
  COMMAND ${CMAKE_COMMAND} "-DPUSTAKA_KELUAR=${PUSTAKA_DATA_KELUAR}" "-DPUSTAKA_BERKAS=${PUSTAKA_DATA_ARG}"
          -P ${PUSTAKA_SKRIP}
  DEPENDS ${PUSTAKA_DATA_BERKAS} ${PUSTAKA_SKRIP}
  COMMENT "Menyusun data pustaka AHSP dan harga acuan ke dalam program"
  VERBATIM)
add_library(inti_pustaka_data STATIC ${PUSTAKA_DATA_KELUAR})
target_include_directories(inti_pustaka_data PRIVATE ${CMAKE_SOURCE_DIR})
