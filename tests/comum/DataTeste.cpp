// Datas como número de dia: calendário, hora na fração, antes de 1899, leitura e validação.
#include <gtest/gtest.h>

#include <functional>

#include "comum/Data.h"
#include "comum/Erro.h"

using namespace tavix;

// Day numbers count from 30/12/1899 as day 0, and each case is checked both ways: fSerialData
// builds the number and fPartesData splits it back with the hour at 0. For example, 01/03/1900 is
// 61, which is 2 days to 01/01/1900 plus 31 for January and 28 for February, because 1900 is not a
// leap year. The cases also run below zero, down to 01/01/100 at -657434, and up to 31/12/9999.
TEST(Data, NumeroDeDia) {
    const std::tuple<int, int, int, double> casos[] = {{1899, 12, 30, 0},      {1899, 12, 31, 1},
                                                       {1900, 1, 1, 2},        {1900, 3, 1, 61},
                                                       {2000, 1, 1, 36526},    {2024, 2, 29, 45351},
                                                       {2026, 12, 13, 46369},  {1899, 12, 29, -1},
                                                       {1800, 1, 1, -36522},   {100, 1, 1, -657434},
                                                       {9999, 12, 31, 2958465}};
    for (auto [a, m, d, serial] : casos) {
        // The date is added to any failure message, so a broken case names itself.
        SCOPED_TRACE(testing::Message() << d << "/" << m << "/" << a);
        EXPECT_EQ(fSerialData(a, m, d), serial);
        // Each number is whole, so splitting it must give back the same date with no leftover
        // hour.
        PartesData p = fPartesData(serial);
        EXPECT_EQ(p.Ano, a);
        EXPECT_EQ(p.Mes, m);
        EXPECT_EQ(p.Dia, d);
        EXPECT_EQ(p.Hora, 0);
    }
}

// The hour is a day fraction of hour/24, so 12h adds 0.5 and 6h adds 0.25.
TEST(Data, HoraNaFracaoInclusiveAntesDe1899) {
    EXPECT_DOUBLE_EQ(fSerialData(1899, 12, 30, 12), 0.5);
    EXPECT_DOUBLE_EQ(fSerialData(2000, 1, 1, 6), 36526.25);
    // antes de 1899 a hora continua positiva: 29/12/1899 06:00 = -1,25
    EXPECT_DOUBLE_EQ(fSerialData(1899, 12, 29, 6), -1.25);
    // The whole part, cut toward zero, gives the date and the size of the fraction gives the hour:
    // -1.25 is day -1 (29/12) at 0.25 × 24 = 6h.
    PartesData p = fPartesData(-1.25);
    EXPECT_EQ(p.Dia, 29);
    EXPECT_EQ(p.Hora, 6);
    // -0.75 cuts toward zero to day 0 (30/12/1899), and 0.75 × 24 gives 18h.
    p = fPartesData(-0.75);  // dia 0 com 18:00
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
    // fSoData drops the fraction toward zero, so -1.25 gives -1 and not -2.
    EXPECT_EQ(fSoData(-1.25), -1);
    EXPECT_EQ(fSoData(45351.99), 45351);
}

TEST(Data, DiaDaSemana) {
    // Weekdays run from 1 for Sunday to 7 for Saturday, and only the date part counts.
    EXPECT_EQ(fDiaSemana(0), 7);                          // 30/12/1899, sábado
    EXPECT_EQ(fDiaSemana(fSerialData(2026, 12, 13)), 1);  // domingo
    EXPECT_EQ(fDiaSemana(fSerialData(2024, 2, 29) + 0.9), 5);
    // -1.25 uses date -1, a Friday, and not -2.
    EXPECT_EQ(fDiaSemana(-1.25), 6);  // 29/12/1899, sexta
}

TEST(Data, Validade) {
    // The Gregorian leap rule holds: 1900 is divisible by 100 but not by 400 and has no 29/02,
    // while 2000 is divisible by 400 and has one.
    EXPECT_TRUE(fDataValida(2024, 2, 29));
    EXPECT_FALSE(fDataValida(2023, 2, 29));
    EXPECT_FALSE(fDataValida(1900, 2, 29));
    EXPECT_TRUE(fDataValida(2000, 2, 29));
    EXPECT_FALSE(fDataValida(2024, 2, 31));
    EXPECT_FALSE(fDataValida(2024, 4, 31));
    EXPECT_FALSE(fDataValida(2024, 13, 1));
    EXPECT_FALSE(fDataValida(2024, 0, 1));
    EXPECT_FALSE(fDataValida(2024, 1, 0));
    // Year 10000 is out of range; 9999 is the last valid year.
    EXPECT_FALSE(fDataValida(10000, 1, 1));
}

// fLerData takes day/month/year split by "/" or "-" but not both, with spaces around it and an
// optional h:m or h:m:s. It rejects trailing text, five-digit years and 24:00, and returns no
// value on failure.
TEST(Data, Leitura) {
    struct Caso {
        const char* texto;
        std::optional<double> serial;
    };
    // 31/12/2024 is 45657, which is 45351 (29/02) plus 306 days; the time adds 86399/86400.
    const Caso casos[] = {
        {"29/02/2024", 45351},
        {"01/01/2000", 36526},
        {"1/1/2000", 36526},
        {" 13/12/2026 ", 46369},
        {"13-12-2026", 46369},
        {"31/12/2024 23:59:59", 45657 + 86399.0 / 86400},
        {"01/01/2000 06:00", 36526.25},
        {"01/01/00", 36526},  // ano de dois algarismos: 2000
        {"01/01/30", 10959},  // 1930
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
        // ASSERT ends the test here, because dereferencing an empty optional below would be
        // undefined.
        ASSERT_EQ(r.has_value(), c.serial.has_value());
        if (r) {
            // Time fractions such as 86399/86400 are not exact in binary, hence the tolerance.
            EXPECT_NEAR(*r, *c.serial, 1e-9);
        }
    }
}

// fLerDataHora also takes a time with no date (a fraction of day 0) and year-first dates with "-"
// or "/". 12:30 is 0.5 + 30/1440.
TEST(Data, LeituraAmpla) {
    EXPECT_NEAR(*fLerDataHora("12:30:00"), 0.5 + 30.0 / 1440, 1e-12);
    EXPECT_EQ(*fLerDataHora("2024-02-29"), 45351);
    EXPECT_NEAR(*fLerDataHora("2024/02/29 06:00:00"), 45351.25, 1e-12);
    EXPECT_EQ(*fLerDataHora("29/02/2024"), 45351);
    EXPECT_FALSE(fLerDataHora("2023-02-29"));
    EXPECT_FALSE(fLerDataHora("25:00"));
}

// The interval letter ignores case. Month steps keep the time of day and clamp to the month's last
// day: 31/01/2024 + 1 month gives 29/02, and in 2023 it gives 28/02. A quarter is 3 months and
// "ww" is 7 days.
TEST(Data, DateAdd) {
    const std::tuple<const char*, double, double, double> casos[] = {
        {"d", 1, fSerialData(2024, 2, 28), fSerialData(2024, 2, 29)},
        {"D", -1, fSerialData(2024, 3, 1), fSerialData(2024, 2, 29)},
        {"m", 1, fSerialData(2024, 1, 31), fSerialData(2024, 2, 29)},  // fim de mês
        {"m", 1, fSerialData(2023, 1, 31), fSerialData(2023, 2, 28)},
        {"m", -13, fSerialData(2024, 3, 15), fSerialData(2023, 2, 15)},
        {"yyyy", 1, fSerialData(2024, 2, 29), fSerialData(2025, 2, 28)},
        {"q", 1, fSerialData(2024, 11, 30), fSerialData(2025, 2, 28)},
        {"ww", 2, fSerialData(2024, 12, 25), fSerialData(2025, 1, 8)},
        {"h", 25, fSerialData(2024, 1, 1, 12), fSerialData(2024, 1, 2, 13)},
        {"n", -1, fSerialData(2024, 1, 1), fSerialData(2023, 12, 31, 23, 59)},
        {"s", 86399, fSerialData(2024, 1, 1), fSerialData(2024, 1, 1, 23, 59, 59)},
        {"m", 1, fSerialData(2024, 1, 31, 10, 30, 0), fSerialData(2024, 2, 29, 10, 30, 0)},  // hora mantida
        {"h", 18, fSerialData(1899, 12, 29), fSerialData(1899, 12, 29, 18)},                 // antes de 1899: -1,75
        {"h", 30, fSerialData(1899, 12, 29), fSerialData(1899, 12, 30, 6)},
    };
    for (auto [i, n, d, esperado] : casos) {
        SCOPED_TRACE(testing::Message() << i << " " << n << " " << d);
        EXPECT_NEAR(fDateAdd(i, n, d), esperado, 1e-9);
    }
    EXPECT_DOUBLE_EQ(fSerialData(1899, 12, 29, 18), -1.75);
    // An unknown interval, a year past 9999, or a step below -657434 (01/01/100) must each raise
    // ChamadaInvalida.
    for (auto f :
         std::initializer_list<std::function<void()>>{[] { fDateAdd("x", 1, 0); }, [] { fDateAdd("yyyy", 9000, 0); },
                                                      [] { fDateAdd("d", -1, -657434); }}) {
        try {
            f();
            // ADD_FAILURE does not stop the loop, so the other lambdas still run.
            ADD_FAILURE() << "não lançou";
        } catch (const ErroTavix& e) {
            EXPECT_EQ(e.Numero(), erros::ChamadaInvalida);
        }
    }
}

// DateDiff counts boundaries crossed, not time elapsed. From 31/12 23:00 to 01/01 01:00 only 2
// hours pass, yet the year, month, quarter and day each change once.
TEST(Data, DateDiffEDatePart) {
    const double a = fSerialData(2024, 12, 31, 23, 0, 0), b = fSerialData(2025, 1, 1, 1, 0, 0);
    EXPECT_EQ(fDateDiff("yyyy", a, b), 1);
    EXPECT_EQ(fDateDiff("m", a, b), 1);
    EXPECT_EQ(fDateDiff("q", a, b), 1);
    EXPECT_EQ(fDateDiff("d", a, b), 1);  // só a data conta
    EXPECT_EQ(fDateDiff("h", a, b), 2);
    EXPECT_EQ(fDateDiff("n", a, b), 120);
    // Swapping the order gives a negative count.
    EXPECT_EQ(fDateDiff("s", b, a), -7200);
    EXPECT_EQ(fDateDiff("d", fSerialData(2024, 1, 1), fSerialData(2024, 12, 31)), 365);
    // "w" counts whole weeks: 13 days give 1.
    EXPECT_EQ(fDateDiff("w", fSerialData(2024, 1, 1), fSerialData(2024, 1, 14)), 1);
    // domingos atravessados: de sábado 06/01 a domingo 07/01 é 1
    EXPECT_EQ(fDateDiff("ww", fSerialData(2024, 1, 6), fSerialData(2024, 1, 7)), 1);
    // A start that is itself a Sunday is not counted.
    EXPECT_EQ(fDateDiff("ww", fSerialData(2024, 1, 7), fSerialData(2024, 1, 13)), 0);
    // Only the dates -1 and 0 are compared, so the result is 1.
    EXPECT_EQ(fDateDiff("d", -1.75, 0.25), 1);
    EXPECT_EQ(fDatePart("yyyy", a), 2024);
    EXPECT_EQ(fDatePart("q", a), 4);
    // "y" is the day of the year (366 in 2024), and "w" is the weekday with Sunday as 1, so
    // Tuesday gives 3.
    EXPECT_EQ(fDatePart("y", a), 366);
    EXPECT_EQ(fDatePart("w", a), 3);
    EXPECT_EQ(fDatePart("ww", a), 53);
    EXPECT_EQ(fDatePart("h", a), 23);
}
