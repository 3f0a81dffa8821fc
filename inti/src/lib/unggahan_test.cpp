#include "inti/src/lib/unggahan.hpp"

#include <gtest/gtest.h>

#include "inti/src/lib/base64.hpp"

namespace kestrova {
namespace {

Bantu<std::string> di_tempat(const std::string& teks) {
  json args = {{"isi", teks}};
  auto r = ambil_isi_unggahan(args);
  EXPECT_FALSE(args.contains("isi")) << "the text stays in the arguments";
  return r;
}

// Decoding where the text lies answers what decoding a copy answers, across
// the pieces it works in, the fill and the trimming.
TEST(IsiUnggahan, DiTempatSamaDenganSalinan) {
  std::string panjang;
  for (int i = 0; i < 10'000; ++i) panjang += static_cast<char>(i * 7 % 256);
  std::string b64 = base64_enkode(panjang);
  const std::string kasus[] = {
      "", "   ", "QQ==", "QUI=", "QUJD", " \t\nQUJD\r\n ", "QQ", "QQ=", "Q===", "QR==", "QUJD QUJD", "QQ==QUJD",
      "QUJD\xC2\xA0",  // a no-break space is white space at either end
      b64, b64.substr(0, 4096) + "=" + b64.substr(4097),
      // Fill that ends the first of the 4096-character pieces.
      base64_enkode(std::string(3070, 'a')) + base64_enkode("b"),
      base64_enkode(std::string(3072, 'a')), b64 + "!",
  };
  for (const auto& k : kasus) {
    auto salinan = isi_unggahan(json{{"isi", k}});
    auto tempat = di_tempat(k);
    ASSERT_EQ(bool(salinan), bool(tempat)) << k.substr(0, 40);
    if (salinan)
      EXPECT_EQ(*salinan, *tempat);
    else
      EXPECT_EQ(salinan.error(), tempat.error());
  }
  EXPECT_EQ(*di_tempat(b64), panjang);
  EXPECT_EQ(isi_unggahan(json{{"isi", 5}}).error(), "Isi file wajib diisi.");
  EXPECT_EQ(di_tempat("QQ=").error(), "Isi file tidak valid.");
}

// A request body reads as the JSON parser reads it, whichever way the upload
// is written, and the body is taken over: an upload's text stays in the
// body's own buffer.
TEST(UraiBadan, SamaDenganParserJson) {
  const std::string kasus[] = {
      R"({"isi":"QUJD","nama_file":"a.csv"})",
      R"( {"nama_file" : "a", "isi" : "QUJD" } )",
      "\n{\"isi\":\"QUJD\"}\r\n",
      R"({"isi":"QU\/JD"})",                  // an escape
      R"({"isi":"QUJD","isi":"QQ=="})",       // the last of two wins
      R"({"\u0069si":"QUJD","isi":"QQ=="})",  // so does one spelt with an escape
      R"({"isi":"QQ==","\u0069si":"QUJD"})",
      R"({"a":{"isi":"x"},"b":["isi",":"],"isi":"QUJD"})",
      R"({"a":"isi","isi":"QUJD"})",
      R"({"a":"x:\"isi\":y","isi":"QUJD"})",
      R"({"isi":" QUJD "})",
      "{\"isi\":\"\xC3\xA9\"}",
      "{\"isi\":\"QU\x01JD\"}",
      R"({"isi":5})",
      R"({"isi":{"isi":"QUJD"}})",
      R"({"isi":""})",
      R"(["isi","QUJD"])",
      R"("isi")",
      R"({})",
      R"({"isi":"QUJD")",
      R"({"isi":"QUJD"}x)",
      R"({"isi":"QUJD",})",
      R"({"isi":"QUJD"}{"isi":"QQ=="})",
      R"({"isi" "QUJD"})",
      R"({"isi":"QUJD)",
      std::string(512, '[') + std::string(512, ']'),
  };
  auto sama_dengan_parser = [](const std::string& k) {
    json harap = json::parse(k, nullptr, false);
    std::string badan = k;
    auto hasil = urai_badan(badan);
    EXPECT_TRUE(badan.empty());
    ASSERT_EQ(hasil.has_value(), !harap.is_discarded());
    if (hasil) {
      EXPECT_EQ(*hasil, harap);
    }
  };
  for (const auto& k : kasus) {
    SCOPED_TRACE(k.substr(0, 60));
    sama_dengan_parser(k);
  }
  std::string dalam = std::string(513, '[') + std::string(513, ']');
  EXPECT_FALSE(urai_badan(dalam));
  std::string dalam_teks = "{\"isi\":\"" + std::string(600, '[') + "\"}";
  EXPECT_TRUE(urai_badan(dalam_teks));

  std::string b64 = base64_enkode(std::string(100'000, 'x'));
  // Long texts of any key (a pasted table), escapes and all, read as the
  // parser reads them, and refused where it refuses them.
  const std::string sel = std::string(70'000, 'a');
  const std::string panjang[] = {
      R"({"proyek_id":"p","teks":")" + sel + R"(\t1\n\"x\" \\ \/ \b\f\r \u00e9\u20AC\ud83d\ude00 \u0000 )" + "\xC3\xA9" + R"(","lembar":"T"})",
      R"({"teks":")" + sel + R"(","teks":"b"})",
      R"({"teks":"b","teks":")" + sel + R"("})",
      R"({"t\u0065ks":"b","teks":")" + sel + R"("})",
      R"({"teks":")" + sel + R"(","isi":")" + b64 + R"(","nama_file":"a"})",
      R"({"a":{"teks":")" + sel + R"("},"b":[")" + sel + R"("]})",
      R"([")" + sel + R"("])",
      R"({"teks":)" + std::string(70'000, ' ') + R"("x"})",
      R"({"teks":")" + sel + R"(\ud83d"})",
      R"({"teks":")" + sel + R"(\ude00"})",
      R"({"teks":")" + sel + R"(\ud83d\u0041"})",
      R"({"teks":")" + sel + R"(\u12G4"})",
      R"({"teks":")" + sel + R"(\u12"})",
      R"({"teks":")" + sel + R"(\x"})",
      R"({"teks":")" + sel + "\x01" + R"("})",
      R"({"teks":")" + sel + "\xFF" + R"("})",
      R"({"teks":")" + sel + "\xED\xA0\x80" + R"("})",
      R"({"teks":")" + sel + "\xC3" + R"("})",
      R"({"teks":")" + sel + R"(\"})",
      R"({"teks":")" + sel + R"(",})",
      R"({"teks":")" + sel + R"("})" + "x",
  };
  for (const auto& k : panjang) {
    SCOPED_TRACE(k.substr(0, 20) + "…" + k.substr(k.size() - 40));
    sama_dengan_parser(k);
  }

  std::string badan = R"({"nama_file":"a.csv","isi":")" + b64 + "\"}";
  const char* buffer = badan.data();
  auto args = urai_badan(badan);
  ASSERT_TRUE(args);
  EXPECT_EQ((*args)["isi"], b64);
  EXPECT_EQ((*args)["nama_file"], "a.csv");
  EXPECT_EQ((*args)["isi"].get_ref<const std::string&>().data(), buffer) << "the upload was copied";
}

TEST(Titipan, DiambilSelamaAda) {
  json args = {{"isi", "QUJD"}, {"nama_file", "a.xlsx"}};
  {
    auto t = Titipan::simpan(std::string("terbaca"), args);
    ASSERT_TRUE(args["isi"].is_string());
    EXPECT_NE(args["isi"], "QUJD");
    json salinan = args;  // the gate hands the handler a copy
    ASSERT_NE(ambil_titipan<std::string>(salinan), nullptr);
    EXPECT_EQ(*ambil_titipan<std::string>(salinan), "terbaca");
    EXPECT_EQ(ambil_titipan<int>(salinan), nullptr);
    auto pindah = std::move(t);
    EXPECT_NE(ambil_titipan<std::string>(salinan), nullptr);
  }
  EXPECT_EQ(ambil_titipan<std::string>(args), nullptr);
  // A text that merely looks like a name finds nothing.
  EXPECT_EQ(ambil_titipan<std::string>(json{{"isi", "titipan:00000000-0000-4000-8000-000000000000"}}), nullptr);
  EXPECT_EQ(ambil_titipan<std::string>(json{{"isi", "QUJD"}}), nullptr);
}

}  // namespace
}  // namespace kestrova
