// Bulk insertion through each load kind (filters, best sellers, another relvanta) at 1,000 and 20,000
// articles, and re-pricing the stored rows, each beside a bare baseline doing the same work in the same run:
// the same selection read, the codes with an offer read once, then the same reads: the articles (and brand)
// and their list price rows a chunk at a time as the program reads them, for each article the offers only for
// a code that has one, then for each transaction's rows the codes the relvanta holds, read 200 at a time, and
// the INSERT of each row (re-pricing:
// each row's list price row read on its own, and the UPDATE of its price), every statement prepared once, in
// one transaction, on a raw connection.
// Goals: each within 2x its baseline; the cost per article at 20,000 within 20% of that at 1,000 (both sizes
// of the program alternated in one loop, the median of the per-iteration ratios).
#include "Medicion.h"

#include "core/AccesoDatos.h"
#include "core/SqlSqlite.h"
#include "components/VentanaProgreso.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "support/BaseDePrueba.h"
#include "survey/ActualizaPrecios.h"
#include "survey/FiltrosCarga.h"
#include "survey/InsercionMasiva.h"
#include "vouchers/totals/clsTotales.h"

#include <QApplication>
#include <QHash>
#include <QSet>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using medicion::BaseCruda;
using medicion::Par;
using medicion::Preparada;

constexpr int kMayor = 20000;                    // the data covers the largest run
constexpr qint32 kNumeroBase = 50000000;         // the baseline's relvantas, apart from the program's
constexpr qint32 kFuente = 90000000;             // the relvanta the other-relvanta kind copies
constexpr int kTanda = TandaArticulos::kMaximo;   // the codes the program reads at once
constexpr int kColumnaPrecio1 = 6;                // PRECIO1 in the rows of clsTotales::SqlFilasLista
const QString kUnidad = QStringLiteral("U1");

QString MesPasado() { return MesAnterior(QDate::currentDate()); }

// `kMayor` articles of family F, each priced in list L001 (and the group GRP's lists G001 and G002), with a
// brand and last month's sales in business unit U1 (deposit 1 of stock group 1).
QString Datos() {
    return QStringLiteral(
               "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ClasePrecioVenta', '1'), "
               "('ClasePrecioOferta', '2'), ('CLASEPRECIORELVANTA', '3'), ('STOCK_GRUPO1_DEPOSITOS', '1');"
               "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UnidadNegocio) VALUES ('   1', 'D1', 'U1');"
               "INSERT INTO V_TA_TIPOARTICULO (idtipo, descripcion) VALUES ('M1', 'MARCA UNO');"
               "INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA) VALUES"
               " ('L001', 'L1', NULL, 'V'), ('||||', 'GRP       GRUPO', NULL, 'V'), ('G001', 'G1', 'GRP', 'V'),"
               " ('G002', 'G2', 'GRP', 'V');"
               "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idfamilia, idtipo, EnComodato, "
               "PRECIO1, Moneda) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1)"
               " SELECT printf('%25s', 'A' || i), 'ARTICULO ' || i, 'UN', 'F', 'M1', 0, 100 + i, '1' FROM s;"
               "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, IdMoneda, coniva, Precio1, Precio4)"
               " SELECT l.c, 'V', a.IDARTICULO, l.c, '1', 0, a.PRECIO1, a.PRECIO1 FROM V_MA_ARTICULOS a,"
               " (SELECT 'L001' AS c UNION ALL SELECT 'G001' UNION ALL SELECT 'G002') l;"
               "INSERT INTO ac_ventasmes (idarticulo, Consumo, UNEGOCIO, fecha) SELECT IDARTICULO, -(rowid % 97) - 1, "
               "'U1', '%2' FROM V_MA_ARTICULOS;")
        .arg(kMayor)
        .arg(MesPasado());
}

// The first `n` articles' rows of relvanta `numero`, as the filter kind stores them (for the kind that copies).
QString RelvantaFuente(qint32 numero) {
    return QStringLiteral(
               "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, "
               "IdRelvanta, Fechacarga, Observaciones, IdLista, Finalizado, Usuario, Competidor1, Competidor2, "
               "Competidor3, DatosOferta) SELECT a.IDARTICULO, a.Descripcion, a.presentacion, 'MARCA UNO', '', "
               "a.PRECIO1, %1, date('now'), '', 'L001', 0, 'bench', '', '', '', '' FROM V_MA_ARTICULOS a")
        .arg(numero);
}

struct Entorno {
    Entorno() : base({}, {Datos(), RelvantaFuente(kFuente)}) {
        medicion::Conectar(base, cruda);
        reinicio.Abrir(base.Ruta());
        // The program's windows are up before any run: the fonts the progress window measures are loaded.
        gProgreso().Abrir(QStringLiteral("Preparando"));
        gProgreso().Cerrar();
    }
    ~Entorno() { LiberarDatos(); }
    BaseDePrueba base;
    BaseCruda cruda;
    // Resets between the two sides of a re-pricing iteration: written through a connection of its own,
    // both sides then find their page caches outdated alike (written through the baseline's, only the
    // program's was).
    BaseCruda reinicio;
};

std::unique_ptr<Entorno>& EntornoCompartido() {
    static std::unique_ptr<Entorno> e;
    return e;
}

Entorno& ElEntorno() {
    auto& e = EntornoCompartido();
    if (!e)
        e = std::make_unique<Entorno>();
    return *e;
}

RelvantaDestino Destino(qint32 numero) {
    RelvantaDestino d;
    d.Encabezado.IdRelvanta = numero;
    d.Encabezado.FechaCarga = QDate::currentDate();
    d.Encabezado.Usuario = QStringLiteral("bench");
    d.Lista = EntradaListaPrecios::Leer(EntradaListaPrecios::Armar(QStringLiteral("L1"), QStringLiteral("L001")));
    d.Clases = ClasesPrecioRelvanta{3, 1, 2};
    return d;
}

// ---- the bare work ----

// The reads every article needs for its own price: the list price row, an insert offer valid today, the
// list's own offer valid today (the same statements the price lookup runs, prepared once). As the program
// does on SQLite, the codes that have an offer of either kind valid today are read at the start and again
// after each of the program's transactions (`LeerOfertas`), and an article with none skips both offer reads.
struct LecturasPrecio {
    explicit LecturasPrecio(const BaseCruda& b)
        : precio(b, "SELECT * FROM VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = ? AND IDLISTA = ? AND TIPOLISTA = 'V'"),
          ofertaInsert(b, "SELECT * FROM V_MV_INSERT WHERE IDARTICULO = ? AND VIGENCIADESDE < ? AND VIGENCIAHASTA >= ? "
                          "AND FINALIZADO = 1 AND (IDLISTA = ? OR GRUPO = ?) ORDER BY idinsert"),
          ofertaLista(b, "SELECT * FROM V_MA_PRECIOS WHERE IDLISTA = ? AND TIPOLISTA = 'V' AND IDARTICULO = ? AND "
                         "FHOFERTADESDE < ? AND FHOFERTAHASTA >= ?"),
          manana(QDate::currentDate().addDays(1).toString(Qt::ISODate).toUtf8()),
          hoy(QDate::currentDate().toString(Qt::ISODate).toUtf8()),
          b_(b) {
        LeerOfertas();
    }
    void LeerOfertas() {
        const BaseCruda& b = b_;
        conInsert.clear();
        conOfertaLista.clear();
        Preparada insert(b, "SELECT IDARTICULO FROM V_MV_INSERT WHERE VIGENCIADESDE < ? AND VIGENCIAHASTA >= ? AND "
                            "FINALIZADO = 1 AND (IDLISTA = ? OR GRUPO = ?)");
        for (insert.Con(manana, hoy, "L001", "L001"); insert.Fila();)
            conInsert.insert(Clave(insert.Texto(0)));
        Preparada lista(b, "SELECT IDARTICULO FROM V_MA_PRECIOS WHERE IDLISTA = ? AND TIPOLISTA = 'V' AND "
                           "FHOFERTADESDE < ? AND FHOFERTAHASTA >= ?");
        for (lista.Con("L001", manana, hoy); lista.Fila();)
            conOfertaLista.insert(Clave(lista.Texto(0)));
    }
    // A code as the key compares it: trailing blanks and ASCII case left out.
    static QByteArray Clave(QByteArray c) {
        while (c.endsWith(' '))
            c.chop(1);
        return c.toUpper();
    }
    // The own price (the list's class-1 price; an offer replaces it).
    double Precio(const QByteArray& articulo) {
        double p = 0;
        if (precio.Con(articulo, "L001").Fila())
            p = precio.Doble(7);
        precio.Correr();
        return ConOfertas(articulo, p);
    }
    // After a write the codes are read again at the next look-up, as the program reads them.
    void Olvidar() { olvidadas = true; }
    // The offers' reads after the list price `p`.
    double ConOfertas(const QByteArray& articulo, double p) {
        if (olvidadas) {
            LeerOfertas();
            olvidadas = false;
        }
        const QByteArray clave = Clave(articulo);
        if (conInsert.contains(clave) && ofertaInsert.Con(articulo, manana, hoy, "L001", "L001").Fila()) {
            ofertaInsert.Correr();
            return p;
        }
        if (conOfertaLista.contains(clave))
            ofertaLista.Con("L001", articulo, manana, hoy).Correr();
        return p;
    }
    Preparada precio, ofertaInsert, ofertaLista;
    QByteArray manana, hoy;
    QSet<QByteArray> conInsert, conOfertaLista;
    bool olvidadas = false;
    const BaseCruda& b_;
};

// Every article of the selection: read, priced and inserted into relvanta `numero` one by one; the rows
// inserted.
int InsertarUnoAUno(BaseCruda& b, const char* seleccionSql, const std::vector<QByteArray>& valoresSeleccion,
                    qint32 numero) {
    b.Ejecutar("BEGIN IMMEDIATE");
    Preparada presentes(b, "SELECT IdArticulo, Finalizado FROM V_MV_RELVANTA WHERE IdRelvanta = ?");
    presentes.Con(qint64(numero)).Correr();
    Preparada seleccion(b, seleccionSql);
    std::vector<QByteArray> codigos;
    if (valoresSeleccion.empty())
        seleccion.Con();
    else if (valoresSeleccion.size() == 1)
        seleccion.Con(valoresSeleccion[0]);
    else
        seleccion.Con(valoresSeleccion[0], valoresSeleccion[1]);
    while (seleccion.Fila())
        codigos.push_back(seleccion.Texto(0));
    // As the program, the articles and their list rows are read a chunk of kTanda codes at a time, with the
    // program's own statements (the last chunk filled up with its last code: one statement serves every chunk).
    const QByteArray sqlArticulos = SqlSqlite::ReescribirTexto(SqlArticulosCargables(kTanda)).toUtf8();
    const QByteArray sqlPrecios = SqlSqlite::ReescribirTexto(clsTotales::SqlFilasLista(kTanda)).toUtf8();
    Preparada articulos(b, sqlArticulos.constData());
    Preparada precios(b, sqlPrecios.constData());
    LecturasPrecio precio(b);
    // As the program, the codes a transaction's rows would repeat are read once per kTanda of its rows.
    const QByteArray sqlRepetidos =
        (QStringLiteral("SELECT IdArticulo FROM V_MV_RELVANTA WHERE IdRelvanta = ? AND IdArticulo IN (") +
         AccesoDatos::MarcasParametros(kTanda) + QStringLiteral(")"))
            .toUtf8();
    Preparada repetidos(b, sqlRepetidos.constData());
    Preparada insertar(b, "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, "
                          "Precio, Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga, Observaciones, IdLista, "
                          "Grupo, Finalizado, Usuario, Competidor1, Competidor2, Competidor3, DatosOferta) VALUES "
                          "(?, ?, ?, ?, '', ?, NULL, NULL, NULL, ?, ?, '', 'L001', NULL, 0, 'bench', '', '', '', '')");
    struct Articulo {
        QByteArray id, descripcion, presentacion, marca;
    };
    std::vector<Articulo> validados;   // the rows waiting for their transaction
    std::vector<double> preciosPropios;
    int insertados = 0;
    // The program writes every FilasPorTransaccion rows: the rows' codes already stored read kTanda at a time,
    // then the INSERT of each row not stored; it reads the offers' codes again after.
    auto grabar = [&] {
        for (size_t desde = 0; desde < validados.size(); desde += kTanda) {
            const size_t hasta = std::min(validados.size(), desde + kTanda);
            std::vector<QByteArray> codigos;
            for (size_t i = desde; i < hasta; ++i)
                codigos.push_back(validados[i].id);
            codigos.resize(kTanda, codigos.back());
            QSet<QByteArray> hallados;
            for (repetidos.ConLista(qint64(numero), codigos); repetidos.Fila();)
                hallados.insert(LecturasPrecio::Clave(repetidos.Texto(0)));
            for (size_t i = desde; i < hasta; ++i) {
                const Articulo& a = validados[i];
                if (hallados.contains(LecturasPrecio::Clave(a.id)))
                    continue;
                insertar.Con(a.id, a.descripcion.trimmed(), a.presentacion, a.marca, preciosPropios[i], qint64(numero), precio.hoy)
                    .Correr();
                ++insertados;
            }
        }
        validados.clear();
        preciosPropios.clear();
        precio.Olvidar();
    };
    for (size_t desde = 0; desde < codigos.size(); desde += kTanda) {
        std::vector<QByteArray> tanda(codigos.begin() + static_cast<std::ptrdiff_t>(desde),
                                      codigos.begin() + static_cast<std::ptrdiff_t>(std::min(codigos.size(), desde + kTanda)));
        const size_t propios = tanda.size();
        tanda.resize(kTanda, tanda.back());
        QHash<QByteArray, Articulo> leidos;
        for (articulos.ConLista(tanda.front(), {tanda.begin() + 1, tanda.end()}); articulos.Fila();)
            leidos.insert(LecturasPrecio::Clave(articulos.Texto(0)),
                          {articulos.Texto(0), articulos.Texto(1), articulos.Texto(2), articulos.Texto(3)});
        QHash<QByteArray, double> enLista;
        std::vector<QByteArray> valores{"V"};
        valores.insert(valores.end(), tanda.begin(), tanda.end());
        for (precios.ConLista("L001", valores); precios.Fila();)
            enLista.insert(LecturasPrecio::Clave(precios.Texto(0)), precios.Doble(kColumnaPrecio1));
        for (size_t i = 0; i < propios; ++i) {
            const auto a = leidos.constFind(LecturasPrecio::Clave(tanda[i]));
            if (a == leidos.constEnd())
                continue;
            validados.push_back(*a);
            preciosPropios.push_back(precio.ConOfertas(a->id, enLista.value(LecturasPrecio::Clave(a->id), 0.0)));
            if (static_cast<int>(validados.size()) == OpcionesInsercion{}.FilasPorTransaccion)
                grabar();
        }
    }
    if (!validados.empty())
        grabar();
    b.Ejecutar("COMMIT");
    return insertados;
}

// ---- the load kinds ----

enum class Tipo { Filtros, MasVendidos, OtraRelvanta };

const char* Nombre(Tipo t) {
    switch (t) {
    case Tipo::Filtros: return "filtros";
    case Tipo::MasVendidos: return "mas_vendidos";
    case Tipo::OtraRelvanta: return "otra_relvanta";
    }
    return "";
}

void BM_Insercion(benchmark::State& state) {
    const auto tipo = static_cast<Tipo>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    Entorno& e = ElEntorno();
    std::unique_ptr<clsTotales> totales;
    static qint32 numero = 0;
    // The selection of each kind, for the first `n` articles (in code order, or by sales).
    const QByteArray mes = MesPasado().toUtf8();
    std::vector<QByteArray> valores;
    FiltroCarga filtro;
    filtro.Familias = {QStringLiteral("F")};
    // The baseline reads the program's own selection (the same text, rewritten for SQLite as the program runs it).
    ConsultaSql consulta;
    switch (tipo) {
    case Tipo::Filtros:
        // The program's filter is the family: for the smaller run, the data's first articles are in family F.
        e.cruda.Ejecutar(QStringLiteral("UPDATE V_MA_ARTICULOS SET idfamilia = CASE WHEN rowid <= %1 THEN 'F' ELSE "
                                        "'G' END").arg(n));
        {
            FiltroCarga f = filtro;
            f.SinComodato = true;
            consulta.Sql = SqlCodigosFiltroCarga(f, {QStringLiteral("L001")}) +
                           QStringLiteral(" ORDER BY v_ma_articulos.idarticulo");
        }
        break;
    case Tipo::MasVendidos:
        consulta = ConsultaMasVendidos(n, {kUnidad}, MesPasado());
        valores = {kUnidad.toUtf8(), mes};
        break;
    case Tipo::OtraRelvanta:
        e.cruda.Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = %1;").arg(kFuente) +
                         RelvantaFuente(kFuente) + QStringLiteral(" WHERE a.rowid <= %1").arg(n));
        consulta = ConsultaOtraRelvanta(kFuente);
        valores = {QByteArray::number(kFuente)};
        break;
    }
    const QByteArray seleccion = SqlSqlite::ReescribirTexto(consulta.Sql).toUtf8();
    Par par;
    par.elementos = n;
    for (auto _ : state) {
        ++numero;
        int base = 0;
        ResultadoInsercion r;
        medicion::Iteracion(
            state, par, [&] { base = InsertarUnoAUno(e.cruda, seleccion.constData(), valores, kNumeroBase + numero); },
            [&] {
                switch (tipo) {
                case Tipo::Filtros: r = InsertarConFiltros(Destino(numero), filtro, totales); break;
                case Tipo::MasVendidos: {
                    OpcionesInsercion o;
                    o.Hoy = QDate::currentDate();
                    r = InsertarMasVendidos(Destino(numero), n, GrupoStock{1, QStringLiteral("G1")}, totales, o);
                    break;
                }
                case Tipo::OtraRelvanta: r = InsertarDeOtraRelvanta(Destino(numero), kFuente, totales); break;
                }
            });
        if (base != n || r.Insertados != n) {
            state.SkipWithError(QStringLiteral("stored %1 (baseline %2) of %3").arg(r.Insertados).arg(base).arg(n).toUtf8().constData());
            break;
        }
    }
    medicion::Informar(state, par, std::string("insercion/") + Nombre(tipo) + "/" + std::to_string(n));
}

// Re-pricing relvanta `numero`'s rows: each row's price looked up again and its row updated.
int ActualizarUnoAUno(BaseCruda& b, qint32 numero) {
    b.Ejecutar("BEGIN IMMEDIATE");
    Preparada filas(b, "SELECT ID, IdArticulo, Precio, DatosOferta FROM V_MV_RELVANTA WHERE IdRelvanta = ? ORDER BY ID");
    struct Fila {
        qint64 id;
        QByteArray articulo;
        double precio;
    };
    std::vector<Fila> leidas;
    filas.Con(qint64(numero));
    while (filas.Fila())
        leidas.push_back({filas.Entero(0), filas.Texto(1), filas.Doble(2)});
    LecturasPrecio precio(b);
    Preparada actualizar(b, "UPDATE V_MV_RELVANTA SET Precio = ?, DatosOferta = '' WHERE ID = ? AND IdRelvanta = ?");
    int hechas = 0;
    for (const Fila& f : leidas) {
        const double p = precio.Precio(f.articulo);
        if (p == f.precio)
            continue;
        actualizar.Con(p, f.id, qint64(numero)).Correr();
        const int cambios = b.Cambios();
        hechas += cambios;
        // As re-pricing, which writes every FilasPorTransaccion changed rows and reads the offers' codes again after.
        if (cambios > 0 && hechas % OpcionesActualizaPrecios{}.FilasPorTransaccion == 0)
            precio.Olvidar();
    }
    b.Ejecutar("COMMIT");
    return hechas;
}

void BM_ActualizarPrecios(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Entorno& e = ElEntorno();
    std::unique_ptr<clsTotales> totales;
    constexpr qint32 kPrograma = 70000000, kBase = 70000001;
    for (qint32 r : {kPrograma, kBase})
        e.cruda.Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = %1;").arg(r) +
                         RelvantaFuente(r) + QStringLiteral(" WHERE a.rowid <= %1").arg(n));
    Par par;
    par.elementos = n;
    for (auto _ : state) {
        int actualizados = 0, base = 0;
        medicion::Iteracion(
            state, par, [&] { base = ActualizarUnoAUno(e.cruda, kBase); },
            [&] { actualizados = static_cast<int>(ActualizarPreciosRelvanta(Destino(kPrograma), totales).Actualizados.size()); },
            [&] {
                e.reinicio.Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = 1 WHERE IdRelvanta IN (%1, %2)")
                                     .arg(kPrograma).arg(kBase));
            });
        if (actualizados != n || base != n) {
            state.SkipWithError("not every row was re-priced");
            break;
        }
    }
    medicion::Informar(state, par, "actualizar_precios/" + std::to_string(n));
}

// The program alone at both sizes, alternated in one loop (which goes first swaps every iteration): the small
// run is family F (the first 1,000 articles), the top 1,000 sellers or a source of 1,000 rows; the large one
// families F and G, the top 20,000 or a source of 20,000 rows. Each side's rows are deleted before the next.
void BM_PorArticuloAlternado(benchmark::State& state) {
    const auto tipo = static_cast<Tipo>(state.range(0));
    constexpr int kMenor = 1000;
    constexpr qint32 kFuenteMenor = kFuente + 1, kPrimero = 60000000;
    Entorno& e = ElEntorno();
    std::unique_ptr<clsTotales> totales;
    e.cruda.Ejecutar(QStringLiteral("UPDATE V_MA_ARTICULOS SET idfamilia = CASE WHEN rowid <= %1 THEN 'F' ELSE "
                                    "'G' END").arg(kMenor));
    if (tipo == Tipo::OtraRelvanta)
        e.cruda.Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta IN (%1, %2);").arg(kFuente).arg(kFuenteMenor) +
                         RelvantaFuente(kFuente) + QStringLiteral(" WHERE a.rowid <= %1;").arg(kMayor) +
                         RelvantaFuente(kFuenteMenor) + QStringLiteral(" WHERE a.rowid <= %1").arg(kMenor));
    qint32 numero = kPrimero;
    bool ok = true;
    auto insertar = [&](int n) {
        ResultadoInsercion r;
        ++numero;
        switch (tipo) {
        case Tipo::Filtros: {
            FiltroCarga f;
            f.Familias = n == kMenor ? QStringList{QStringLiteral("F")} : QStringList{QStringLiteral("F"), QStringLiteral("G")};
            r = InsertarConFiltros(Destino(numero), f, totales);
            break;
        }
        case Tipo::MasVendidos: {
            OpcionesInsercion o;
            o.Hoy = QDate::currentDate();
            r = InsertarMasVendidos(Destino(numero), n, GrupoStock{1, QStringLiteral("G1")}, totales, o);
            break;
        }
        case Tipo::OtraRelvanta:
            r = InsertarDeOtraRelvanta(Destino(numero), n == kMenor ? kFuenteMenor : kFuente, totales);
            break;
        }
        ok = ok && r.Insertados == n;
    };
    auto borrar = [&] {
        e.reinicio.Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta > %1 AND IdRelvanta <= %2")
                                .arg(kPrimero).arg(numero));
    };
    // Untimed, each size once: the statements prepared, the pages read.
    insertar(kMenor);
    insertar(kMayor);
    borrar();
    for (auto _ : state) {
        medicion::Alternar(state, std::string("por-articulo/") + Nombre(tipo), [&] { insertar(kMayor); },
                           [&] { insertar(kMenor); }, double(kMenor) / kMayor, borrar);
        if (!ok) {
            state.SkipWithError("not every article was stored");
            break;
        }
    }
    borrar();
}

void Tamanos(benchmark::internal::Benchmark* b) {
    for (int t : {0, 1, 2}) {
        b->Args({t, 1000});
        b->Args({t, kMayor});
    }
}

}  // namespace

BENCHMARK(BM_Insercion)->Apply(Tamanos)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
// 1,000 rows take about 20 ms: two iterations of it were at the mercy of one slow moment of the machine.
BENCHMARK(BM_ActualizarPrecios)->Arg(1000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActualizarPrecios)->Arg(10000)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PorArticuloAlternado)->DenseRange(0, 2)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        medicion::ImprimirResumen("Bulk insertion (each load kind) and re-pricing");
        const auto& r = medicion::Resultados();
        std::printf("\nGoals (wall clock; CPU in brackets, steadier on a busy machine)\n");
        for (const auto& [nombre, par] : r) {
            medicion::Meta(nombre + " against its bare baseline", par.Ratio(), 2.0);
            std::printf("    (CPU %.2fx)\n", par.RatioCpu());
        }
        for (Tipo t : {Tipo::Filtros, Tipo::MasVendidos, Tipo::OtraRelvanta}) {
            const std::string raiz = std::string("insercion/") + Nombre(t) + "/";
            const auto chico = r.find(raiz + "1000"), grande = r.find(raiz + std::to_string(kMayor));
            if (chico == r.end() || grande == r.end())
                continue;
            auto porArticulo = [](const Par& p, bool cpu) { return (cpu ? p.ProgramaCpuMs() : p.ProgramaMs()) / p.elementos; };
            std::printf("%s cost per article at 20,000 over that at 1,000, apart runs: %.2fx (CPU %.2fx)\n", raiz.c_str(),
                        porArticulo(grande->second, false) / porArticulo(chico->second, false),
                        porArticulo(grande->second, true) / porArticulo(chico->second, true));
        }
        for (Tipo t : {Tipo::Filtros, Tipo::MasVendidos, Tipo::OtraRelvanta}) {
            const auto c = medicion::Cocientes().find(std::string("por-articulo/") + Nombre(t));
            if (c == medicion::Cocientes().end() || c->second.empty())
                continue;
            medicion::Meta(std::string("insercion/") + Nombre(t) + "/ cost per article at 20,000 over that at 1,000 (median of " +
                               std::to_string(c->second.size()) + " alternated ratios)",
                           medicion::Mediana(c->second), 1.2);
        }
        EntornoCompartido().reset();
    });
}
