# The web client (ui/) compiled into the program as one read-only tree.
# Every file of ui/ except the browser tests (ui/uji) and dot files is taken;
# PDF.js comes from node_modules (npm ci), never from the source tree.
set(ASET_UI ${CMAKE_SOURCE_DIR}/ui)
set(ASET_PDFJS ${CMAKE_SOURCE_DIR}/node_modules/pdfjs-dist)
set(ASET_PDFJS_VERSI 3.11.174)

foreach(f package.json LICENSE legacy/build/pdf.min.js legacy/build/pdf.worker.min.js)
  if(NOT EXISTS ${ASET_PDFJS}/${f})
    message(FATAL_ERROR
      "PDF.js tidak ditemukan: ${ASET_PDFJS}/${f} tidak ada.\n"
      "Jalankan `npm ci` di ${CMAKE_SOURCE_DIR} (atau `make`, yang memasangnya lewat "
      "scripts/pasang-paket.sh) lalu konfigurasikan ulang.")
  endif()
endforeach()
file(READ ${ASET_PDFJS}/package.json ASET_PDFJS_PKG)
string(JSON ASET_PDFJS_ADA GET "${ASET_PDFJS_PKG}" version)
if(NOT ASET_PDFJS_ADA STREQUAL ASET_PDFJS_VERSI)
  message(FATAL_ERROR
    "node_modules/pdfjs-dist versi ${ASET_PDFJS_ADA}, yang dibutuhkan ${ASET_PDFJS_VERSI}: jalankan `npm ci`.")
endif()
# Re-run the configure step when node_modules is reinstalled.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ASET_PDFJS}/package.json)

set(ASET_GEN ${CMAKE_BINARY_DIR}/gen/aset)
file(MAKE_DIRECTORY ${ASET_GEN})
set(ASET_BACA "PDF.js ${ASET_PDFJS_VERSI} (legacy build), lisensi Apache License 2.0 (lihat LICENSE). Dipakai layar impor BoQ untuk membaca teks PDF tanpa internet.\n")
file(CONFIGURE OUTPUT ${ASET_GEN}/BACA.txt CONTENT "${ASET_BACA}" @ONLY)
# The place list's source (checked and compiled into the engine by
# cmake/pustaka.cmake) is served beside its licences and attribution.
set(ASET_WILAYAH_BACA "Daftar provinsi dan kabupaten/kota program ini disusun dari data idn-area-data ${WILAYAH_VERSI} \
(c) Fityan dan kontributor, https://github.com/fityannugroho/idn-area-data, yang bersumber dari data wilayah resmi \
pemerintah. Data tersedia di bawah Open Database License (ODbL) 1.0 (lihat LICENSE.md); kode paketnya di bawah \
lisensi MIT (lihat LICENSE). provinces.csv dan regencies.csv di folder ini adalah data aslinya, tanpa diubah. \
Program menuliskan \"Kabupaten ...\" sebagai \"Kab. ...\" dan beberapa nama sesuai tabel IKK \
(inti/src/pustaka/data/lokasi-padanan.json di kode sumber); daftar hasilnya juga di bawah ODbL 1.0.\n")
file(CONFIGURE OUTPUT ${ASET_GEN}/BACA-wilayah.txt CONTENT "${ASET_WILAYAH_BACA}" @ONLY)

file(GLOB_RECURSE ASET_BERKAS CONFIGURE_DEPENDS RELATIVE ${ASET_UI} ${ASET_UI}/*)
list(FILTER ASET_BERKAS EXCLUDE REGEX "^(uji|vendor)/")
list(FILTER ASET_BERKAS EXCLUDE REGEX "(^|/)\\.")
# The manual's PDF is printed by the build (below), never taken from the tree.
list(FILTER ASET_BERKAS EXCLUDE REGEX "^panduan/buku-panduan\\.pdf$")
list(SORT ASET_BERKAS)

# The manual as PDF: the manual page and its pictures printed with Debian's
# Chromium, redone only when the page, a picture or the printing script
# changed. A failure stops the build; the program never ships without it.
find_program(ASET_NODE node REQUIRED)
file(GLOB ASET_GAMBAR CONFIGURE_DEPENDS ${ASET_UI}/panduan/gambar/*)
add_custom_command(
  OUTPUT ${ASET_GEN}/buku-panduan.pdf
  COMMAND ${ASET_NODE} ${CMAKE_SOURCE_DIR}/scripts/cetak-panduan.mjs
          ${ASET_UI}/panduan/index.html ${ASET_GEN}/buku-panduan.pdf
  DEPENDS ${ASET_UI}/panduan/index.html ${ASET_GAMBAR} ${ASET_UI}/logo.svg
          ${CMAKE_SOURCE_DIR}/scripts/cetak-panduan.mjs
  COMMENT "Mencetak buku panduan ke PDF"
  VERBATIM)

set(ASET_ARG "")
set(ASET_DEP "")
# The client's modules (app.js, inti/, layar/) are served as they are, each
# its own file: the browser loads them through their imports.
foreach(rel ${ASET_BERKAS})
  list(APPEND ASET_ARG "${rel}=${ASET_UI}/${rel}")
  list(APPEND ASET_DEP ${ASET_UI}/${rel})
endforeach()
foreach(pasangan
    "vendor/pdfjs/pdf.min.js=${ASET_PDFJS}/legacy/build/pdf.min.js"
    "vendor/pdfjs/pdf.worker.min.js=${ASET_PDFJS}/legacy/build/pdf.worker.min.js"
    "vendor/pdfjs/LICENSE=${ASET_PDFJS}/LICENSE"
    "vendor/pdfjs/BACA.txt=${ASET_GEN}/BACA.txt"
    "vendor/wilayah/provinces.csv=${WILAYAH_PAKET}/data/provinces.csv"
    "vendor/wilayah/regencies.csv=${WILAYAH_PAKET}/data/regencies.csv"
    "vendor/wilayah/LICENSE.md=${WILAYAH_PAKET}/data/LICENSE.md"
    "vendor/wilayah/LICENSE=${WILAYAH_PAKET}/LICENSE"
    "vendor/wilayah/BACA.txt=${ASET_GEN}/BACA-wilayah.txt"
    "panduan/buku-panduan.pdf=${ASET_GEN}/buku-panduan.pdf")
  list(APPEND ASET_ARG "${pasangan}")
  string(REGEX REPLACE "^[^=]*=" "" src "${pasangan}")
  list(APPEND ASET_DEP ${src})
endforeach()

# The generator also compresses the text files once (gzip with zlib, brotli
# with libbrotlienc, which cpp-httplib already brings) for the office
# listener.
pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
add_executable(buat_tabel_aset ${CMAKE_SOURCE_DIR}/server/src/aset/buat_tabel_aset.cpp)
set_target_properties(buat_tabel_aset PROPERTIES CXX_COMPILER_LAUNCHER "")
target_link_libraries(buat_tabel_aset PRIVATE PkgConfig::ZLIB PkgConfig::BROTLIENC Threads::Threads)

add_custom_command(
  OUTPUT ${ASET_GEN}/tabel_aset.cpp
  COMMAND buat_tabel_aset ${ASET_GEN}/tabel_aset.cpp ${ASET_ARG}
  DEPENDS buat_tabel_aset ${ASET_DEP}
  COMMENT "Menyusun berkas klien web ke dalam program"
  VERBATIM)

add_library(kestrova_aset STATIC
  ${CMAKE_SOURCE_DIR}/server/src/aset/aset.cpp
  ${ASET_GEN}/tabel_aset.cpp)
# The table is only data (about 100 MB of literals): optimising and
# describing it halves its compiling, which a first build waits for at its
# end, and gains nothing.
set_source_files_properties(${ASET_GEN}/tabel_aset.cpp PROPERTIES COMPILE_OPTIONS "-O0;-g0")
target_include_directories(kestrova_aset PUBLIC ${CMAKE_SOURCE_DIR})

add_executable(uji_kestrova_aset ${CMAKE_SOURCE_DIR}/server/src/aset/aset_test.cpp)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
target_link_libraries(uji_kestrova_aset PRIVATE kestrova_aset GTest::gtest GTest::gtest_main PkgConfig::ZLIB
                      PkgConfig::BROTLIDEC)
target_compile_definitions(uji_kestrova_aset PRIVATE KESTROVA_SUMBER="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(uji_kestrova_aset DISCOVERY_TIMEOUT 60 PROPERTIES LABELS web)
