#pragma once
// Shared set-up of the bulk insertion and re-pricing tests: the demo database (db/demo.sql, dated from
// today), the demo's price classes, and the relvanta the runs write into.
#include "support/RutaFuente.h"
#include "PruebaPrecios.h"

#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "components/VentanaProgreso.h"
#include "framework/ModGlobal.h"
#include "core/Vb.h"
#include "survey/InsercionMasiva.h"
#include "vouchers/totals/clsTotales.h"

#include <QDate>
#include <QPushButton>
#include <QStringList>

#include <map>

namespace prueba_masiva {

using prueba_precios::M;

// Demo price-list entries as the selector builds them.
inline EntradaListaPrecios Lista0001() {
    return EntradaListaPrecios::Leer(
        EntradaListaPrecios::Armar(QStringLiteral("LISTA GENERAL MINORISTA"), QStringLiteral("0001")));
}
inline EntradaListaPrecios GrupoMayorista() {
    return EntradaListaPrecios::Leer(
        EntradaListaPrecios::Armar(QStringLiteral("MAYORISTA GRUPO LISTAS MAYORISTAS"), QStringLiteral("||||")));
}
inline EntradaListaPrecios SinLista() {
    return EntradaListaPrecios::Leer(
        EntradaListaPrecios::Armar(QStringLiteral("(SIN LISTA DE PRECIOS)"), QStringLiteral("*|*|")));
}

inline QString Codigo(int n) { return QString::number(n).rightJustified(25, u' '); }

// A stored row as the tests read it back.
struct FilaLeida {
    qlonglong id = 0;
    QString articulo;   // trimmed
    Moneda precio, r1, r2, r3;
    QString descripcion, presentacion, marca, datosOferta, idLista, grupo, fechaCarga, usuario, competidor1,
        observaciones;
    QVariant comentario;
    int finalizado = -1;
};

class PruebaMasiva : public prueba_precios::PruebaPrecios {
protected:
    static inline const QString kTituloPrograma = QStringLiteral("Carga de Relvanta");

    void SetUp() override {
        PruebaPrecios::SetUp();
        ServicioMensajes::FijarTituloPrograma(kTituloPrograma);
    }
    void TearDown() override {
        totales_.reset();
        gProgreso().Cerrar();
        ServicioMensajes::FijarTituloPrograma(QString());
        PruebaPrecios::TearDown();
    }

    // The demo database, with the demo's settings; `textos` (SQLite) run after it.
    void PrepararDemo(const QStringList& textos = {}) {
        Preparar(textos, {(RutaFuente() + QStringLiteral("/db/demo.sql"))});
        gUsaMultilesMonedas = true;
        gUsuario = QStringLiteral("demo");
        const auto clases = LeerClasesPrecioRelvanta();
        ASSERT_TRUE(clases.has_value());
        clases_ = *clases;
    }

    RelvantaDestino Destino(qint32 numero, const EntradaListaPrecios& lista,
                            const QDate& fecha = QDate::currentDate()) const {
        RelvantaDestino d;
        d.Encabezado.IdRelvanta = numero;
        d.Encabezado.FechaCarga = fecha;
        d.Encabezado.Competidor1 = QStringLiteral("Super O'Higgins");
        d.Encabezado.Competidor2 = QStringLiteral("Mayorista Sur");
        d.Encabezado.Observaciones = QStringLiteral(" Relevamiento de prueba ");
        d.Encabezado.Usuario = QStringLiteral("demo");
        d.Lista = lista;
        d.Clases = clases_;
        return d;
    }

    std::vector<FilaLeida> Filas(qint32 numero) {
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM V_MV_RELVANTA WHERE IdRelvanta = ? ORDER BY ID"),
                                  {numero}, rs);
        std::vector<FilaLeida> filas;
        for (; rs.HayFila(); rs.MoveNext()) {
            FilaLeida f;
            f.id = rs.Valor(QStringLiteral("ID")).toLongLong();
            f.articulo = rs.Texto(QStringLiteral("IdArticulo")).trimmed();
            f.precio = gUtil().TextoAImporte(rs.Texto(QStringLiteral("Precio")));
            f.r1 = gUtil().TextoAImporte(rs.Texto(QStringLiteral("Relvanta1")));
            f.r2 = gUtil().TextoAImporte(rs.Texto(QStringLiteral("Relvanta2")));
            f.r3 = gUtil().TextoAImporte(rs.Texto(QStringLiteral("Relvanta3")));
            f.descripcion = rs.Texto(QStringLiteral("DescripcionArticulo"));
            f.presentacion = rs.Texto(QStringLiteral("Presentacion"));
            f.marca = rs.Texto(QStringLiteral("Marca"));
            f.datosOferta = rs.Texto(QStringLiteral("DatosOferta"));
            f.idLista = rs.Texto(QStringLiteral("IdLista"));
            f.grupo = rs.Texto(QStringLiteral("Grupo"));
            f.fechaCarga = rs.Texto(QStringLiteral("Fechacarga"));
            f.usuario = rs.Texto(QStringLiteral("Usuario"));
            f.competidor1 = rs.Texto(QStringLiteral("Competidor1"));
            f.observaciones = rs.Texto(QStringLiteral("Observaciones"));
            f.comentario = rs.Valor(QStringLiteral("Comentario"));
            f.finalizado = rs.Valor(QStringLiteral("Finalizado")).toInt();
            filas.push_back(f);
        }
        return filas;
    }
    std::map<QString, FilaLeida> FilasPorArticulo(qint32 numero) {
        std::map<QString, FilaLeida> m;
        for (const FilaLeida& f : Filas(numero))
            m[f.articulo] = f;
        return m;
    }
    QStringList Articulos(qint32 numero) {
        QStringList l;
        for (const FilaLeida& f : Filas(numero))
            l << f.articulo;
        return l;
    }

    // The own price the lookup gives for an article of the destination's list.
    PrecioPropio PrecioEsperado(const RelvantaDestino& d, const QString& articulo) {
        std::unique_ptr<clsTotales> t;
        return BuscaPrecioEnGrupo(Codigo(articulo.toInt()), ProcesoMasivo::SeleccionDe(d.Lista),
                                  d.Encabezado.FechaCarga, d.Clases, t);
    }

    // Boxes shown with a text that starts with `inicio`.
    static int Contar(const QString& inicio) {
        int n = 0;
        for (const MensajeMostrado& m : Mensajes())
            if (m.texto.startsWith(inicio))
                ++n;
        return n;
    }
    static const MensajeMostrado* Ultimo() { return Mensajes().empty() ? nullptr : &Mensajes().back(); }

    // A hook that presses the progress window's cancel button once `n` records have been handled.
    static std::function<void(int)> CancelarTras(int n) {
        return [n](int hechos) {
            if (hechos == n)
                gProgreso().BotonCancelar()->click();
        };
    }

    // A stored row as each article's own reads make it: the article as a typed code reads it, and its price.
    struct Esperada {
        QString descripcion, presentacion, marca, datosOferta;
        Moneda precio;
    };
    // The rows each article of relvanta `otra` would give on its own, looked up one by one, by code (trimmed,
    // upper case): a blank code, an article that cannot be loaded or a price without its rate gives none.
    std::map<QString, Esperada> EsperadasUnaAUna(const RelvantaDestino& d, qint32 otra) {
        std::map<QString, Esperada> m;
        Recordset origen;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT DISTINCT IdArticulo FROM V_MV_RELVANTA WHERE IdRelvanta = ?"),
                                  {otra}, origen);
        const SeleccionListaPrecios seleccion = ProcesoMasivo::SeleccionDe(d.Lista);
        EXPECT_FALSE(seleccion.Tanda);
        for (; origen.HayFila(); origen.MoveNext()) {
            if (vb::Trim(origen.Texto(0)).isEmpty())
                continue;
            Recordset a;
            gDatos().ObtenerRecordset(SqlArticuloCargable(), {gUtil().AlinearCodigo(origen.Texto(0), 25)}, a, 0, 1);
            if (!a.HayFila())
                continue;   // lent on loan, or not in the master
            std::unique_ptr<clsTotales> t;
            const PrecioPropio p = BuscaPrecioEnGrupo(a.Texto(QStringLiteral("IdArticulo")), seleccion,
                                                      d.Encabezado.FechaCarga, d.Clases, t);
            if (p.SinCotizacion)
                continue;
            m[vb::Trim(a.Texto(QStringLiteral("IdArticulo"))).toUpper()] = {
                vb::Trim(a.Texto(QStringLiteral("Descripcion"))), a.Texto(QStringLiteral("Presentacion")),
                a.Texto(QStringLiteral("marca")), p.DatosOferta, p.Precio};
        }
        return m;
    }

    ClasesPrecioRelvanta clases_;
    std::unique_ptr<clsTotales> totales_;
};

}   // namespace prueba_masiva
