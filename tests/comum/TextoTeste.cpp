// Funções de texto por caractere (UTF-8) e a página Windows-1252 dos arquivos.
#include <gtest/gtest.h>

#include <functional>

#include "comum/Erro.h"
#include "comum/Texto.h"

using namespace tavix;

// Positions and lengths count characters, not bytes. "ação é ótima" is 12 characters even though
// its accented letters take two bytes each in UTF-8, so Left(s, 4) must stop after the "o" and
// never split a byte sequence.
TEST(Texto, ContaCaracteresNaoBytes) {
    const std::string s = "ação é ótima";
    EXPECT_EQ(Len(s), 12);
    EXPECT_EQ(Len(""), 0);
    EXPECT_EQ(Len("€"), 1);
    EXPECT_EQ(Left(s, 4), "ação");
    EXPECT_EQ(Left(s, 0), "");
    EXPECT_EQ(Left(s, 100), s);
    EXPECT_EQ(Right(s, 5), "ótima");
    EXPECT_EQ(Right(s, 100), s);
    // Mid takes a 1-based start: character 3 of "ação" is "ã", so two characters give "ão".
    EXPECT_EQ(Mid(s, 3, 2), "ão");
    EXPECT_EQ(Mid(s, 6), "é ótima");
    // Starting on the last character (12) with a length past the end returns only what remains.
    // Starting one past the end (13) or asking for length 0 gives an empty string, not an error.
    EXPECT_EQ(Mid(s, 12, 5), "a");
    EXPECT_EQ(Mid(s, 13), "");
    EXPECT_EQ(Mid(s, 1, 0), "");
    // InStr returns 1-based character positions. "é" comes after "a", "ç", "ã", "o" and a space,
    // so it is 6, and "ó" is 8.
    EXPECT_EQ(InStr(s, "é"), 6);
    EXPECT_EQ(InStr(s, "ó"), 8);
    // With a start argument the search begins at that character. From 2 the first "o" is at 4.
    // From 2 or 4 the next "a" is the last character, 12, because "ã" is a different character.
    EXPECT_EQ(InStr(s, "o", 2), 4);
    EXPECT_EQ(InStr(s, "a", 2), 12);
    EXPECT_EQ(InStr(s, "a", 4), 12);
    EXPECT_EQ(InStr(s, "x"), 0);
    EXPECT_EQ(InStr(s, "A"), 0);  // comparação binária
    // An empty needle matches at the start position itself. A start past the end of the text
    // yields 0 rather than an error; only a start of 0 is rejected, as the next test shows.
    EXPECT_EQ(InStr(s, "", 3), 3);
    EXPECT_EQ(InStr("", "a"), 0);
    EXPECT_EQ(InStr("abc", "c", 4), 0);
    // InStrRev finds the last occurrence but still counts from the left. "a/b/c" gives 4, and in
    // "ção/ção" the second "ç" is character 5.
    EXPECT_EQ(InStrRev("a/b/c", "/"), 4);
    EXPECT_EQ(InStrRev("ção/ção", "ç"), 5);
    EXPECT_EQ(InStrRev("abc", "x"), 0);
}

// Each lambda makes one out-of-range call: a negative length or count, or a start of 0. Each must
// throw ErroTavix carrying ChamadaInvalida. A call that returns normally is reported by
// ADD_FAILURE, and any other exception type escapes and fails the test.
TEST(Texto, ArgumentosInvalidosSaoErro5) {
    for (auto f : std::initializer_list<std::function<void()>>{[] { Left("a", -1); }, [] { Right("a", -1); },
                                                               [] { Mid("a", 0); }, [] { Mid("a", 1, -2); },
                                                               [] { InStr("a", "a", 0); }, [] { Space(-1); },
                                                               [] { String(-1, U'x'); }}) {
        try {
            f();
            ADD_FAILURE() << "não lançou";
        } catch (const ErroTavix& e) {
            EXPECT_EQ(e.Numero(), erros::ChamadaInvalida);
        }
    }
}

// Only the space character is stripped. Tabs survive, and a string made only of spaces becomes
// empty.
TEST(Texto, TrimTiraSoEspacos) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Trim("\tx\t"), "\tx\t");
    EXPECT_EQ(Trim("    "), "");
}

// Case mapping covers accented Latin letters and the Windows-1252 extras œ, š, ž and ÿ. "ß" has no
// single-character capital and is left as is, so the character count does not change.
TEST(Texto, MaiusculasEMinusculasAcentuadas) {
    const std::pair<const char*, const char*> casos[] = {{"ação", "AÇÃO"},
                                                         {"é ê è ë í ó ô õ ú ü ñ", "É Ê È Ë Í Ó Ô Õ Ú Ü Ñ"},
                                                         {"abc123-xyz", "ABC123-XYZ"},
                                                         {"œ š ž ÿ", "Œ Š Ž Ÿ"},
                                                         {"straße", "STRAßE"}};
    for (auto [min, mai] : casos) {
        SCOPED_TRACE(min);
        EXPECT_EQ(UCase(min), mai);
    }
    EXPECT_EQ(LCase("AÇÃO É"), "ação é");
}

// Replace scans left to right without overlapping matches: "aaa" gives "b" plus the leftover "a".
// An empty search string leaves the text untouched.
TEST(Texto, ReplaceEPreenchimentos) {
    EXPECT_EQ(Replace("a;b;;c", ";", ""), "abc");
    EXPECT_EQ(Replace("ação", "ã", "a"), "açao");
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(String(3, U'ç'), "ççç");
    // fAjustarEsquerda pads with spaces or cuts to exactly the width in characters.
    // fAjustarDireita pads on the left but never cuts, returning longer text whole.
    EXPECT_EQ(fAjustarEsquerda("ação", 6), "ação  ");
    EXPECT_EQ(fAjustarEsquerda("ação", 2), "aç");
    EXPECT_EQ(fAjustarDireita("ação", 6), "  ação");
    EXPECT_EQ(fAjustarDireita("ação", 2), "ação");
}

// Round trip over all 256 byte values. Each byte must decode to exactly one character, every
// result must fit back in the code page, and re-encoding must return the same bytes. This includes
// 0x81, which decodes to the control character with the same number.
TEST(Texto, Cp1252IdaEVoltaDeTodosOsCaracteres) {
    std::string todos;
    for (int b = 0; b < 256; ++b) todos += static_cast<char>(b);
    std::string utf8 = fDeCp1252(todos);
    EXPECT_TRUE(fCabeEmCp1252(utf8));
    EXPECT_EQ(Len(utf8), 256);
    EXPECT_EQ(fParaCp1252(utf8), todos);
    // alguns pontos fixos da página
    EXPECT_EQ(fDeCp1252("\x80"), "€");
    EXPECT_EQ(fDeCp1252("\x96\x97"), "–—");
    EXPECT_EQ(fDeCp1252("\xE7\xE3"), "çã");
    EXPECT_EQ(fDeCp1252("\x81"), "\u0081");
    // The en dash, the curly quotes and the euro sign each become one Windows-1252 byte, while
    // ASCII passes through unchanged.
    EXPECT_EQ(fParaCp1252("Preço: R$ 1,00 – “ok” €"), "Pre\xE7o: R$ 1,00 \x96 \x93ok\x94 \x80");
}

// Any character outside the code page becomes one "?", whatever its UTF-8 length. So do invalid or
// truncated byte sequences, and an encoded surrogate counts as a single bad character.
TEST(Texto, ForaDaCp1252ViraInterrogacao) {
    const std::pair<const char*, const char*> casos[] = {
        {"ação", "a\xE7\xE3o"}, {"Ω", "?"},      {"a日本b", "a??b"}, {"😀", "?"}, {"ł", "?"},
        {"\xFF", "?"},          {"a\xC3", "a?"},  // bytes UTF-8 inválidos
        {"\xED\xA0\x80", "?"},                    // substituto codificado: um caractere inválido
    };
    for (auto [u, c] : casos) {
        SCOPED_TRACE(u);
        EXPECT_EQ(fParaCp1252(u), c);
    }
    EXPECT_FALSE(fCabeEmCp1252("Ω"));
    EXPECT_FALSE(fCabeEmCp1252("a\xC3"));
    EXPECT_TRUE(fCabeEmCp1252("ação €"));
}

// Asc reports the Windows-1252 byte of the first character and gives "?" for characters outside
// the page. Chr is its inverse for 1 to 255; an empty string or a code outside 0 to 255 raises
// ChamadaInvalida.
TEST(Texto, AscEChrNaPaginaWindows1252) {
    EXPECT_EQ(Asc("A"), 65);
    EXPECT_EQ(Asc("ção"), 0xE7);
    EXPECT_EQ(Asc("€"), 0x80);
    EXPECT_EQ(Asc("Ω"), '?');
    EXPECT_EQ(Chr(0xE7), "ç");
    EXPECT_EQ(Chr(0x80), "€");
    EXPECT_EQ(Chr(13) + Chr(10), "\r\n");
    for (long c = 1; c < 256; ++c) EXPECT_EQ(Asc(Chr(c)), c);
    for (auto f : std::initializer_list<std::function<void()>>{[] { Asc(""); }, [] { Chr(256); }, [] { Chr(-1); }}) {
        try {
            f();
            ADD_FAILURE() << "não lançou";
        } catch (const ErroTavix& e) {
            EXPECT_EQ(e.Numero(), erros::ChamadaInvalida);
        }
    }
}
