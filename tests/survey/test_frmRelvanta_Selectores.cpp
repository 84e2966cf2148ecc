// The price-list entry read back as a list, a group or no list; the selectors filled from the list
// headers and the configuration.
#include "PruebaRelvanta.h"

#include "core/AccesoDatos.h"
#include "platform/ControlesLista.h"
#include "core/Errores.h"
#include "core/Vb.h"

using namespace prueba_relvanta;

// Each case builds the entry text with Armar and reads it back with Leer, checking the kind, the
// code, the list code right-aligned to four and, for lists and groups, which of the list code and
// the group code is filled.
TEST(EntradaListaPrecios, SeLeeComoListaGrupoOSinLista) {
    const struct {
        const char* caso;
        QString nombre, idLista;
        TipoEntradaLista tipo;
        const char* codigo;
        const char* alineado;   // list code right-aligned to 4
    } casos[] = {
        {"lista de cuatro", "LISTA GENERAL", "0001", TipoEntradaLista::Lista, "0001", "0001"},
        {"código corto leído entero", "MINORISTA", "1", TipoEntradaLista::Lista, "1", "   1"},
        {"código corto alineado", "MINORISTA", "  12", TipoEntradaLista::Lista, "12", "  12"},
        {"código con minúsculas", "Export", "ex01", TipoEntradaLista::Lista, "ex01", "ex01"},
        {"grupo: diez primeros", "MAYORISTA GRUPO LISTAS MAYORISTAS", "||||", TipoEntradaLista::Grupo, "MAYORISTA", ""},
        {"grupo de nombre más largo", "ABCDEFGHIJKLMNOP", "||||", TipoEntradaLista::Grupo, "ABCDEFGHIJ", ""},
        {"grupo de nombre igual al código", "GRP1", "||||", TipoEntradaLista::Grupo, "GRP1", ""},
        {"sin lista", "(SIN LISTA DE PRECIOS)", "*|*|", TipoEntradaLista::SinLista, "", ""},
        {"código vacío", "ALGO", "", TipoEntradaLista::SinLista, "", ""},
        {"nombre nulo", "", "0002", TipoEntradaLista::Lista, "0002", "0002"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString texto = EntradaListaPrecios::Armar(c.nombre, c.idLista);
        // The built text is the name, then 100 more characters, then the id, so "MINORISTA" with
        // "1" gives 9 + 100 + 1 = 110 characters; an empty name or an empty id still leaves the
        // 100.
        EXPECT_EQ(texto.size(), c.nombre.size() + 100 + c.idLista.size());
        const EntradaListaPrecios e = EntradaListaPrecios::Leer(texto);
        EXPECT_EQ(e.Tipo(), c.tipo);
        EXPECT_EQ(e.Codigo(), QString::fromLatin1(c.codigo));
        EXPECT_EQ(e.CodigoListaAlineado(), QString::fromLatin1(c.alineado));
        // Texto gives back the text read, unchanged, whatever kind it was read as.
        EXPECT_EQ(e.Texto(), texto);
        // Only a list keeps its full name; its code is the id as read, so "  12" comes back as
        // "12" and is right-aligned again as "  12".
        if (c.tipo == TipoEntradaLista::Lista) {
            EXPECT_EQ(e.CodigoLista(), e.Codigo());
            EXPECT_EQ(e.CodigoGrupo(), QString());
            EXPECT_EQ(e.Nombre(), c.nombre);
        } else if (c.tipo == TipoEntradaLista::Grupo) {
            // A group's code comes from its name: "ABCDEFGHIJKLMNOP" gives its first ten,
            // "ABCDEFGHIJ", and "MAYORISTA GRUPO ..." gives "MAYORISTA", its first ten without the
            // trailing blank.
            EXPECT_EQ(e.CodigoGrupo(), e.Codigo());
            EXPECT_EQ(e.CodigoLista(), QString());
        }
    }
    // An empty text and a default-made entry both read as no list.
    EXPECT_TRUE(EntradaListaPrecios::Leer(QString()).EsSinLista());
    EXPECT_TRUE(EntradaListaPrecios().EsSinLista());
}

TEST(EntradaListaPrecios, SeBuscaPorTipoYCodigoDondeEste) {
    const QStringList entradas = {
        EntradaListaPrecios::Armar(QStringLiteral("SIN"), QStringLiteral("*|*|")),
        EntradaListaPrecios::Armar(QStringLiteral("MAYORISTA GRUPO"), QStringLiteral("||||")),
        EntradaListaPrecios::Armar(QStringLiteral("MAYORISTA UNO"), QStringLiteral("0003")),
        EntradaListaPrecios::Armar(QStringLiteral("CORTA"), QStringLiteral("  7")),
    };
    // Buscar returns the index of the first entry of that kind and code, or -1: list codes match
    // once right-aligned ("  7" is found as "   7"), a group code matches without regard to case,
    // and a group's code is not found under the list kind.
    EXPECT_EQ(EntradaListaPrecios::Buscar(entradas, TipoEntradaLista::Lista, QStringLiteral("0003")), 2);
    EXPECT_EQ(EntradaListaPrecios::Buscar(entradas, TipoEntradaLista::Lista, QStringLiteral("   7")), 3);
    EXPECT_EQ(EntradaListaPrecios::Buscar(entradas, TipoEntradaLista::Grupo, QStringLiteral("mayorista")), 1);
    EXPECT_EQ(EntradaListaPrecios::Buscar(entradas, TipoEntradaLista::Lista, QStringLiteral("MAYORISTA")), -1);
    EXPECT_EQ(EntradaListaPrecios::Buscar(entradas, TipoEntradaLista::SinLista, QString()), 0);
    EXPECT_EQ(EntradaListaPrecios::Buscar(entradas, TipoEntradaLista::Lista, QStringLiteral("0009")), -1);
}

namespace {

class Selectores : public PruebaRelvanta {
protected:
    // Both selectors are parentless drop-down lists, made fresh for each test after the base
    // set-up.
    void SetUp() override {
        PruebaRelvanta::SetUp();
        lista_ = std::make_unique<ComboBox>(nullptr, QStringLiteral("dpdLista"), -1, vb::vbComboDropdownList);
        grupo_ = std::make_unique<ComboBox>(nullptr, QStringLiteral("dpdGrupo"), -1, vb::vbComboDropdownList);
    }
    void TearDown() override {
        // The selectors are released before the base tear-down runs, the reverse of SetUp.
        lista_.reset();
        grupo_.reset();
        PruebaRelvanta::TearDown();
    }
    std::unique_ptr<ComboBox> lista_, grupo_;
};

}  // namespace

TEST_F(Selectores, UnGrupoDeStockSinNombreSigueSiendoUnItem) {
    // With the third stock group's name removed, that group still gets an entry, a single blank,
    // so index 2 still yields group 3 below.
    Preparar({QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'STOCK_GRUPO3_NOMBRE';")});
    // A leftover item in the list selector, which the load must replace.
    lista_->AddItem(QStringLiteral("lo que había"));
    CargarListasYGrupos(*lista_, *grupo_);

    EXPECT_EQ(EntradasDe(*grupo_), (QStringList{QStringLiteral("Central"), QStringLiteral("Norte"),
                                                QStringLiteral(" "), QStringLiteral("Mayorista")}));
    // The load leaves the first group chosen.
    EXPECT_EQ(grupo_->ListIndex(), 0);
    grupo_->ListIndex(2);
    const GrupoStock g = GrupoElegido(*grupo_);
    EXPECT_EQ(g.Numero, 3);
    EXPECT_EQ(g.Nombre, QStringLiteral(" "));
    // The depot key is built from the group number: 3 gives "STOCK_GRUPO3_DEPOSITOS", while a
    // default group gives an empty key.
    EXPECT_EQ(g.ClaveDepositos(), QStringLiteral("STOCK_GRUPO3_DEPOSITOS"));

    // the price lists replaced what the selector had; the purchase list is not offered
    ASSERT_EQ(lista_->ListCount(), 7);
    // The first entry is chosen; its codes show the group "MAYORISTA" placed among the lists and
    // the no-list entry last, with an empty code.
    EXPECT_EQ(lista_->ListIndex(), 0);
    QStringList codigos;
    for (const QString& e : EntradasDe(*lista_))
        codigos << EntradaListaPrecios::Leer(e).Codigo();
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("MAYORISTA"),
                                    QStringLiteral("0003"), QStringLiteral("0004"), QStringLiteral("0005"), QString()}));
    EXPECT_EQ(EntradaElegida(*lista_).Nombre(), QStringLiteral("LISTA GENERAL MINORISTA"));
    EXPECT_EQ(GrupoStock{}.ClaveDepositos(), QString());
}

TEST_F(Selectores, SinListasDeVentaFallaAntesDeLosGruposDeStock) {
    // With no sale price-list headers the load throws ErrorVB before touching either selector, so
    // both stay empty and reading their choices gives no list and group number 0.
    Preparar({QStringLiteral("DELETE FROM V_MA_PRECIOSCAB WHERE TIPOLISTA = 'V';")});
    EXPECT_THROW(CargarListasYGrupos(*lista_, *grupo_), ErrorVB);
    EXPECT_EQ(lista_->ListCount(), 0);
    EXPECT_EQ(grupo_->ListCount(), 0);
    EXPECT_TRUE(EntradaElegida(*lista_).EsSinLista());
    EXPECT_EQ(GrupoElegido(*grupo_).Numero, 0);
}
