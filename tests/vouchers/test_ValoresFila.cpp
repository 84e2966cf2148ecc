// The values a movement row binds in direct mode: each must be what its literal stores in statement-text
// mode, on a real database built from the schema.
#include "support/BaseDePrueba.h"

#include "core/Recordset.h"
#include "vouchers/stock/PosteoStock.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

// Same type, same value (a real to the last bit) for the values a row can take, the awkward ones included:
// whole numbers past 1e15 and past 2^63, amounts past 2^53, empty and null texts, apostrophes.
TEST(ValoresFila, CadaValorEnlazadoEsElQueGuardaSuLiteral) {
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    auto datos = base.Abrir();
    auto leer = [&](const QString& sql, const QVariantList& parametros = {}) {
        Recordset rs;
        datos->ObtenerRecordset(sql, parametros, rs);
        return rs.HayFila() ? rs.Valor(0) : QVariant();
    };
    using namespace valfila;
    const std::vector<std::pair<const char*, ValorFila>> casos = {
        {"nulo", Nulo()},
        {"texto nulo", Texto(QString())},
        {"texto vacio", Texto(QStringLiteral(""))},
        {"apostrofos", Texto(QStringLiteral("O'Neil ''x''"))},
        {"codigo", Codigo(QStringLiteral("1"), 4)},
        {"acentos", Texto(QStringLiteral("ñandú €"))},
        {"en blanco o nulo", TextoONulo(QStringLiteral("   "))},
        {"cero", Numero(0)},
        {"cero negativo", Numero(-0.0)},
        {"entero", Numero(-3)},
        {"decimal", Numero(0.1)},
        {"decimal chico", Numero(-1e-7)},
        {"decimal largo", Numero(123456.78901234)},
        {"1e15", Numero(1e15)},
        {"1e17 negativo", Numero(-1e17)},
        {"2^63", Numero(9223372036854775808.0)},
        {"mas de 2^63", Numero(9.3e18)},
        {"1e300", Numero(1e300)},
        {"celda sin numero", NumeroDeCelda(QStringLiteral("abc"))},
        {"celda decimal", NumeroDeCelda(QStringLiteral("1.30"))},
        {"celda entera", NumeroDeCelda(QStringLiteral(" 7 "))},
        {"importe cero", Importe(Moneda())},
        {"importe entero", Importe(Moneda(20))},
        {"importe decimal", Importe(Moneda::DesdeTexto(QStringLiteral("12.5")))},
        {"importe minimo", Importe(Moneda::DesdeDiezmilesimos(-1))},
        {"importe de 2^53", Importe(Moneda::DesdeDiezmilesimos((qint64(1) << 53) + 3))},
        {"importe maximo", Importe(Moneda::Maximo())},
        {"literal nulo", ValorFila(QStringLiteral("NULL"))},
        {"literal entero", ValorFila(QStringLiteral("1"))},
        {"literal texto", ValorFila(QStringLiteral("'a''b'"))},
    };
    for (const auto& [nombre, v] : casos) {
        const QString literal = v.Literal();
        SCOPED_TRACE(std::string(nombre) + ": " + literal.toStdString());
        const QVariant enlazado = v.Valor();
        EXPECT_EQ(leer(QStringLiteral("SELECT typeof(?)"), {enlazado}).toString(),
                  leer(QStringLiteral("SELECT typeof(") + literal + QLatin1Char(')')).toString());
        EXPECT_EQ(leer(QStringLiteral("SELECT ? IS ") + literal, {enlazado}).toLongLong(), 1);
    }
}

// A number that is none cannot become a row's value, as it cannot become a literal.
TEST(ValoresFila, UnNumeroNoFinitoNoEsValor) {
    for (const double d : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(valfila::Numero(d), ErrorVB);
        EXPECT_THROW(litstock::Numero(d), ErrorVB);
    }
}

}   // namespace
