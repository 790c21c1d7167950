// Datas como número de dia: calendário, hora na fração, antes de 1899, leitura e validação.
#include <gtest/gtest.h>

#include "comum/Data.h"

using namespace tavix;

TEST(Data, NumeroDeDia) {
    const std::tuple<int, int, int, double> casos[] = {
        {1899, 12, 30, 0},     {1899, 12, 31, 1},      {1900, 1, 1, 2},     {1900, 3, 1, 61},
        {2000, 1, 1, 36526},   {2024, 2, 29, 45351},   {2026, 12, 13, 46369}, {1899, 12, 29, -1},
        {1800, 1, 1, -36522},  {100, 1, 1, -657434},   {9999, 12, 31, 2958465}};
    for (auto [a, m, d, serial] : casos) {
        SCOPED_TRACE(testing::Message() << d << "/" << m << "/" << a);
        EXPECT_EQ(fSerialData(a, m, d), serial);
        PartesData p = fPartesData(serial);
        EXPECT_EQ(p.Ano, a);
        EXPECT_EQ(p.Mes, m);
        EXPECT_EQ(p.Dia, d);
        EXPECT_EQ(p.Hora, 0);
    }
}

TEST(Data, HoraNaFracaoInclusiveAntesDe1899) {
    EXPECT_DOUBLE_EQ(fSerialData(1899, 12, 30, 12), 0.5);
    EXPECT_DOUBLE_EQ(fSerialData(2000, 1, 1, 6), 36526.25);
    // antes de 1899 a hora continua positiva: 29/12/1899 06:00 = -1,25
    EXPECT_DOUBLE_EQ(fSerialData(1899, 12, 29, 6), -1.25);
    PartesData p = fPartesData(-1.25);
    EXPECT_EQ(p.Dia, 29);
    EXPECT_EQ(p.Hora, 6);
    p = fPartesData(-0.75); // dia 0 com 18:00
    EXPECT_EQ(p.Dia, 30);
    EXPECT_EQ(p.Hora, 18);
    p = fPartesData(fSerialData(2024, 3, 5, 23, 59, 59));
    EXPECT_EQ(p.Hora, 23);
    EXPECT_EQ(p.Minuto, 59);
    EXPECT_EQ(p.Segundo, 59);
    // meio segundo antes da meia-noite arredonda para o dia seguinte
    p = fPartesData(45351 + 86399.5 / 86400);
    EXPECT_EQ(p.Dia, 1);
    EXPECT_EQ(p.Mes, 3);
    EXPECT_EQ(p.Hora, 0);
    EXPECT_EQ(fSoData(-1.25), -1);
    EXPECT_EQ(fSoData(45351.99), 45351);
}

TEST(Data, DiaDaSemana) {
    EXPECT_EQ(fDiaSemana(0), 7);                          // 30/12/1899, sábado
    EXPECT_EQ(fDiaSemana(fSerialData(2026, 12, 13)), 1);  // domingo
    EXPECT_EQ(fDiaSemana(fSerialData(2024, 2, 29) + 0.9), 5);
    EXPECT_EQ(fDiaSemana(-1.25), 6);                      // 29/12/1899, sexta
}

TEST(Data, Validade) {
    EXPECT_TRUE(fDataValida(2024, 2, 29));
    EXPECT_FALSE(fDataValida(2023, 2, 29));
    EXPECT_FALSE(fDataValida(1900, 2, 29));
    EXPECT_TRUE(fDataValida(2000, 2, 29));
    EXPECT_FALSE(fDataValida(2024, 2, 31));
    EXPECT_FALSE(fDataValida(2024, 4, 31));
    EXPECT_FALSE(fDataValida(2024, 13, 1));
    EXPECT_FALSE(fDataValida(2024, 0, 1));
    EXPECT_FALSE(fDataValida(2024, 1, 0));
    EXPECT_FALSE(fDataValida(10000, 1, 1));
}

TEST(Data, Leitura) {
    struct Caso { const char* texto; std::optional<double> serial; };
    const Caso casos[] = {
        {"29/02/2024", 45351},
        {"01/01/2000", 36526},
        {"1/1/2000", 36526},
        {" 13/12/2026 ", 46369},
        {"13-12-2026", 46369},
        {"31/12/2024 23:59:59", 45657 + 86399.0 / 86400},
        {"01/01/2000 06:00", 36526.25},
        {"01/01/00", 36526},   // ano de dois algarismos: 2000
        {"01/01/30", 10959},   // 1930
        {"31/02/2024", std::nullopt},
        {"29/02/2023", std::nullopt},
        {"00/01/2024", std::nullopt},
        {"01/13/2024", std::nullopt},
        {"32/01/2024", std::nullopt},
        {"01/01/2024 24:00:00", std::nullopt},
        {"01/01/2024 12:60", std::nullopt},
        {"01/01/2024x", std::nullopt},
        {"01/01-2024", std::nullopt},
        {"01/01/20245", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        auto r = fLerData(c.texto);
        ASSERT_EQ(r.has_value(), c.serial.has_value());
        if (r) {
            EXPECT_NEAR(*r, *c.serial, 1e-9);
        }
    }
}

TEST(Data, LeituraAmpla) {
    EXPECT_NEAR(*fLerDataHora("12:30:00"), 0.5 + 30.0 / 1440, 1e-12);
    EXPECT_EQ(*fLerDataHora("2024-02-29"), 45351);
    EXPECT_NEAR(*fLerDataHora("2024/02/29 06:00:00"), 45351.25, 1e-12);
    EXPECT_EQ(*fLerDataHora("29/02/2024"), 45351);
    EXPECT_FALSE(fLerDataHora("2023-02-29"));
    EXPECT_FALSE(fLerDataHora("25:00"));
}
