// The bulk insertion's load filter, from the texts of its dialog's fields (families, brands, providers,
// categories, the special number list, articles) to the articles its selection gives on a database built
// from db/schema.sql. No crash, and
//  - a field holding a control character or half a character is refused in its own message; any other
//    field is cleaned (every blank removed) and split at each comma, as the dialog says;
//  - the special list is refused (error 13) exactly when a non-blank item is no plain decimal number, and a
//    special column that is no plain SQL name (error 5) is refused too;
//  - the selection, run on articles whose codes are drawn from the typed items (in other case, with blanks
//    after them, or other texts), gives exactly the articles a reference written here chooses: each list
//    compared as its column stores it (right-aligned brands, categories and articles), case and trailing
//    blanks ignored; so no typed text leaves its literal.
// Input: the six field texts, the options, then the articles.
#include "components/AccesoDatos.h"
#include "components/FuncionesSqlite.h"
#include "components/ListaSeleccion.h"
#include "components/Recordset.h"
#include "components/Utilidades.h"
#include "fuzz/FuzzComun.h"
#include "fuzz/FuzzEntorno.h"
#include "platform/Controles.h"
#include "platform/Errores.h"
#include "platform/Vb.h"
#include "survey/FiltrosCarga.h"
#include "survey/FrmFiltrosCarga.h"

#include <QRegularExpression>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

constexpr int kCampos = 6;
const QString kLista = QStringLiteral("   1");
const QString kColumnaEspecial = QStringLiteral("V_MA_ARTICULOS.COSTO");

// What the dialog says a code field becomes: nothing when blank, else its text without blanks split at commas.
QStringList Items(const QString& texto) {
    if (vb::Trim(texto).isEmpty()) return {};
    return QString(texto).remove(u' ').split(u',');
}

bool EsNumeroPlano(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return re.match(t.trimmed()).hasMatch();
}

struct Articulo {
    QString id, familia, marca, rubro, proveedor;
    QVariant costo;
    QVariant comodato;
};

// A code for an article's column: one of the typed items as typed, in other case or with blanks after it,
// or a text of its own.
QString Codigo(FuzzedDataProvider& d, const QStringList& items, int ancho) {
    QString c;
    if (!items.isEmpty() && d.ConsumeBool()) {
        c = items[d.ConsumeIntegralInRange<qsizetype>(0, items.size() - 1)];
        switch (d.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: c = c.toUpper(); break;
        case 1: c = c.toLower(); break;
        case 2: c += QStringLiteral("  "); break;
        default: break;
        }
    } else {
        c = QString::fromStdString(d.ConsumeRandomLengthString(8));
    }
    return ancho > 0 ? gUtil().AlinearCodigo(c, ancho) : c;
}

bool Coincide(const QString& guardado, const QStringList& items, int ancho) {
    bool alguno = false;
    for (const QString& i : items) {
        if (vb::Trim(i).isEmpty()) continue;
        const QString buscado = ancho > 0 ? gUtil().AlinearCodigo(i, ancho) : vb::Trim(i);
        alguno = alguno || FuncionesSqlite::CompararSqlSrv(guardado, buscado) == 0;
    }
    return alguno;
}

// Whether `costo` equals one of the special numbers, compared as SQLite compares a NUMERIC column with them.
bool CoincideEspecial(AccesoDatos& datos, const QString& id, const QStringList& especiales) {
    for (const QString& e : especiales) {
        if (vb::Trim(e).isEmpty()) continue;
        Recordset rs;
        datos.ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = ? AND "
                                              "COSTO = CAST(? AS NUMERIC)"),
                               {id, e.trimmed()}, rs);
        if (rs.Valor(0).toInt() > 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Entorno(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FrmFiltrosCarga* dialogo = new FrmFiltrosCarga;
    FuzzedDataProvider d(data, size);
    QString textos[kCampos];
    for (QString& t : textos) t = QString::fromStdString(d.ConsumeRandomLengthString(120));
    const bool especial = d.ConsumeBool(), sinComodato = d.ConsumeBool(), columnaPropia = d.ConsumeIntegralInRange<int>(0, 7) == 0;
    const QString columna = columnaPropia ? QString::fromStdString(d.ConsumeRandomLengthString(30)) : kColumnaEspecial;

    FrmFiltrosCarga& f = *dialogo;
    for (int i = 0; i < kCampos; ++i) f.txtFields(i).Text(textos[i]);
    f.FiltroEspecial = especial;
    f.EspecialName = columna;
    f.SinComodato = sinComodato;
    f.FiltroArticulos = true;

    // What the dialog must do with these texts.
    std::optional<int> rechazado;
    for (int i : {FrmFiltrosCarga::kEspecial, FrmFiltrosCarga::kFamilias, FrmFiltrosCarga::kMarcas,
                  FrmFiltrosCarga::kProveedores, FrmFiltrosCarga::kRubros, FrmFiltrosCarga::kArticulos}) {
        if (i == FrmFiltrosCarga::kEspecial && !especial) continue;
        if (!rechazado && !vb::Trim(textos[i]).isEmpty() && textos::TieneNoAdmitidos(textos[i])) rechazado = i;
    }
    const QStringList especiales = especial && !vb::Trim(textos[FrmFiltrosCarga::kEspecial]).isEmpty()
                                       ? textos[FrmFiltrosCarga::kEspecial].split(u',')
                                       : QStringList();
    bool noNumero = false;
    for (const QString& e : especiales) noNumero = noNumero || (!vb::Trim(e).isEmpty() && !EsNumeroPlano(vb::Trim(e)));

    FiltroCarga filtro;
    std::optional<int> error;
    std::optional<int> rechazo;
    try {
        filtro = f.ArmarFiltroCarga(true);
    } catch (const FrmFiltrosCarga::RechazoCampo& r) {
        rechazo = r.indice;
    } catch (const ErrorVB& e) {
        error = static_cast<int>(e.Numero);
    }
    OlvidarMensajes();
    RV_EXIGIR(rechazo == rechazado, Mostrar("campo", textos[rechazado.value_or(rechazo.value_or(0))]),
              std::fprintf(stderr, "rechazado %d, esperado %d\n", rechazo.value_or(-1), rechazado.value_or(-1)));
    if (rechazado) return 0;
    const bool columnaMala = !especiales.isEmpty() && !ListaSeleccion::EsNombreSql(vb::Trim(columna));
    RV_EXIGIR(error.has_value() == (noNumero || columnaMala), Mostrar("especial", textos[FrmFiltrosCarga::kEspecial]),
              Mostrar("columna", columna), std::fprintf(stderr, "error %d\n", error.value_or(0)));
    if (error) {
        RV_EXIGIR(*error == (columnaMala ? 5 : 13), std::fprintf(stderr, "error %d\n", *error));
        return 0;
    }
    const QStringList familias = Items(textos[0]), marcas = Items(textos[1]), proveedores = Items(textos[2]),
                      rubros = Items(textos[3]), articulos = Items(textos[5]);
    RV_EXIGIR(filtro.Familias == familias && filtro.Marcas == marcas && filtro.Proveedores == proveedores &&
                  filtro.Rubros == rubros && filtro.Articulos == articulos && filtro.Especiales == especiales &&
                  filtro.SinComodato == sinComodato,
              Mostrar("familias", textos[0]), Mostrar("articulos", textos[5]));
    for (int i : {0, 1, 2, 3, 5})
        if (!vb::Trim(textos[i]).isEmpty())
            RV_EXIGIR(f.txtFields(i).Text() == QString(textos[i]).remove(u' '), Mostrar("campo", textos[i]),
                      Mostrar("limpio", f.txtFields(i).Text()));

    // A plain name the program would never give (no such column) is not run.
    if (!especiales.isEmpty() && columna != kColumnaEspecial) return 0;

    // Articles drawn from the items, in a transaction undone at the end.
    AccesoDatos& datos = gDatos();
    datos.IniciarTransaccion();
    const int cuantos = d.ConsumeIntegralInRange<int>(1, 6);
    for (int k = 0; k < cuantos; ++k) {
        Articulo a;
        a.id = Codigo(d, articulos, FiltroCarga::AnchoArticulo);
        a.familia = Codigo(d, familias, 0);
        a.marca = Codigo(d, marcas, FiltroCarga::AnchoMarca);
        a.rubro = Codigo(d, rubros, FiltroCarga::AnchoRubro);
        a.proveedor = Codigo(d, proveedores, 0);
        const int c = d.ConsumeIntegralInRange<int>(0, 3);
        a.comodato = c == 0 ? QVariant() : QVariant(c - 1);
        const QString costo = !especiales.isEmpty() && d.ConsumeBool()
                                  ? especiales[d.ConsumeIntegralInRange<qsizetype>(0, especiales.size() - 1)].trimmed()
                                  : QString::number(d.ConsumeIntegralInRange<int>(0, 3));
        try {
            datos.Ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, idfamilia, idtipo, IdRubro, "
                                          "cuentaproveedor, EnComodato, COSTO) VALUES (?, ?, ?, ?, ?, ?, CAST(? AS NUMERIC))"),
                           {a.id, a.familia, a.marca, a.rubro, a.proveedor, a.comodato, costo});
            datos.Ejecutar(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO) VALUES (?, 'V', ?)"),
                           {kLista, a.id});
        } catch (const ErrorVB&) {
            datos.Errores().Clear();   // a code the table refuses (repeated, too long): that article is left out
        }
    }

    // The reference's choice, over what the table holds.
    QStringList esperados;
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT a.IDARTICULO, a.idfamilia, a.idtipo, a.IdRubro, a.cuentaproveedor, "
                                          "a.EnComodato FROM V_MA_ARTICULOS a JOIN V_MA_PRECIOS p ON p.IDARTICULO = "
                                          "a.IDARTICULO"),
                           rs);
    for (; rs.HayFila(); rs.MoveNext()) {
        const QString id = rs.Texto(0);
        bool pasa = (familias.isEmpty() || Coincide(rs.Texto(1), familias, 0)) &&
                    (marcas.isEmpty() || Coincide(rs.Texto(2), marcas, FiltroCarga::AnchoMarca)) &&
                    (rubros.isEmpty() || Coincide(rs.Texto(3), rubros, FiltroCarga::AnchoRubro)) &&
                    (proveedores.isEmpty() || Coincide(rs.Texto(4), proveedores, 0)) &&
                    (articulos.isEmpty() || Coincide(id, articulos, FiltroCarga::AnchoArticulo)) &&
                    (!sinComodato || rs.Valor(5).isNull() || rs.Valor(5).toInt() == 0);
        if (pasa && !especiales.isEmpty()) pasa = CoincideEspecial(datos, id, especiales);
        if (pasa) esperados << id;
    }
    rs.Cerrar();

    QStringList elegidos;
    Recordset sel;
    datos.ObtenerRecordset(SqlCodigosFiltroCarga(filtro, {kLista}), sel);
    for (; sel.HayFila(); sel.MoveNext()) elegidos << sel.Texto(0);
    sel.Cerrar();
    datos.DeshacerTransaccion();
    esperados.sort();
    elegidos.sort();
    RV_EXIGIR(elegidos == esperados, Mostrar("where", WhereFiltroCarga(filtro)), Mostrar("elegidos", elegidos.join(u'|')),
              Mostrar("esperados", esperados.join(u'|')));
    OlvidarMensajes();
    return 0;
}
